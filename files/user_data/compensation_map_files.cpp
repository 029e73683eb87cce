// The compensation maps' files: <axis letter>MAP.POS per mapped axis, SURFACEMAP.POS and
// GRIDMAP.POS (read only).
//
// A header is compared with the settings as it was printed (four decimals in the file's
// unit): a setting with more decimals than the file keeps would otherwise never match
// its own file, and the recorded cells would be thrown away at every start.
#include <cstdio>
#include <string>

#include "data/settings/settings.h"
#include "data/settings/units.h"
#include "data/state/machine_busy.h"
#include "files/user_data/positions.h"
#include "files/user_data/user_data_file.h"
#include "motion/compensation_maps.h"
#include "platform/files.h"

namespace {

// Loads the axis, surface and grid compensation maps from their files and writes the first two
// back. Each load passes ReadMapFile a callback that takes one line at a time: unit, header or
// cell. A header that differs from the current settings ends the reading; for axis and surface
// maps the cells are then zeroed and the file rewritten to suit the settings. The loaded flags tie
// both directions together: an axis or surface save does nothing while its flag is 0, and a file
// that cannot be opened clears the flag its load has just set.
constexpr UserDataLineRules kMapRules = {
    .pieceLength = 255, .keepQuotedCase = false, .tabsAsBlanks = false, .unknownUnitIsInch = false};
constexpr int kStoredAxisSlots = 6;
constexpr char kSurfaceMapFile[] = "SURFACEMAP.POS";
constexpr char kGridMapFile[] = "GRIDMAP.POS";

// The name follows the configured letter, so the axis letters must be set before maps are loaded
// or saved: 'X' gives XMAP.POS, and changing the letter selects another file.
std::string AxisMapFile(int axis) { return std::string(1, g_AxisLetters[axis]) + "MAP.POS"; }

// Whether a file's length (its own unit) was printed from `setting` (current unit).
bool SamePrinted(double fileValue, float setting, float readFactor) {
    char a[48];
    char b[48];
    std::snprintf(a, sizeof a, "%.4f", fileValue);
    // The factor turns file lengths into the current unit, so dividing by it takes the setting
    // back to the file's unit: with a factor of 25.4, a setting of 12.7 prints as 0.5000 and
    // matches a file value of 0.5.
    std::snprintf(b, sizeof b, "%.4f", static_cast<double>(setting) / readFactor);
    return std::string(a) == b;
}

float Length(const UserDataReader& reader, char letter) {
    return static_cast<float>(reader.LetterNumber(letter) * reader.Factor());
}

// The caller must have split A, B and C as well as all of `letters`, since the three axis numbers
// are compared here too, as whole numbers without a unit factor. `letters` names just the lengths
// that this map's header holds.
bool SameAreaLengths(const UserDataReader& reader, const MapArea& area, const char* letters) {
    for (const char* letter = letters; *letter != '\0'; ++letter) {
        float setting = 0.0f;
        switch (*letter) {
            case 'X': setting = area.x; break;
            case 'Y': setting = area.y; break;
            case 'Z': setting = area.z; break;
            case 'W': setting = area.w; break;
            case 'H': setting = area.h; break;
            case 'V': setting = area.v; break;
            case 'M': setting = area.m; break;
            default: setting = area.i; break;
        }
        if (!SamePrinted(reader.LetterNumber(*letter), setting, reader.Factor())) return false;
    }
    return reader.LetterInteger('A') == area.axisA && reader.LetterInteger('B') == area.axisB &&
           reader.LetterInteger('C') == area.axisC;
}

void ZeroAxisTable(int axis) { g_AxisMap.cells[axis].assign(g_AxisMap.cells[axis].size(), 0.0f); }

int AxisCount() { return GetAxisCount() < app::kMaxAxes ? GetAxisCount() : app::kMaxAxes; }

}  // namespace

// There are three outcomes. A missing file returns true with `missing` set; a file that fails to
// open for another reason is reported, clears `loadedFlag` and returns false; otherwise lines go
// to `readLine` until it returns false or the file ends. The flag is never set here, so callers
// set it to 1 first.
bool CCncPositions::ReadMapFile(const char* name, int& loadedFlag, bool& missing,
                                const std::function<bool(UserDataReader&)>& readLine) {
    const std::string path = ProgramFolderFile(name);
    platform::OpenResult result = platform::OpenResult::Ok;
    FILE* file = OpenUserDataFile(path, result);
    missing = file == nullptr && result == platform::OpenResult::Missing;
    if (missing) return true;
    if (file == nullptr) {
        loadedFlag = 0;
        ReportUserDataFileUnreadable(path);
        return false;
    }
    UserDataReader reader(file, kMapRules);
    while (reader.NextLine() && readLine(reader)) {
    }
    CloseFileShared(file);
    return true;
}

void CCncPositions::SaveAxisMap(int axis) {
    // The range check comes first because the tests after it index arrays with `axis`.
    if (axis < 0 || axis >= app::kMaxAxes || g_AxisMap.axisConfigured[axis] == 0 || m_AxisMapLoaded[axis] == 0) return;
    Save(AxisMapFile(axis).c_str(), [axis](UserDataWriter& writer) {
        writer.Header(g_MachineUnit);
        writer.Append("HEADER=S%.4f E%.4f M%.4f", writer.Stored(g_AxisMap.start[axis]),
                      writer.Stored(g_AxisMap.end[axis]), writer.Stored(g_AxisMap.spacing[axis]));
        writer.EndLine();
        float cell[app::kMaxAxes];
        for (int k = 0; k < g_AxisMap.GetCount(axis) && g_AxisMap.GetCell(axis, k, cell); ++k) {
            writer.Append("P=N%d A%.4f B%.4f C%.4f D%.4f E%.4f F%.4f", k, writer.Stored(cell[0]),
                          writer.Stored(cell[1]), writer.Stored(cell[2]), writer.Stored(cell[3]),
                          writer.Stored(cell[4]), writer.Stored(cell[5]));
            writer.EndLine();
        }
    });
}

void CCncPositions::LoadAxisMaps() {
    for (int axis = 0; axis < AxisCount(); ++axis) {
        if (g_AxisMap.axisConfigured[axis] == 0) continue;
        m_AxisMapLoaded[axis] = 1;
        bool missing = false;
        bool headerDiffers = false;
        const std::string name = AxisMapFile(axis);
        const bool read = ReadMapFile(name.c_str(), m_AxisMapLoaded[axis], missing, [&](UserDataReader& reader) {
            if (reader.KeyIs("UNIT=")) {
                reader.ReadUnit();
            } else if (reader.KeyIs("HEADER=")) {
                reader.SplitLetters("SEM");
                const float fr = reader.Factor();
                headerDiffers = !SamePrinted(reader.LetterNumber('S'), g_AxisMap.start[axis], fr) ||
                                !SamePrinted(reader.LetterNumber('E'), g_AxisMap.end[axis], fr) ||
                                !SamePrinted(reader.LetterNumber('M'), g_AxisMap.spacing[axis], fr);
                // Returning false at a differing header stops the reading before the cells that
                // follow it, which were recorded for other positions.
                return !headerDiffers;
            } else if (reader.KeyIs("P=")) {
                reader.SplitLetters("NABCDEF");
                // Zero-filled so that any slots past the six stored ones reach SetCell as 0.
                float cell[app::kMaxAxes] = {};
                for (int slot = 0; slot < kStoredAxisSlots; ++slot) cell[slot] = Length(reader, static_cast<char>('A' + slot));
                g_AxisMap.SetCell(axis, reader.LetterInteger('N'), cell);
            }
            return true;
        });
        // A file that could not be opened is left as it is: its flag is now 0, so SaveAxisMap
        // would return before writing.
        if (!read) continue;
        // A stored spacing of 10 against a setting of 5, for example, leaves the table at 0 and a
        // new file headed with 5. The zeroing must come before the save, or old cells would be
        // written under the new header. A missing file skips the zeroing, and the table is saved
        // as it stands.
        if (headerDiffers) ZeroAxisTable(axis);
        if (missing || headerDiffers) SaveAxisMap(axis);
    }
}

void CCncPositions::SaveSurfaceMap() {
    const MapArea& area = g_SurfaceMap.area;
    if (area.configured == 0 || m_SurfaceMapLoaded == 0) return;
    Save(kSurfaceMapFile, [&](UserDataWriter& writer) {
        writer.Header(g_MachineUnit);
        writer.Append("HEADER=A%d B%d C%d X%.4f Y%.4f W%.4f H%.4f M%.4f I%.4f", area.axisA, area.axisB, area.axisC,
                      writer.Stored(area.x), writer.Stored(area.y), writer.Stored(area.w), writer.Stored(area.h),
                      writer.Stored(area.m), writer.Stored(area.i));
        writer.EndLine();
        // Both bounds are inclusive: countA 2 and countB 1 give 3 x 2 = 6 cell lines, with X
        // running fastest.
        for (int j = 0; j <= area.countB; ++j) {
            for (int i = 0; i <= area.countA; ++i) {
                writer.Append("P=X%d Y%d A%.4f", i, j, writer.Stored(g_SurfaceMap.GetCell(i, j)));
                writer.EndLine();
            }
        }
    });
}

void CCncPositions::LoadSurfaceMap() {
    if (g_SurfaceMap.area.configured == 0) return;
    m_SurfaceMapLoaded = 1;
    bool missing = false;
    bool headerDiffers = false;
    const bool read = ReadMapFile(kSurfaceMapFile, m_SurfaceMapLoaded, missing, [&](UserDataReader& reader) {
        if (reader.KeyIs("UNIT=")) {
            reader.ReadUnit();
        } else if (reader.KeyIs("HEADER=")) {
            reader.SplitLetters("ABCXYWHMI");
            headerDiffers = !SameAreaLengths(reader, g_SurfaceMap.area, "XYWHMI");
            return !headerDiffers;
        } else if (reader.KeyIs("P=")) {
            reader.SplitLetters("XYA");
            g_SurfaceMap.SetCell(reader.LetterInteger('X'), reader.LetterInteger('Y'), Length(reader, 'A'));
        }
        return true;
    });
    if (!read) return;
    if (headerDiffers) g_SurfaceMap.heights.assign(g_SurfaceMap.heights.size(), 0.0f);
    if (missing || headerDiffers) SaveSurfaceMap();
}

void CCncPositions::LoadGridMap() {
    if (g_GridMap.area.configured == 0) return;
    m_GridMapLoaded = 1;
    bool missing = false;
    // The result is not needed, as nothing follows: a missing, unreadable or differing file brings
    // in no further cells, and no file is written.
    ReadMapFile(kGridMapFile, m_GridMapLoaded, missing, [](UserDataReader& reader) {
        if (reader.KeyIs("UNIT=")) {
            reader.ReadUnit();
        } else if (reader.KeyIs("HEADER=")) {
            reader.SplitLetters("ABCXYZWHVM");
            return SameAreaLengths(reader, g_GridMap.area, "XYZWHVM");
        } else if (reader.KeyIs("U=")) {
            reader.SplitLetters("XABC");
            const float values[3] = {Length(reader, 'A'), Length(reader, 'B'), Length(reader, 'C')};
            g_GridMap.SetEdgeCell(reader.LetterInteger('X'), values);
        } else if (reader.KeyIs("P=")) {
            reader.SplitLetters("XYABC");
            const float values[3] = {Length(reader, 'A'), Length(reader, 'B'), Length(reader, 'C')};
            g_GridMap.SetCell(reader.LetterInteger('X'), reader.LetterInteger('Y'), values);
        }
        return true;
    });
}
