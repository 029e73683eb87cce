// FRAMESCAN.POS and EDGESCAN.POS: the last settings of the frame and outline digitizers.
//
// Most lines are letter lists read back exactly as written, so one table per line serves
// both directions.
#include <string>

#include "files/user_data/positions.h"
#include "data/settings/scan_file_settings.h"
#include "data/settings/settings_digitize.h"
#include "data/settings/units.h"
#include "files/user_data/user_data_file.h"

namespace {

using app::kUnsetFloat;

// Four decimals, used for the S letter of "CSCAN="; the other lengths in these tables take the
// format LengthField gives by itself.
constexpr const char* k4 = "%.4f";
// The center scan Z increment a "SBSCAN3=" line without Z gives, in the file's unit.
constexpr float kDefaultCenterZIncrement = 0.25f;

// "SBSCAN=" as written, then the "SBSCAN2=" letters older files carry on that line.
constexpr LetterField kSliceScanFields[] = {
    LengthField('I', &g_FrameScanSettings.sliceX),
    LengthField('V', &g_FrameScanSettings.sliceZ),
    IntField('T', &g_FrameScanFileSettings.sideSwitch),
    IntField('C', &g_FrameScanSettings.centerDirection),
    IntField('S', &g_FrameScanSettings.sliceDirection),
    LengthField('D', &g_FrameScanSettings.tolerance),
    LengthField('L', &g_FrameScanSettings.stuckClearance),
    IntField('Z', &g_FrameScanSettings.scanFromSide),
    LengthField('N', &g_FrameScanSettings.maxNegativeMove),
    LengthField('O', &g_FrameScanSettings.stylusDiameter),
    LengthField('A', &g_FrameScanSettings.triggerAdjust),
    LengthField('B', &g_OutlineScanIncrement),
};
constexpr int kSliceScanWritten = 9;

constexpr LetterField kProbeFields[] = {
    LengthField('O', &g_FrameScanSettings.stylusDiameter),
    LengthField('A', &g_FrameScanSettings.triggerAdjust),
    LengthField('B', &g_OutlineScanIncrement),
    LengthField('C', &g_FrameScanFileSettings.probeLength),
};

// ReadFields takes these through LetterInteger, which drops the fraction before the unit factor is
// applied: "X12.750" is read as 12, and a factor of 25.4 then makes it 304.8.
constexpr LetterField kFeedFields[] = {
    FloatField('X', &g_FrameScanSettings.feedXY, "%.3f", LetterScale::WholeRead),
    FloatField('Z', &g_FrameScanSettings.feedZ, "%.3f", LetterScale::WholeRead),
    FloatField('P', &g_FrameScanSettings.feedPositioning, "%.3f", LetterScale::WholeRead),
};

constexpr LetterField kAccelFields[] = {IntField('A', &g_FrameScanSettings.accelPercent)};

constexpr LetterField kCenterScanFields[] = {
    IntField('C', &g_FrameScanFileSettings.centerScan),
    LengthField('S', &g_FrameScanSettings.maxLength, k4),
    LengthField('W', &g_FrameScanSettings.maxWidth),
};

constexpr LetterField kOffsetFields[] = {
    LengthField('T', &g_FrameScanSettings.offsetT),
    LengthField('B', &g_FrameScanSettings.offsetB),
};

constexpr LetterField kCalibrationFields[] = {LengthField('V', &g_ProbeCalibrationValue)};

constexpr LetterField kEdgeScanFields[] = {
    LengthField('I', &g_OutlineScanIncrement),
    LengthField('R', &g_OutlineScanSettings.backOffDegrees),
    IntField('M', &g_OutlineScanSettings.fullTurn),
    LengthField('F', &g_OutlineScanSettings.initialYMove),
    LengthField('E', &g_OutlineScanSettings.feed),
    IntField('X', &g_OutlineScanSettings.xDirection),
    IntField('Y', &g_OutlineScanSettings.yDirection),
    LengthField('O', &g_OutlineScanSettings.stylusDiameter),
    LengthField('A', &g_OutlineScanSettings.triggerAdjust),
    IntField('T', &g_EdgeScanOutputType),
};

// A line that holds one length as its whole value.
struct NumberLine {
    // Includes the '='. KeyIs compares just as many characters as the key has, so the '=' keeps a
    // key from matching a longer one that starts the same way.
    const char* key;
    float* value;
};

// Neither scan has a line for the first start position, so index 0 of centerStart and outlineStart
// is neither saved nor loaded here.
constexpr NumberLine kIncrementLines[] = {
    {"CINC1=", &g_FrameScanFileSettings.centerIncrement[0]},
    {"CINC2=", &g_FrameScanFileSettings.centerIncrement[1]},
    {"CINC3=", &g_FrameScanFileSettings.centerIncrement[2]},
    {"CINCPOS2=", &g_FrameScanFileSettings.centerStart[1]},
    {"CINCPOS3=", &g_FrameScanFileSettings.centerStart[2]},
    {"OLINC1=", &g_FrameScanFileSettings.outlineIncrement[0]},
    {"OLINC2=", &g_FrameScanFileSettings.outlineIncrement[1]},
    {"OLINC3=", &g_FrameScanFileSettings.outlineIncrement[2]},
    {"OLPOS2=", &g_FrameScanFileSettings.outlineStart[1]},
    {"OLPOS3=", &g_FrameScanFileSettings.outlineStart[2]},
};

// A letter-list line: its key, the letters read, and their settings.
struct LetterLine {
    const char* key;
    // A letter's place in this list is the argument slot its text is read from. The order may
    // differ from the field table's, but a field letter missing here has no slot and is never
    // found.
    const char* letters;
    std::span<const LetterField> fields;
};

// Used for reading alone: WriteFrameScan names the same keys and field tables itself, so a new
// line has to be added in both places.
const LetterLine kFrameLetterLines[] = {
    {"SBSCAN=", "IVTCSDLZNOAB", kSliceScanFields},
    {"SBSCAN2=", "OABC", kProbeFields},
    {"FEEDS=", "XZP", kFeedFields},
    {"ACCEL=", "A", kAccelFields},
    {"CSCAN=", "CSW", kCenterScanFields},
    {"OFFSET=", "TB", kOffsetFields},
    {"L82VAL=", "V", kCalibrationFields},
};

constexpr UserDataLineRules kFrameScanRules = {
    .pieceLength = 255, .keepQuotedCase = false, .tabsAsBlanks = false, .unknownUnitIsInch = false};
// Differs from the frame scan rules in one point: a unit word other than IN, CM or MM sets the
// inch factor here, where a frame scan file keeps the factor it had.
constexpr UserDataLineRules kEdgeScanRules = {
    .pieceLength = 255, .keepQuotedCase = false, .tabsAsBlanks = false, .unknownUnitIsInch = true};

// Writes a line for each slice, unused ones too, because ReadSlice gets no further than the first
// number that is missing. With no unit change, a first slice at 1.5 that is on gives
// "S1=V1.500C1"; unset and off it gives "S1=C0".
void WriteSlices(UserDataWriter& writer) {
    for (int slice = 0; slice < app::kFrameScanSlices; ++slice) {
        writer.Append("S%i=", slice + 1);
        if (g_FrameScanSettings.slicePosition[slice] != kUnsetFloat) {
            writer.Append("V%.3f", writer.Stored(g_FrameScanSettings.slicePosition[slice]));
        }
        writer.Append("C%i", g_FrameScanSettings.sliceOn[slice]);
        writer.EndLine();
    }
}

void WriteFrameScan(UserDataWriter& writer) {
    // The unit has to come before any length, since ReadUnit sets the factor for the lines that
    // follow it.
    writer.Header(g_MachineUnit);
    writer.LetterLine("SBSCAN=", std::span(kSliceScanFields).first(kSliceScanWritten), " ");
    writer.LetterLine("SBSCAN2=", kProbeFields, " ");
    writer.Append("SBSCAN3=Z%.3f", writer.Stored(g_FrameScanFileSettings.centerZIncrement));
    writer.EndLine();
    // An unused zone stays unused in any unit.
    for (const NumberLine& line : kIncrementLines) {
        writer.Append("%s%.3f", line.key, *line.value == kUnsetFloat ? kUnsetFloat : writer.Stored(*line.value));
        writer.EndLine();
    }
    writer.LetterLine("FEEDS=", kFeedFields, " ");
    writer.LetterLine("ACCEL=", kAccelFields, " ");
    writer.TextLine("FNAME=", g_FrameScanFileName);
    writer.LetterLine("CSCAN=", kCenterScanFields, " ");
    writer.LetterLine("OFFSET=", kOffsetFields, " ");
    WriteSlices(writer);
    writer.LetterLine("L82VAL=", kCalibrationFields, " ");
}

void WriteEdgeScan(UserDataWriter& writer) {
    writer.Header(g_MachineUnit);
    writer.LetterLine("ESCAN=", kEdgeScanFields, " ");
    writer.TextLine("FNAME=", g_EdgeScanFileName);
}

// Slice lines are taken in order only: S1 first, then S2, and so on up to S20.
void ReadSlice(UserDataReader& reader, int& slices) {
    // Further lines are dropped once the arrays are full.
    if (slices >= app::kFrameScanSlices) {
        return;
    }
    // With slices at 2 the key is "S3=". If that line is missing, the count stays at 2 and "S4="
    // and later lines are ignored.
    const std::string key = "S" + std::to_string(slices + 1) + "=";
    if (!reader.KeyIs(key.c_str())) {
        return;
    }
    reader.SplitLetters("VC");
    // A missing V means unset, the counterpart of WriteSlices leaving it out.
    g_FrameScanSettings.slicePosition[slices] =
        reader.Has('V') ? static_cast<float>(reader.LetterNumber('V') * reader.Factor())
                        : kUnsetFloat;
    // A missing C reads as 0.
    g_FrameScanSettings.sliceOn[slices] = reader.LetterInteger('C');
    ++slices;
}

// Runs once per line, with slices carried over from call to call. A line that matches no other key
// ends up in ReadSlice, which ignores everything but the next slice line.
void ReadFrameScanLine(UserDataReader& reader, int& slices) {
    if (reader.KeyIs("UNIT=")) {
        reader.ReadUnit();
        return;
    }
    for (const LetterLine& line : kFrameLetterLines) {
        if (reader.KeyIs(line.key)) {
            reader.SplitLetters(line.letters);
            // Letters the line leaves out keep their present settings.
            reader.ReadFields(line.fields);
            return;
        }
    }
    if (reader.KeyIs("SBSCAN3=")) {
        reader.SplitLetters("Z");
        // The default counts as a value in the file's unit, so it is scaled too: 0.25 becomes 6.35
        // at a factor of 25.4.
        g_FrameScanFileSettings.centerZIncrement = static_cast<float>(
            (reader.Has('Z') ? reader.LetterNumber('Z') : kDefaultCenterZIncrement) *
            reader.Factor());
        return;
    }
    for (const NumberLine& line : kIncrementLines) {
        if (reader.KeyIs(line.key)) {
            // Kept unscaled for the comparison with the unset marker, which is recognised only if
            // it survives being printed with three decimals.
            const double value = reader.Number();
            *line.value = value == kUnsetFloat ? kUnsetFloat : static_cast<float>(value * reader.Factor());
            return;
        }
    }
    if (reader.KeyIs("FNAME=")) {
        CopyText(g_FrameScanFileName, app::kFolderSize, reader.Value());
        return;
    }
    ReadSlice(reader, slices);
}

void ReadEdgeScanLine(UserDataReader& reader) {
    if (reader.KeyIs("UNIT=")) {
        reader.ReadUnit();
    } else if (reader.KeyIs("ESCAN=")) {
        reader.SplitLetters("IRMFEXYOAT");
        reader.ReadFields(kEdgeScanFields);
    } else if (reader.KeyIs("FNAME=")) {
        CopyText(g_EdgeScanFileName, app::kFolderSize, reader.Value());
    }
}

}  // namespace

// Does nothing until a load has been started, so start values in memory can't replace the stored
// settings.
void CCncPositions::SaveFrameScanSettings() {
    if (m_FrameScanLoaded != 0) {
        Save(app::kFrameScanFile, WriteFrameScan);
    }
}

void CCncPositions::SaveEdgeScanSettings() {
    if (m_EdgeScanLoaded != 0) {
        Save(app::kEdgeScanFile, WriteEdgeScan);
    }
}

void CCncPositions::LoadFrameScanSettings() {
    // Set before Load, because the save method handed to it returns at once while this is 0.
    m_FrameScanLoaded = 1;
    // Starts again at 0 for each load, so S1 is the first slice expected.
    int slices = 0;
    Load(app::kFrameScanFile, kFrameScanRules, m_FrameScanLoaded, nullptr,
         &CCncPositions::SaveFrameScanSettings,
         [&](UserDataReader& reader) { ReadFrameScanLine(reader, slices); });
}

void CCncPositions::LoadEdgeScanSettings() {
    // As for the frame scan, the flag comes first so that SaveEdgeScanSettings can work from
    // within Load.
    m_EdgeScanLoaded = 1;
    Load(app::kEdgeScanFile, kEdgeScanRules, m_EdgeScanLoaded, nullptr,
         &CCncPositions::SaveEdgeScanSettings, ReadEdgeScanLine);
}
