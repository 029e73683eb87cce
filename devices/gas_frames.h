// The gas console's wire frames in its three dialects, the check of a dialect-3 reply,
// and the data texts of the settings commands. Pure text work, any thread.
//
// A data text that is not a plain number of the room its command gives could move the
// frame's fields or carry its closing characters, so a settings text is made only from
// a value that fits; the caller sends nothing for a value that does not.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace devices {
constexpr int kGasDialectXd = 1;
constexpr int kGasDialectPmax = 2;
constexpr int kGasDialectXpr = 3;
// Dialect-2 register values are the settings times these, in four hex digits.
constexpr int kPmaxAmpsScale = 64;
constexpr int kPmaxPsiScale = 128;
constexpr int kPmaxAmpsMax = 1023;
constexpr int kPmaxPsiMax = 511;
}  // namespace devices

// ">" + "%03d" command + data + two upper-case hex digits of the body's 8-bit sum + "<".
std::string GasFrameXd(int command, std::string_view data);
// ":0106" + "%04x" register + data + the LRC in two upper-case hex digits + CR LF; the
// data is four hex digits.
std::string GasFramePmax(int reg, std::string_view data);
// ">" + "%03d" command + data + " c" + the 8-bit sum of "%03d" + data + " " + "<".
std::string GasFrameXpr(int command, std::string_view data);
// The frame of `command` in `dialect` (the register for dialect 2); empty for another
// dialect.
std::string GasFrame(int dialect, int command, std::string_view data);

// A dialect-3 reply of at least 3 bytes whose bytes from 1 to n-5 sum (low 8 bits) to
// the two hex digits at n-3 and n-2.
bool GasXprReplyValid(std::string_view reply);
// Characters 4 to 7 of a reply as a decimal number: -1 when the reply is shorter than 8
// (dialect 1) or 10 (dialect 3) characters, or for another dialect.
int GasReplyValue(int dialect, std::string_view reply);

// The current text of a settings command: the digits right-aligned in `width` blanks
// (3 for dialect 1, 4 for dialect 3); none unless `text` is 1 to `width` digits, blanks
// around them allowed. With none, `why` (when given) says why in a few words.
std::optional<std::string> GasDigitsField(const char* text, int width, std::string* why = nullptr);
// The dialect-2 register data of a setting: its leading decimal integer times `scale`,
// "%04X"; none when no integer leads the text or it lies outside 0 to `maximum`, `why`
// then saying which.
std::optional<std::string> GasPmaxValue(const char* text, int scale, int maximum, std::string* why = nullptr);
