// The HPGL reader: follows the pen through a plot's commands and appends every move made
// with the pen down to `hpgl.tmp`, while the box grows by every move, pen up or down.
#include <string>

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

}  // namespace

int CHpglToGcode::ReadHpgl(ImportProgress& progress, FILE* plot, FILE* work) {
    work_ = work;
    penDown_ = false;
    penX_ = 0.0f;
    penY_ = 0.0f;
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
    if (command.size() < 2) return;
    if (Is(command, "PU") || Is(command, "PD") || Is(command, "PA")) {
        ReadPenMove(command);
    } else if (Is(command, "AA") || Is(command, "AR")) {
        ReadArc(command, command[1] == 'R');
    } else if (IsAnyCase(command, "PR")) {
        ReadRelativeMoves(command);
    } else if (IsAnyCase(command, "EA") || IsAnyCase(command, "ER")) {
        DrawRectangle(command, Upper(command[1]) == 'R');
    } else if (IsAnyCase(command, "EW")) {
        DrawWedge(command);
    } else if (IsAnyCase(command, "CI")) {
        DrawCircle(command);
    }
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
