// The HPGL reader: follows the pen through a plot's commands and appends every move made
// with the pen down to `hpgl.tmp`, while the box grows by every move, pen up or down.
#include <algorithm>
#include <string>

#include "data/settings/units.h"
#include "data/texts/texts.h"
#include "import/hpgl_scanner.h"
#include "import/hpgl_to_gcode.h"

namespace import {
namespace {

bool Is(std::string_view command, const char* letters) {
    return command[0] == letters[0] && command[1] == letters[1];
}

char Upper(char ch) { return ch >= 'a' && ch <= 'z' ? static_cast<char>(ch - 'a' + 'A') : ch; }

bool IsAnyCase(std::string_view command, const char* letters) {
    return Upper(command[0]) == letters[0] && Upper(command[1]) == letters[1];
}

bool IsLetter(char ch) { return (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z'); }

// Commands that move or draw, or change how plot units map onto the paper, which the
// reader does not follow: the operator is told their names. The pen moves and arcs in
// lower case are among them, since only their upper-case spelling is followed. Pen,
// line-type, speed and label-style commands only change how a line looks, and pass
// silently.
constexpr const char* kMovingCommands[] = {"IP", "IR", "IW", "RO", "PS", "AT", "RT", "BZ", "BR", "PE",
                                           "LB", "PB", "CP", "RA", "RR", "WG", "FP", "EP", "PM", "XT",
                                           "YT", "UC", "PU", "PD", "PA", "AA", "AR"};
// These do so only with arguments: bare, they set the default back.
constexpr const char* kMovingWithArguments[] = {"SC", "SM"};

bool HasArguments(std::string_view command) {
    const size_t end = std::min(command.find_first_of(";\n"), command.size());
    return command.substr(2, end - 2).find_first_not_of(" \t\r") != std::string_view::npos;
}

}  // namespace

int CHpglToGcode::ReadHpgl(ImportProgress& progress, FILE* plot, FILE* work) {
    work_ = work;
    penDown_ = false;
    relative_ = false;
    penX_ = 0.0f;
    penY_ = 0.0f;
    unitFactor_ = UnitFactor(app::kUnitInch, g_CurrentUnit);
    if (!(unitFactor_ > 0.0)) unitFactor_ = 1.0;
    notFollowed_.clear();
    std::string command;
    int commands = 0;
    {
        HpglCommandReader counter(plot);
        while (counter.Next(command)) ++commands;
    }
    std::rewind(plot);
    progress.SetRange(0, 100);
    progress.SetPosition(0);
    ProgressSteps steps(progress, commands);
    progress.SetStatus(TranslateText("Processing Image..."));
    HpglCommandReader reader(plot);
    while (reader.Next(command)) {
        steps.Advance();
        ReadCommand(command);
    }
    work_ = nullptr;
    return 1;
}

void CHpglToGcode::ReadCommand(std::string_view command) {
    if (command.size() < 2 || !IsLetter(command[0]) || !IsLetter(command[1])) return;
    if (Is(command, "PU") || Is(command, "PD") || Is(command, "PA")) {
        ReadPenMove(command);
    } else if (Is(command, "AA") || Is(command, "AR")) {
        ReadArc(command, command[1] == 'R');
    } else if (IsAnyCase(command, "PR")) {
        relative_ = true;
        MoveThroughPairs(command, true);
    } else if (IsAnyCase(command, "IN")) {
        relative_ = false;
    } else if (IsAnyCase(command, "EA") || IsAnyCase(command, "ER")) {
        DrawRectangle(command, Upper(command[1]) == 'R');
    } else if (IsAnyCase(command, "EW")) {
        DrawWedge(command);
    } else if (IsAnyCase(command, "CI")) {
        DrawCircle(command);
    } else {
        NoteNotFollowed(command);
    }
}

void CHpglToGcode::NoteNotFollowed(std::string_view command) {
    const auto named = [&](const char* letters) { return IsAnyCase(command, letters); };
    const bool moving = std::any_of(std::begin(kMovingCommands), std::end(kMovingCommands), named) ||
                        (std::any_of(std::begin(kMovingWithArguments), std::end(kMovingWithArguments), named) &&
                         HasArguments(command));
    if (!moving) return;
    const std::string name(command.substr(0, 2));
    if (std::find(notFollowed_.begin(), notFollowed_.end(), name) == notFollowed_.end()) notFollowed_.push_back(name);
}

float CHpglToGcode::Length(double plotterUnits) const {
    return static_cast<float>(plotterUnits / kPlotterUnitsPerInch * unitFactor_);
}

void CHpglToGcode::WriteSegment(int code, bool absolute, float x, float y, float i, float j) {
    float endX = x;
    float endY = y;
    if (code == kSegmentLine && !absolute) {
        endX = penX_ + x;
        endY = penY_ + y;
    }
    if (penDown_ && work_ != nullptr) {
        ImportSegmentRecord record;
        record.code = code;
        record.used = 0;
        record.startX = penX_;
        record.startY = penY_;
        record.endX = endX;
        record.endY = endY;
        record.i = i;
        record.j = j;
        WriteSegmentRecord(work_, RecordForm::kHpgl, record);
    }
    if (code == kSegmentLine) {
        ExtendBoxLine(box_, penX_, penY_, endX, endY);
    } else {
        ExtendBoxArc(box_, code, penX_, penY_, endX, endY, i, j);
    }
    penX_ = endX;
    penY_ = endY;
}

}  // namespace import
