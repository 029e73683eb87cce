// Commands cut from a plot, and the coordinate scanners of the HPGL reader.
#include "import/hpgl_scanner.h"

#include <cmath>

#include "platform/c_numbers.h"

namespace import {
namespace {

constexpr int kEndOfText = 0x03;

bool IsNumberChar(char ch) { return (ch >= '0' && ch <= '9') || ch == '-' || ch == '.'; }

bool IsLabel(const std::string& command) {
    return command.size() == 2 && (command[0] == 'L' || command[0] == 'l') && (command[1] == 'B' || command[1] == 'b');
}

}  // namespace

int HpglCommandReader::Get() {
    if (pending_ != EOF) {
        const int ch = pending_;
        pending_ = EOF;
        return ch;
    }
    return std::fgetc(plot_);
}

bool HpglCommandReader::Next(std::string& command) {
    command.clear();
    int ch = Get();
    if (afterSemicolon_) {
        while (ch == ' ' || ch == '\t') ch = Get();
    }
    afterSemicolon_ = false;
    bool label = false;
    for (; ch != EOF; ch = Get()) {
        if (ch == '\r') {
            const int next = Get();
            if (next == '\n') {
                ch = next;
            } else {
                pending_ = next;
            }
        }
        command.push_back(static_cast<char>(ch));
        if (ch == '\n') return true;
        if (!label) label = IsLabel(command);
        if (label ? ch == kEndOfText : ch == ';') {
            afterSemicolon_ = true;
            return true;
        }
        if (command.size() >= kHpglMaxCommand) return true;
    }
    return !command.empty();
}

double HpglCursor::ScanNumber() {
    const size_t start = at_;
    while (at_ < text_.size() && IsNumberChar(text_[at_])) ++at_;
    if (at_ == start) return 0.0;
    const std::string run(text_.substr(start, at_ - start));
    const double value = platform::ReadCDouble(run.c_str());
    return std::isfinite(value) ? value : 0.0;
}

void HpglCursor::ReadFirstPair(double& x, double& y) {
    x = ScanNumber();
    Skip();
    y = ScanNumber();
}

void HpglCursor::ReadNextPair(double& x, double& y) {
    Skip();
    x = ScanNumber();
    Skip();
    y = ScanNumber();
}

std::string_view HpglCursor::Field(std::string_view stops) {
    const size_t start = at_;
    while (at_ < text_.size() && stops.find(text_[at_]) == std::string_view::npos) ++at_;
    const std::string_view field = text_.substr(start, at_ - start);
    Skip();
    return field;
}

double ReduceSweep(double sweepDeg) {
    if (!(sweepDeg > 360.0)) return sweepDeg;
    return std::fmod(std::trunc(sweepDeg * 100000.0), 36000000.0) / 100000.0;
}

}  // namespace import
