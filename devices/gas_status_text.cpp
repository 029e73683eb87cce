// The gas console panel's texts.
#include "devices/gas_status_text.h"

#include <iterator>

#include "devices/gas_frames.h"

namespace {

// Turns a console state number into panel text, with one lookup for each dialect that has a panel.
// Dialect 1 searches number and text pairs, because its numbers have gaps; dialect 3 uses the
// number as an index into its table. Numbers without a text still give a visible answer in both.
struct StatusText {
    int status;
    const char* text;
};

constexpr StatusText kXdStates[] = {
    {-1, "NoResp."},      {0, "Idle"},         {2, "Purge"},          {3, "Idle2"},        {4, "Preflow"},
    {5, "PilotArc"},      {6, "Transfer"},     {7, "RampUp"},         {8, "SteadyState"},  {9, "RampDown"},
    {10, "F.RampDown"},   {11, "AutoOff"},     {12, "TestCutflow"},   {13, "ShutDown"},    {14, "Idle 2"},
    {15, "Reset"},        {16, "Maintenance"}, {20, "TestPreflow"},   {22, "ManPumpCtrl"}, {23, "InletLeakChk"},
    {24, "SysLeakChk"},   {25, "BurketChk"},
};
constexpr char kXdOther[] = "Unknown";

// The position is the state number, so the RESERVED entries must stay to keep later ones in place:
// STEADYSTATE is 12.
constexpr const char* kXprStates[] = {
    "STANDBY",    "POWERUP",   "INITCHECK", "PURGE/PUMP",  "INERTPURGE",  "WAITSTART",
    "RESERVED",   "PREFLOWCHG", "IGNITE",   "PILOTARC",    "RESERVED",    "RAMPUP",
    "STEADYSTATE", "RAMPDOWN", "ENDCYCLE",  "SHUTDOWN",    "TESTPREFLOW", "TESTCUTFLOW",
    "TESTPIERCE", "ALTRAMPDOWN", "MANLEAKTEST", "H2OPURGE", "AUTOLEAKCHK",
};
constexpr char kXprNoResponse[] = "UNKNOWN";

}  // namespace

const char* GasPanelTitle(int dialect) {
    switch (dialect) {
        case devices::kGasDialectXd: return "XD Status:";
        case devices::kGasDialectXpr: return "XPR Status:";
        default: return "";
    }
}

std::string GasStatusText(int dialect, int status) {
    if (dialect == devices::kGasDialectXd) {
        for (const StatusText& entry : kXdStates) {
            if (entry.status == status) return entry.text;
        }
        return kXdOther;
    }
    if (dialect == devices::kGasDialectXpr) {
        // Negatives must leave before the indexing below. The last index is 22, so 23 comes back
        // as "23".
        if (status < 0) return kXprNoResponse;
        if (status < static_cast<int>(std::size(kXprStates))) return kXprStates[status];
        return std::to_string(status);
    }
    return {};
}
