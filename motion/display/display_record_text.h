// One line of text for a decoded display record: the opcode's name and its arguments as
// `name=value` words, for trace files and test failure messages.
#pragma once

#include <string>

#include "motion/display/display_reader.h"

// For example "op=2 motionCode=\"G01\"", "op=5 axis=0 speedSlot=1 unitsPerMin=600.0000" or
// "op=251 line=3 text=\"G1 X10\"". Texts are quoted with '"' and '\' escaped, so a line
// never breaks; floats print with four decimals and a '.' whatever the locale.
std::string DisplayRecordText(const DecodedDisplayRecord& record);
