// A whole HPGL conversion: the reader, the steps on the work file, the program.
#include "data/settings/settings.h"
#include "data/texts/messages.h"
#include "data/texts/texts.h"
#include "import/hpgl_to_gcode.h"
#include "import/import_conversion.h"
#include "import/import_gcode_writer.h"
#include "platform/files.h"

namespace import {

// Converts a plot in two stages that share one work file and one box. ReadHpgl writes the pen-down
// moves to the work file and widens the box, then FinishConversion edits those records and writes
// the job from them. The constructor fixes the record form that both stages rely on. Convert
// answers 0 as soon as a stage fails.
CHpglToGcode::CHpglToGcode() {
    files_.work = platform::JoinPath(g_ProgramFolder, "hpgl.tmp");
    files_.second = platform::JoinPath(g_ProgramFolder, "hpglsort.tmp");
    files_.form = RecordForm::kHpgl;
}

int CHpglToGcode::Convert(ImportProgress* progressOrNull, const std::string& inputPath,
                          const std::string& outputPath, const ImportSettings& settings) {
    ImportProgress silent;
    ImportProgress& progress = progressOrNull != nullptr ? *progressOrNull : silent;
    // The path becomes the program's title line.
    if (settings.passes <= 0 || !CommandsFit(settings) || HasLineBreak(inputPath)) return 0;
    // Built again on each call, so a change of g_ProgramFolder since construction takes effect.
    files_.work = platform::JoinPath(g_ProgramFolder, "hpgl.tmp");
    files_.second = platform::JoinPath(g_ProgramFolder, "hpglsort.tmp");
    // The reader only widens the box, so bounds left by an earlier plot would otherwise survive.
    box_.Reset();
    // Reading only: a plot the operator may not change converts all the same.
    FILE* plot = OpenFileShared(inputPath.c_str(), "rt");
    if (plot == nullptr) return 0;
    FILE* work = OpenFileShared(files_.work.c_str(), "wb");
    if (work == nullptr) {
        CloseFileShared(plot);
        return 0;
    }
    ReadHpgl(progress, plot, work);
    if (!notFollowed_.empty()) {
        std::string names;
        for (const std::string& name : notFollowed_) names += (names.empty() ? "" : ", ") + name;
        const std::string line = std::string(TranslateText(kCommandsNotConvertedText)) + " " + names;
        ReportMessage(app::kReportRaw, 0, line.c_str(), app::kColourBlue);
    }
    // ReadHpgl returns 1 in every case, so failures show only in the streams' error flags, which
    // have to be read before closing.
    const bool readOk = std::ferror(plot) == 0;
    const bool workWritten = std::fflush(work) == 0 && std::ferror(work) == 0;
    CloseFileShared(plot);
    // The close stands first in the condition, so it runs even when an earlier check has failed.
    if (CloseFileShared(work) != 0 || !workWritten || !readOk) return 0;
    return FinishConversion(files_, progress, box_, settings, inputPath, outputPath);
}

}  // namespace import
