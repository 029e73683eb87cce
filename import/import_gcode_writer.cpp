// The G-code writer of imported drawings.
#include "import/import_gcode_writer.h"

#include <cmath>
#include <cstring>

#include "data/settings/settings.h"
#include "platform/c_numbers.h"
#include "platform/files.h"

namespace import {
namespace {

// Start points this close to the previous end are cut without a rapid move between.
constexpr float kJoinTolerance = 0.001f;

// For short texts only: the buffer holds 128 characters, the end mark included.
std::string Format(const char* format, auto... values) {
    char text[128];
    platform::FormatC(text, sizeof text, format, values...);
    return text;
}

char AxisLetter(int axis, char fallback) {
    // An empty first letter switches the whole table off, so the other axes then use their
    // fallback too.
    return g_AxisLetters[0] != '\0' && g_AxisLetters[axis] != '\0' ? g_AxisLetters[axis] : fallback;
}

}  // namespace

std::string FormatCoordinate(float value) {
    std::string text = Format("%.4f", static_cast<double>(value));
    // A value such as -0.00003 prints as "-0.0000"; dropping the first character leaves "0.0000".
    if (text == "-0.0000") text.erase(0, 1);
    return text;
}

bool HasLineBreak(std::string_view text) {
    return text.find_first_of("\r\n") != std::string_view::npos;
}

// The settings are held by reference and must outlive the writer; the box is a copy.
ImportGcodeWriter::ImportGcodeWriter(FILE* out, const ImportSettings& settings, const DrawingBox& box)
    : out_(out), settings_(settings), box_(box) {}

void ImportGcodeWriter::WriteProgramLine(std::string_view text) {
    ++lineCounter_;
    if (settings_.lineNumbers == 1) std::fprintf(out_, "N%d ", lineCounter_);
    // Written by length, because a string_view need not end in a null character.
    std::fwrite(text.data(), 1, text.size(), out_);
    std::fputc('\n', out_);
}

// The path and the start command go out unchecked, so the caller must have ruled out line breaks,
// which would split one program line into two.
void ImportGcodeWriter::WriteHeader(const std::string& inputPath) {
    WriteProgramLine("[" + inputPath + "]");
    if (!settings_.startCommand.empty()) WriteProgramLine(settings_.startCommand);
    WriteProgramLine("G90");
    WriteProgramLine(Format("F%.0fXY", static_cast<double>(settings_.feedXY)));
    if (settings_.machineType == kMachineRouter) {
        WriteProgramLine(Format("F%.0fZ", static_cast<double>(settings_.feedZ)));
    }
    if (settings_.machineType == kMachineLaser) {
        WriteProgramLine("");
        WriteProgramLine("[Laser On]");
        WriteProgramLine("L251");
    }
}

void ImportGcodeWriter::WriteAutoPosition() {
    WriteProgramLine("");
    WriteProgramLine("[Auto Positioning]");
    // Gives the drawing's lower left corner the chosen position: with autoPosition1 at 10 and minX
    // at -5, the X value is 15.0000.
    WriteProgramLine("G92.2 " + std::string(1, AxisLetter(0, 'X')) +
                     FormatCoordinate(settings_.autoPosition1 - box_.minX) + " " +
                     std::string(1, AxisLetter(1, 'Y')) +
                     FormatCoordinate(settings_.autoPosition2 - box_.minY));
}

void ImportGcodeWriter::WritePassStart(int pass) {
    WriteProgramLine("");
    // Passes count from 0 in the code and from 1 in the program.
    WriteProgramLine(Format("[Start Pass %d]", pass + 1));
}

void ImportGcodeWriter::WriteMove(int code, float x, float y, float i, float j,
                                  std::string_view startFeed, std::string_view endFeed) {
    const bool router = settings_.machineType == kMachineRouter;
    const std::string xy = "X" + FormatCoordinate(x) + " Y" + FormatCoordinate(y);
    if (code == 0) {
        // The order matters: the end command comes before the tool leaves the cut, the lift before
        // the sideways travel, and the start command only once the new start is reached.
        if (!endFeed.empty()) WriteProgramLine(endFeed);
        // currentZ_ remembers the last height written, so an unchanged height adds no line. Its
        // huge starting value makes the first rapid move of a router job write the clearance.
        if (router && currentZ_ != settings_.clearance) {
            WriteProgramLine("G0 Z" + FormatCoordinate(settings_.clearance));
            currentZ_ = settings_.clearance;
        }
        WriteProgramLine("G0 " + xy);
        if (!startFeed.empty()) WriteProgramLine(startFeed);
        return;
    }
    // The tool goes down only at the first cut after a rapid move, when it already stands over the
    // start; joined segments find the depth unchanged.
    if (router && currentZ_ != passDepth_) {
        WriteProgramLine("G1 Z" + FormatCoordinate(passDepth_));
        currentZ_ = passDepth_;
    }
    if (code == kSegmentLine) {
        WriteProgramLine("G1 " + xy);
    } else {
        WriteProgramLine((code == kSegmentClockwise ? "G2 " : "G3 ") + xy + " I" +
                         FormatCoordinate(i) + " J" + FormatCoordinate(j));
    }
}

void ImportGcodeWriter::WritePass(const std::string& workFile, RecordForm form, bool firstPass) {
    // Opened anew for each pass, so every pass reads the records from the first one.
    FILE* work = OpenFileShared(workFile.c_str(), "rb");
    if (work == nullptr) return;
    const std::string& startFeed = settings_.startFeedCommand;
    const std::string& endFeed = settings_.endFeedCommand;
    ImportSegmentRecord record;
    bool first = true;
    float lastX = 0.0f;
    float lastY = 0.0f;
    while (ReadSegmentRecord(work, form, record)) {
        if (first) {
            // In the first pass nothing has been cut yet, so no end command is due; in later
            // passes it closes the cut of the pass before.
            WriteMove(0, record.startX, record.startY, 0.0f, 0.0f, startFeed,
                      firstPass ? std::string_view() : std::string_view(endFeed));
            // Taking the start as the last position keeps the gap test below from writing a second
            // rapid move for the same record.
            lastX = record.startX;
            lastY = record.startY;
            first = false;
        }
        // A gap on either axis is enough. After an end at X 10, a start at 10.0005 is cut straight
        // on, while one at 10.002 gets a rapid move.
        if (std::fabs(record.startX - lastX) > kJoinTolerance ||
            std::fabs(record.startY - lastY) > kJoinTolerance) {
            WriteMove(0, record.startX, record.startY, 0.0f, 0.0f, startFeed, endFeed);
        }
        WriteMove(record.code, record.endX, record.endY, record.i, record.j, startFeed, endFeed);
        lastX = record.endX;
        lastY = record.endY;
    }
    CloseFileShared(work);
}

void ImportGcodeWriter::WritePassEnd() {
    // Leaves the router at clearance, so the next pass can travel to its start without another Z
    // line.
    if (settings_.machineType == kMachineRouter && currentZ_ != settings_.clearance) {
        WriteProgramLine("G0 Z" + FormatCoordinate(settings_.clearance));
        currentZ_ = settings_.clearance;
    }
}

void ImportGcodeWriter::WriteFooter() {
    if (settings_.machineType == kMachineLaser) {
        WriteProgramLine("");
        WriteProgramLine("[Laser Off]");
        WriteProgramLine("L250");
    }
    if (!settings_.endCommand.empty()) WriteProgramLine(settings_.endCommand);
}

bool ImportGcodeWriter::WriteProgram(const std::string& inputPath, const std::string& workFile,
                                     RecordForm form) {
    WriteHeader(inputPath);
    if (settings_.autoPosition == 1) WriteAutoPosition();
    // Needs at least one pass, as zero would divide by zero; Convert refuses such settings before
    // it reads the plot.
    const float depthStep = settings_.cutDepth / static_cast<float>(settings_.passes);
    float depth = 0.0f;
    for (int pass = 0; pass < settings_.passes; ++pass) {
        WritePassStart(pass);
        // The last pass takes the set depth itself, so rounding in the sums cannot shift it. A
        // depth of 6 in 4 passes gives 1.5, 3, 4.5 and then 6.
        depth = pass == settings_.passes - 1 ? settings_.cutDepth : depth + depthStep;
        SetPassDepth(depth);
        WritePass(workFile, form, pass == 0);
        WritePassEnd();
    }
    WriteFooter();
    // The single writes are not checked, as the stream's error flag stays set after a failure.
    // Text still in the buffer is proved only by the caller's close.
    return std::ferror(out_) == 0;
}

}  // namespace import
