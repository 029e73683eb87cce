// A fast copy of the sample machine: X and Y at 200 steps/mm run up to 21,000 mm/min
// with 180,000 mm/min/s, Z at 400 steps/mm up to 9,000 mm/min, so a rapid's tick period is
// only a few timer counts and a 0.01-mm line is two steps.
#pragma once

#include <string>

namespace corpustest {

// The sample's MORVEX.INI with its three axes' AXISSPEC= and AXISVEL= lines replaced;
// `replaced` counts the lines it changed (6 when the sample still has them all).
std::string FastMachineIni(const std::string& sampleText, int& replaced);

}  // namespace corpustest
