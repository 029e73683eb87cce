// The display queue: a 10,000,000-byte ring of display records, written by the job thread
// (the user-interface thread while no job runs) and replayed by the screen.
//
// One writer and one reader, no lock. The writer owns the write position and the bytes
// between it and the read position; the reader owns the read position and the bytes it
// has not read yet. A record's bytes are complete before the position that makes them
// visible is published into the shared block's DisplayPosition or stamped into a motion
// record, both of which hand them over with release and acquire.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "motion/display/display_state.h"

// Allocates the ring at start-up; on failure shows "Error allocating display buffer." and
// start-up goes on without a queue. Then empties it and resets the writer's remembered
// values of all 8 axes.
void AllocDisplayQueue();
// Frees the ring at exit; writers then write nothing.
void FreeDisplayQueue();
// Read position, write position and the shared DisplayPosition back to 0.
void ResetDisplayQueue();

// The write position, stamped into every motion record.
int DisplayWritePosition();
// Makes everything written so far visible at the next replay.
void PublishDisplayPosition();

// Room for a record of n bytes at the write position. A record that would pass the last
// byte moves the writer to 0 after zero-filling the tail, unless the reader is at 0 or
// ahead of the writer. The writer never catches up with the reader.
bool CheckDisplaySpace(int n);
// In a normal run one check: a refused record is dropped. In a preview pass the check is
// repeated, pausing 1 ms between tries, while the replay frees space; it gives up (false)
// when the program closes or after kDisplayWaitLimit tries.
bool ReserveDisplaySpace(int n);

// Appends one field at the write position; the caller has reserved the whole record.
void PutDisplayByte(std::uint8_t b);
void PutDisplayInt(std::int32_t i);
void PutDisplayLong(std::int32_t l);
void PutDisplayFloat(float f);
// The characters up to the first NUL, at most kDisplayStringMax of them, then a NUL.
void PutDisplayString(std::string_view s);
// Bytes PutDisplayString takes for s.
int DisplayStringSize(std::string_view s);

// The field at the read position; only the replay calls these. Each wraps after the last
// byte; without a ring they read 0 or an empty text.
std::uint8_t GetDisplayByte();
std::int32_t GetDisplayInt();
std::int32_t GetDisplayLong();
float GetDisplayFloat();
std::string GetDisplayString();

// The same reads at an explicit position, which each advances (and wraps).
std::uint8_t ReadDisplayByteAt(int& position);
std::int32_t ReadDisplayIntAt(int& position);
float ReadDisplayFloatAt(int& position);
std::string ReadDisplayStringAt(int& position);
