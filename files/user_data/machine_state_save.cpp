// Writing CNC.POS: every line of the machine state in its fixed order.
#include <algorithm>

#include "data/settings/button_overrides.h"
#include "data/settings/current_tools.h"
#include "data/settings/delayed_command_marks.h"
#include "files/user_data/machine_state_lines.h"
#include "data/settings/settings_digitize.h"
#include "data/settings/settings_laser.h"
#include "data/settings/settings_outputs.h"
#include "data/settings/settings_runtime.h"
#include "data/settings/settings_tools.h"
#include "data/settings/units.h"
#include "data/state/tool_sensing.h"
#include "data/state/counters.h"
#include "data/state/point_tables.h"
#include "data/state/registers.h"
#include "data/state/axis_positions.h"
#include "import/bitmap_engrave.h"
#include "data/shared/controller_access.h"
#include "data/shared/shared_fields.h"
#include "motion/state.h"

namespace {

constexpr int kQuadLetters = 6;

// `key` and "%c%f" for every configured axis; value of axis a is first[a * stride].
void WriteAxisLine(UserDataWriter& writer, const char* key, const float* first, int stride) {
    writer.Append("%s", key);
    const std::string letters = ConfiguredAxisLetters();
    for (size_t axis = 0; axis < letters.size(); ++axis) {
        const int a = static_cast<int>(axis);
        writer.Append("%c%f", letters[axis], writer.Stored(first[a * stride], IsRotaryAxis(a)));
    }
    writer.EndLine();
}

// `key` and "%c%d" for every configured axis.
template <class Value>
void WriteAxisIntegers(UserDataWriter& writer, const char* key, Value value) {
    writer.Append("%s", key);
    const std::string letters = ConfiguredAxisLetters();
    for (size_t axis = 0; axis < letters.size(); ++axis) {
        writer.Append("%c%d", letters[axis], static_cast<int>(value(static_cast<int>(axis))));
    }
    writer.EndLine();
}

void WriteAxes(UserDataWriter& writer) {
    WriteAxisLine(writer, "POS=", g_AxisPosition, 1);
    writer.Append("QUADS=");
    for (int k = 0; k < kQuadLetters; ++k) {
        const int value = g_SharedMemory != nullptr ? Load(g_SharedMemory, shm::QuadValues, k) : 0;
        writer.Append("%c%i", 'A' + k, value);
    }
    writer.EndLine();
    WriteAxisIntegers(writer, "BACKLASH=", [](int axis) {
        return LockedLoad(g_SharedMemory, shm::BacklashState, axis);
    });
    for (const AxisOffsetLine& line : WorkOffsetLines()) {
        WriteAxisLine(writer, line.key, line.first, line.stride);
    }
    writer.Append("WRKMODE=%d", g_WorkMode);
    writer.EndLine();
    for (const AxisOffsetLine& line : LocalOffsetLines()) {
        WriteAxisLine(writer, line.key, line.first, line.stride);
    }
}

void WriteModesAndTools(UserDataWriter& writer) {
    const float f = writer.Factor();
    writer.Append("NMODE=%i", g_DistanceMode);
    writer.EndLine();
    writer.Append("ATC1=T%i", g_CurrentTool[0]);
    writer.EndLine();
    writer.Append("ATC2=T%i", g_CurrentTool[1]);
    writer.EndLine();
    writer.Append("MAXSPIN=S%i", g_ToolSpeedLimit);
    writer.EndLine();
    writer.Append("DEFBMPCOM=%i", g_BitmapEngrave.GetDirection());
    writer.EndLine();
    writer.Append("DEFBMPCOLOR=%i", g_BitmapEngrave.GetInvert());
    writer.EndLine();
    writer.Append("G37=A%f B%f", g_ToolSenseValues[0] * f, g_ToolSenseValues[1] * f);
    writer.EndLine();
    WriteAxisIntegers(writer, "G28REQ=", [](int axis) { return g_HomingPending[axis]; });
    WriteAxisIntegers(writer, "G28CHECKPOS=", [](int axis) { return g_HomeStepOffset[axis]; });
    writer.Append("M37.5=H%f Z%f", g_ToolSenseResult[0] * f, g_ToolSenseResult[1] * f);
    writer.EndLine();
    const int delayed = std::clamp(g_DelayedCommandCount, 0, app::kDelayedCommandSlots);
    for (int i = 0; i < delayed; ++i) {
        writer.Append("AUTODLYCMD=N%d T%d", i, g_DelayedCommandMarks[i]);
        writer.EndLine();
    }
    writer.Append("AUTORUN=%i", g_AutoRun);
    writer.EndLine();
    writer.Append("AUTOREPEAT=%i", g_AutoRepeat);
    writer.EndLine();
    writer.Append("AUTOVIEW=%i", g_AutoView);
    writer.EndLine();
}

void WriteDigitizing(UserDataWriter& writer) {
    writer.LetterLine("AUTODIG=", AutoDigitizeFields(), " ");
    writer.Append("AUTODIGFILE=N\"");
    writer.AppendText(g_AutoDigitizeFile);
    writer.Append("\" S%d", g_AutoDigitizeSettings.tileCount);
    writer.EndLine();
    writer.Append("MANDIGTYPE=%d", g_ManualDigitizeType);
    writer.EndLine();
    writer.TextLine("MANDIGFILE=", g_ManualDigitizeFile);
    writer.TextLine("MANDIGPATH=", g_ManualDigitizeFolder);
    writer.LetterLine("LASERSCAN=", LaserScanFields(), "");
    writer.TextLine("LASERSCANFILE=", g_LaserScanFile);
    writer.TextLine("LASERSCANDATFILE=", g_LaserScanDataFile);
    writer.Append("PROBEOFFSET=%f", g_ProbeOffset * writer.Factor());
    writer.EndLine();
}

void WriteScreen(UserDataWriter& writer) {
    const int overrides = std::clamp(g_ButtonOverrideCount, 0, app::kButtonOverrideCount);
    for (int i = 0; i < overrides; ++i) {
        const ButtonOverride& entry = g_ButtonOverrides[i];
        if (entry.label == entry.layoutLabel && entry.command == entry.layoutCommand) {
            continue;
        }
        writer.Append("BTNOVERRIDE=N%dL\"", entry.number);
        writer.AppendText(entry.label);
        writer.Append("\"C\"");
        writer.AppendText(entry.command);
        writer.Append("\"");
        writer.EndLine();
    }
    writer.Append("VIRTUALINPUTS=A%d B%d", g_VirtualInputs[0], g_VirtualInputs[1]);
    writer.EndLine();
    writer.Append("TOOLBARHIDE=%d", g_ToolbarHidden);
    writer.EndLine();
    writer.Append("TOOLBARSIZE=%d", g_ToolbarSize);
    writer.EndLine();
    writer.TextLine("LDIR=", g_WorkFolder);
}

void WritePointTable(UserDataWriter& writer, char key, const PointTableEntry* table) {
    for (int i = 0; i < machine::kPointTableEntries; ++i) {
        writer.Append("%c%i=", key, i);
        for (int slot = 0; slot < machine::kPointTableSlots; ++slot) {
            writer.Append("%c%f", 'A' + slot, table[i].value[slot] * writer.Factor());
        }
        writer.EndLine();
    }
}

void WriteRegistersAndTables(UserDataWriter& writer) {
    for (int i = 0; i < machine::kRegisterCount; ++i) {
        writer.Append("H%i=%f", i, g_Registers[i] * writer.Factor());
        writer.EndLine();
    }
    WritePointTable(writer, 'P', g_PointTableP);
    WritePointTable(writer, 'L', g_PointTableL);
    WritePointTable(writer, 'W', g_PointTableW);
    for (int i = 0; i < machine::kCounterCount; ++i) {
        writer.Append("CTR%d=%d", i, g_Counters[i]);
        writer.EndLine();
    }
}

}  // namespace

void WriteMachineState(UserDataWriter& writer) {
    writer.Append("%s", app::kUserDataHeader);
    writer.EndLine();
    writer.Append("VERSION=%s", app::kMachineStateVersion);
    writer.EndLine();
    writer.Append("UNIT=%s", UnitWord(g_MachineUnit));
    writer.EndLine();
    writer.Append("LASTUNIT=%s", UnitWord(g_CurrentUnit));
    writer.EndLine();
    writer.Append("SIMUNIT=%s", UnitWord(g_SimulationUnit));
    writer.EndLine();
    WriteAxes(writer);
    WriteModesAndTools(writer);
    WriteDigitizing(writer);
    WriteScreen(writer);
    WriteRegistersAndTables(writer);
    writer.Append("%s", app::kMachineStateEnd);
    writer.EndLine();
}
