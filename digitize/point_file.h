// temp.bin, the point file of profile and outline digitizing: records appended as they
// are measured, read back up to the end record.
//
// Job thread only (manual digitizing, on the interface thread, never runs with a job).
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "data/state/digitize_record.h"

// "temp.bin" in the program folder.
std::string PointFilePath();
// A record of `code` at (x, y) with `height` in the probe axis's slot; every other value
// unset.
DigitizeRecord PointRecord(int code, float x, float y, int probeAxis, float height, int closed);
// The records of `file` from its start, up to the end record or the last whole record.
std::vector<DigitizeRecord> ReadPointRecords(std::FILE* file);
// The same from the file at `path`; false when it cannot be opened.
bool ReadPointFile(const std::string& path, std::vector<DigitizeRecord>& records);
// Appends one record at the end of `file`; false when it was not all written.
bool AppendPointRecord(std::FILE* file, const DigitizeRecord& record);
// Writes one record at the file's current position (flushed); false when it was not all
// written.
bool WritePointRecord(std::FILE* file, const DigitizeRecord& record);
// Reads the record at the file's current position; false at the end of the file.
bool ReadPointRecord(std::FILE* file, DigitizeRecord& record);
