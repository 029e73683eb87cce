// RESTART.POS: the restart list, newest entry last, offsets in the settings file's unit.
#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "data/settings/units.h"
#include "files/user_data/positions.h"
#include "files/user_data/user_data_file.h"
#include "motion/file_restart.h"

namespace {

// Offsets of axis slots 0 to 5, as the letters A to F.
constexpr char kOffsetLetters[] = "ABCDEF";
constexpr int kStoredOffsets = 6;

constexpr UserDataLineRules kRestartRules = {
    .pieceLength = 255, .keepQuotedCase = true, .tabsAsBlanks = false, .unknownUnitIsInch = false};

void WriteRestartList(UserDataWriter& writer) {
    const CFileRestart& restart = g_FileRestart;
    writer.Header(g_MachineUnit);
    writer.Append("USEG92=%d", restart.useOffsets);
    writer.EndLine();
    // Only from a job file's start until its end is written: a start that finds it knows the
    // last job never ended. At rest the file is as it always was; without the line, ended.
    if (restart.recording != 0) {
        writer.Append("RUNNING=1");
        writer.EndLine();
    }
    const int count = std::clamp(restart.entryCount, 0, app::kMaxRestartEntries);
    writer.Append("NUMFILES=%d", count);
    writer.EndLine();
    for (int i = 0; i < count; ++i) {
        const RestartEntry& entry = restart.entries[i];
        writer.TextLine("NAME=", entry.name);
        writer.Append("LINENUM=%d", entry.lineNumber);
        writer.EndLine();
        writer.Append("STATUS=%d", entry.stopped);
        writer.EndLine();
        writer.Append("G92=");
        for (int slot = 0; slot < kStoredOffsets; ++slot) {
            writer.Append("%s%c%f", slot == 0 ? "" : " ", kOffsetLetters[slot],
                          static_cast<double>(writer.Stored(entry.offsets[slot])));
        }
        writer.EndLine();
    }
}

}  // namespace

void CCncPositions::SaveRestartState() {
    if (m_RestartLoaded != 0) Save(app::kRestartFile, WriteRestartList);
}

void CCncPositions::LoadRestartState() {
    m_RestartLoaded = 1;
    CFileRestart& restart = g_FileRestart;
    restart.unfinishedOnFile = 0;
    int reading = 0;
    Load(app::kRestartFile, kRestartRules, m_RestartLoaded, nullptr, &CCncPositions::SaveRestartState,
         [&](UserDataReader& reader) {
             if (reading >= app::kMaxRestartEntries) return;
             RestartEntry& entry = restart.entries[reading];
             if (reader.KeyIs("UNIT=")) {
                 reader.ReadUnit();
             } else if (reader.KeyIs("USEG92=")) {
                 restart.useOffsets = static_cast<int>(reader.Integer());
             } else if (reader.KeyIs("RUNNING=")) {
                 restart.unfinishedOnFile = reader.Integer() != 0 ? 1 : 0;
             } else if (reader.KeyIs("NUMFILES=")) {
                 // A count past the list's room would save entries that were never read.
                 restart.entryCount = std::clamp(static_cast<int>(reader.Integer()), 0, CFileRestart::MaxEntries());
                 restart.currentEntry = std::max(restart.entryCount - 1, 0);
             } else if (reader.KeyIs("NAME=")) {
                 std::snprintf(entry.name, sizeof entry.name, "%s", reader.Value());
             } else if (reader.KeyIs("LINENUM=")) {
                 entry.lineNumber = static_cast<int>(reader.Integer());
             } else if (reader.KeyIs("STATUS=")) {
                 entry.stopped = static_cast<int>(reader.Integer());
             } else if (reader.KeyIs("G92=")) {
                 reader.SplitLetters(kOffsetLetters);
                 for (int slot = 0; slot < kStoredOffsets; ++slot) {
                     if (reader.Has(kOffsetLetters[slot])) {
                         entry.offsets[slot] = static_cast<float>(reader.LetterNumber(kOffsetLetters[slot]) * reader.Factor());
                     }
                 }
                 ++reading;
             }
         });
}
