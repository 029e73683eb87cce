// L1, L1.1, L1.2 and L3.3: the registers R0 to R29.
#include "machine/register_commands.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "data/settings/current_tools.h"
#include "data/settings/settings.h"
#include "data/state/point_tables.h"
#include "data/state/registers.h"
#include "data/state/run_state.h"
#include "interp/command_values.h"
#include "interp/state.h"
#include "machine/program_folder_files.h"
#include "platform/c_numbers.h"
#include "platform/files.h"

namespace {

// Sets, saves and loads the registers and measures a distance into one of them. ParseOrExecute or
// the parse branch leaves the line's values in g_CommandValues, in the order of the letter string,
// and the execute stage reads them from there. While a preview runs the execute stages return
// early, so registers and files keep their contents.
bool Previewing() { return g_PreviewMode.load() != 0; }

// The whole part of a register or entry number, or -1 when it is not 0-29.
int TableIndex(float value, int size) {
    // The cast drops the fraction, so 29.9 gives 29 and -0.5 gives 0, while 30 is refused for a
    // table of 30. The negated comparison also turns NaN away before the cast.
    if (!Given(value) || !(value > -1.0f) || value >= static_cast<float>(size)) return -1;
    return static_cast<int>(value);
}

// The register file of the changer N names: 0 or 1, anything else 0.
std::string RegisterFileName() {
    // With N1 and tool 5 in changer 1 the name is HREG_1_5.POS.
    const float n = g_CommandValues[0];
    const int changer = n == 1.0f ? 1 : 0;
    char name[64];
    std::snprintf(name, sizeof name, "HREG_%d_%d.POS", changer, g_CurrentTool[changer]);
    return name;
}

}  // namespace

void CmdL1(char* text) {
    if (!ParseOrExecute(text, "NV") || Previewing()) return;
    const int n = TableIndex(g_CommandValues[0], machine::kRegisterCount);
    if (n < 0 || !Given(g_CommandValues[1])) return;
    g_Registers[n] = g_CommandValues[1];
}

void CmdL1_1(char* text) {
    if (!ParseOrExecute(text, "N") || Previewing()) return;
    std::string lines;
    // The line's place in the file is the register's number, which L1.2 relies on; 1.23456 is
    // stored as 1.2346.
    for (const float value : g_Registers) AppendFormatted(lines, "%.4f\n", value);
    // Registers the job believes saved must not vanish quietly.
    if (!WriteProgramFolderFile(RegisterFileName().c_str(), lines)) g_LineError = interp::kErrorCouldNotOpenFile;
}

void CmdL1_2(char* text) {
    if (!ParseOrExecute(text, "N") || Previewing()) return;
    const std::string path = platform::JoinPath(g_ProgramFolder, RegisterFileName());
    std::FILE* file = OpenFileShared(path.c_str(), "r");
    // Without a file the registers keep their values and no error is raised.
    if (file == nullptr) return;
    std::string line;
    for (float& value : g_Registers) {
        // A file of 12 lines changes R0 to R11 and leaves the rest alone.
        if (!platform::ReadLine(file, line)) break;
        value = platform::ReadCFloat(line.c_str());
    }
    CloseFileShared(file);
}

void CmdL3_3(char* text) {
    if (text != nullptr) {
        ParseOrExecute(text, "ABH");
        if (g_LineError != 0) return;
        for (int slot = 0; slot < 3; ++slot) {
            if (!Given(g_CommandValues[slot])) g_LineError = interp::kErrorParameterNotSpecified;
        }
        return;
    }
    if (Previewing()) return;
    const int a = TableIndex(g_CommandValues[0], machine::kPointTableEntries);
    const int b = TableIndex(g_CommandValues[1], machine::kPointTableEntries);
    const int h = TableIndex(g_CommandValues[2], machine::kRegisterCount);
    if (a < 0 || b < 0 || h < 0) return;
    const float* p = g_PointTableP[a].value;
    const float* q = g_PointTableP[b].value;
    // Points (1, 2) and (4, 6) differ by 3 and 4, which gives 5.
    g_Registers[h] = std::hypot(q[0] - p[0], q[1] - p[1]);
}
