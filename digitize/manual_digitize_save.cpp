// The end of manual digitizing: the save question and the G-code or DXF output.
#include <array>
#include <cstdio>

#include "data/settings/settings.h"
#include "data/settings/settings_digitize.h"
#include "data/settings/settings_runtime.h"
#include "data/state/machine_busy.h"
#include "data/texts/messages.h"
#include "data/texts/texts.h"
#include "digitize/manual_digitize.h"
#include "digitize/outline_scan.h"
#include "digitize/point_file.h"
#include "platform/c_numbers.h"
#include "platform/files.h"
#include "platform/operator_services.h"

namespace {

using app::kDigitizeAxes;
using app::kDigitizeUnset;

// AskSave's answers.
constexpr int kSaveChosen = 0;
constexpr int kSaveFailed = 1;
// Handled by the default branch of Finish: stream, points and any pending arc stay as they are,
// and recording continues.
constexpr int kSaveGoOn = -1;
constexpr int kSaveQuit = -2;

void AppendAxes(std::string& line, const DigitizeRecord& record, const std::array<int, kDigitizeAxes>& included) {
    const int count = GetAxisCount();
    for (int axis = 0; axis < kDigitizeAxes && axis < count; ++axis) {
        if (included[axis] == 0) continue;
        char word[64];
        platform::FormatC(word, sizeof word, " %c%.4f", g_AxisLetters[axis], static_cast<double>(record.Axis[axis]));
        line += word;
    }
}

}  // namespace

// Asks for the output file and proves that it can be created, leaving its name in m_OutputName for
// the writers. An unset hook counts as a cancelled box and leads to the quit question.
int CManualDigitize::AskSave() {
    std::optional<ManualDigitizeHooks::SaveChoice> choice;
    if (m_Hooks.chooseFile) choice = m_Hooks.chooseFile(g_ManualDigitizeFile, g_ManualDigitizeFolder, g_ManualDigitizeType);
    if (!choice) {
        const bool quit = platform::GetOperatorPrompt().AskYesNo(TranslateText("Do You Want To Quit Digitizing?"),
                                                                 TranslateText("Quit?"));
        return quit ? kSaveQuit : kSaveGoOn;
    }
    // File, folder and type are kept in the settings globals, which preset the box the next time.
    g_ManualDigitizeFile = std::string(platform::FileNamePart(choice->path));
    g_ManualDigitizeFolder = std::string(platform::FolderPart(choice->path));
    g_ManualDigitizeType = choice->outputType == digitize::kManualOutputDxf ? digitize::kManualOutputDxf
                                                                          : digitize::kManualOutputGcode;
    m_OutputName = ManualOutputName(choice->path, g_ManualDigitizeType);
    // Opening for writing shows a bad path before the conversion starts; it also creates the file,
    // or empties one that already has this name.
    std::FILE* test = OpenFileShared(m_OutputName.c_str(), "wt");
    if (test == nullptr) {
        platform::GetOperatorPrompt().MessageBox(TranslateText("File Creation Failed."), TranslateText("Error"),
                                                 {platform::BoxButtons::Ok, platform::BoxIcon::Warning});
        return kSaveFailed;
    }
    CloseFileShared(test);
    return kSaveChosen;
}

// The records up to the end record as G0, G1, G2 and G3 lines of the included axes;
// false when temp.bin or the output could not be opened or written.
bool CManualDigitize::WriteTapFile() {
    std::array<int, kDigitizeAxes> included{};
    included[0] = included[1] = 1;
    // X and Y are preset, so without the hook the output has just these two.
    if (m_Hooks.chooseAxes) m_Hooks.chooseAxes(included);
    std::fill(std::begin(g_DigitizeRecord.Axis), std::end(g_DigitizeRecord.Axis), kDigitizeUnset);
    g_DigitizeRecord.I = g_DigitizeRecord.J = kDigitizeUnset;
    std::vector<DigitizeRecord> records;
    if (!ReadPointFile(PointFilePath(), records)) return false;
    std::FILE* out = OpenFileShared(m_OutputName.c_str(), "wt");
    if (out == nullptr) return false;
    // The recorded points are work positions, hence absolute mode for the axis words.
    std::fputs("G90\n", out);
    for (const DigitizeRecord& record : records) {
        std::string line;
        if (record.Code == app::kDigitizeClockwise || record.Code == app::kDigitizeCounterClockwise) {
            line = record.Code == app::kDigitizeClockwise ? "G2" : "G3";
            AppendAxes(line, record, included);
            char centre[96];
            platform::FormatC(centre, sizeof centre, " I%.4f J%.4f", static_cast<double>(record.I),
                              static_cast<double>(record.J));
            line += centre;
        } else if (record.Code == app::kDigitizeRapid || record.Code == app::kDigitizeLine) {
            line = record.Code == app::kDigitizeRapid ? "G0" : "G1";
            AppendAxes(line, record, included);
        } else {
            // Any other code, such as a break, produces no line.
            continue;
        }
        line += '\n';
        std::fputs(line.c_str(), out);
    }
    // The error flag gathers failures from the unchecked fputs calls and must be read while the
    // stream is open. The close has its own result because buffered text may fail only when it is
    // flushed.
    const bool failed = std::ferror(out) != 0;
    return CloseFileShared(out) == 0 && !failed;
}

// Ends digitizing in each case but one: a cancelled box followed by "No" to quitting returns 2
// with everything still open.
int CManualDigitize::Finish(int exit) {
    if (m_Stream == nullptr) {
        ReportNotice(digitize::kNoticeNoData);
        return 0;
    }
    switch (AskSave()) {
        case kSaveChosen: {
            // Both writers work from the point file on disk, so the stream must be closed first to
            // flush the last records.
            CloseStream();
            const bool written = g_ManualDigitizeType == digitize::kManualOutputDxf
                                     ? WriteDigitizeDxf(m_OutputName.c_str()) == 1
                                     : WriteTapFile();
            // Cleared after success and failure alike, and digitizing is over in both cases: a
            // failed write returns 0 with the stream already closed, so a repeated Finish reports
            // no data.
            m_OutputName.clear();
            m_Active = false;
            if (!written) {
                ReportNotice(digitize::kNoticeSaveError);
                return 0;
            }
            ReportNotice(digitize::kNoticeSaved);
            if (exit == 1) ReportNotice(digitize::kNoticeExited);
            return 1;
        }
        case kSaveFailed:
            // The recording is given up here too, so the points are unset and a new Start is
            // needed.
            CloseStream();
            UnsetPoints();
            ReportNotice(digitize::kNoticeSaveError);
            m_OutputName.clear();
            m_Active = false;
            return 0;
        case kSaveQuit:
            Abandon();
            return -2;
        default:
            return 2;
    }
}
