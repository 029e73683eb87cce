// The key table of the machine settings file, in the order keys are compared.
//
// The order matters only for the short-compared entries (RETRACT= matches every key
// beginning with RETR, VIRTIN without its '=', ...); no line matches two entries. A key
// whose handler is not written yet holds null and is reported when it appears.
#include <array>
#include <cstddef>
#include <cstring>

#include "files/settings_file/ini_key_handlers.h"
#include "files/settings_file/ini_keys.h"
#include "files/settings_file/machine_ini.h"
#include "motion/speed/corner_command.h"
#include "interp/state.h"

namespace {

// An entry compared over its whole text, '=' included.
template <std::size_t N>
constexpr MachineIniKey Key(const char (&text)[N], MachineIniHandler handler = nullptr) {
    // N counts the terminating zero, so "PWM=" has N = 5 and compares 4 characters. The '=' inside
    // the compared text is what keeps "PWM=" from matching a "PWMDA=" line. "ADJ_PPS" is written
    // without one, so it matches any line that begins with those seven characters.
    return {text, static_cast<int>(N - 1), handler, false};
}

// An entry compared over only its first `length` characters.
constexpr MachineIniKey ShortKey(const char* text, int length,
                                 MachineIniHandler handler = nullptr) {
    // The length is given by hand and decides how loose the match is: 10 on "RAPID_LOCK=" leaves
    // out only the '=', while 5 on "FILETYPE=" accepts any line beginning with FILET. A length of
    // 0 would match every line, and one longer than the text would match only a line equal to the
    // whole text, because the terminating zero would then be compared too.
    return {text, length, handler, false};
}

// An entry that counts only on the file's first key line.
template <std::size_t N>
constexpr MachineIniKey FirstLineKey(const char (&text)[N], MachineIniHandler handler = nullptr) {
    // The flag is only carried in the entry. FindMachineIniKey does not look at it and returns
    // this entry for a matching line anywhere in the file, so the code that calls the search has
    // to apply the restriction.
    return {text, static_cast<int>(N - 1), handler, true};
}

// The array size is fixed by kMachineIniKeyCount, so adding or removing a key means changing that
// constant too. One entry too many does not compile; one too few compiles but leaves an entry with
// null text and length 0, which skips the first-letter test and hands strncmp a null pointer.
// Several keys may share a handler, which can tell them apart through reader.key: IniWorkMode
// reads the number in "G54=" to "G60=" to pick its mode, so those texts must keep their form.
constexpr std::array<MachineIniKey, app::kMachineIniKeyCount> kKeys = {{
    // Accepted with no effect: the first five were taken before the card was opened,
    // the others are kept only so that older files read without complaint.
    Key("TIMERTYPE=", AcceptMachineIniKey),
    Key("DEMOMODE=", AcceptMachineIniKey),
    Key("PCI48HREG=", AcceptMachineIniKey),
    Key("PCI24HREG=", AcceptMachineIniKey),
    Key("BUFFER=", AcceptMachineIniKey),
    Key("AXISCHAR=", AcceptMachineIniKey),
    Key("DCARD=", AcceptMachineIniKey),
    Key("PASSWORD=", AcceptMachineIniKey),
    Key("AXISCTRL=", AcceptMachineIniKey),
    Key("BOUNDARY=", AcceptMachineIniKey),
    Key("ARC_TOL=", AcceptMachineIniKey),
    Key("AXIS=", AcceptMachineIniKey),
    Key("AUTOSIM=", AcceptMachineIniKey),
    ShortKey("RETRACT=", 4, AcceptMachineIniKey),
    Key("STEPDIV=", AcceptMachineIniKey),
    Key("ADJ_PPS", AcceptMachineIniKey),
    Key("PULSE0=", AcceptMachineIniKey),
    Key("PULSE1=", AcceptMachineIniKey),
    Key("PULSE2=", AcceptMachineIniKey),
    Key("PARAMETRIC=", AcceptMachineIniKey),
    Key("SST=", AcceptMachineIniKey),
    Key("SSTNODE=", AcceptMachineIniKey),
    Key("PORTINIT=", AcceptMachineIniKey),
    Key("PORTOUT=", AcceptMachineIniKey),
    Key("PORTIN=", AcceptMachineIniKey),
    // Keys with handlers of their own.
    Key("CTRLF1=", IniCtrlF),
    Key("CTRLF2=", IniCtrlF),
    Key("CTRLF3=", IniCtrlF),
    Key("CTRLF4=", IniCtrlF),
    Key("CTRLF5=", IniCtrlF),
    Key("CTRLF6=", IniCtrlF),
    Key("CTRLF7=", IniCtrlF),
    Key("CTRLF8=", IniCtrlF),
    Key("NUMKP=", IniNumKp),
    Key("ADJTRANS=", IniAdjTrans),
    Key("KBPAENAB=", IniKbPaEnab),
    Key("PULSEPERINT=", IniPulsePerInt),
    Key("NMODE=", IniNMode),
    Key("ARRAYTYPE=", IniArrayType),
    Key("G2MODAL=", IniG2Modal),
    Key("ARCS=", IniArcs),
    Key("ARCTYPE=", IniArcType),
    Key("ARCFEED=", IniArcFeed),
    Key("AUTOARCFEED=", IniAutoArcFeed),
    Key("CMDSTART=", IniCmdStart),
    Key("CMDEND=", IniCmdEnd),
    Key("BMPSTART=", IniBmpStart),
    Key("BMPEND=", IniBmpEnd),
    Key("CMDABORT=", IniCmdAbort),
    Key("ERRORABORT=", IniErrorAbort),
    Key("CMDERROR=", IniCmdError),
    Key("RESTART=", IniRestart),
    Key("CMDRESTART=", IniCmdRestart),
    Key("CMDRESTARTFEED=", IniCmdRestartFeed),
    Key("CMDRESTARTRAPID=", IniCmdRestartRapid),
    Key("L201=", IniL201),
    Key("L202=", IniL202),
    Key("L203.1=", IniL203Text),
    FirstLineKey("UNIT=", IniUnit),
    Key("UNITCONV=", IniUnitConv),
    Key("BTNOPTIONS=", IniBtnOptions),
    Key("RAPIDJOG=", IniRapidJog),
    Key("COMCHARS=", IniComChars),
    Key("COMMATODEC=", IniCommaToDec),
    Key("SKIPCHARS=", IniSkipChars),
    Key("PCI48H=", IniPci48H),
    Key("PCI24H=", IniPci24H),
    Key("WATCH=", IniWatch),
    Key("TABLE=", IniTable),
    Key("DRILLBANK=", IniDrillBank),
    Key("COMDLL=", IniComDll),
    Key("MOBILEDLL=", IniMobileDll),
    ShortKey("RAPID_LOCK=", 10, IniRapidLock),
    Key("VGROUP=", IniVGroup),
    Key("ATC1=", IniAtc1),
    Key("ATC2=", IniAtc2),
    Key("G37=", IniG37),
    Key("G54=", IniWorkMode),
    Key("G55=", IniWorkMode),
    Key("G56=", IniWorkMode),
    Key("G57=", IniWorkMode),
    Key("G58=", IniWorkMode),
    Key("G59=", IniWorkMode),
    Key("G60=", IniWorkMode),
    Key("G81SET=", IniG81Set),
    Key("G81DWELL=", IniG81Dwell),
    Key("G84SET=", IniG84Set),
    Key("LOLIM=", IniLoLim),
    Key("HILIM=", IniHiLim),
    Key("LOBOUND=", IniLoBound),
    Key("HIBOUND=", IniHiBound),
    Key("POSITIONS=", IniPositions),
    Key("XHC=", IniXhc),
    Key("MPG=", IniMpg),
    Key("MPGDIR=", IniMpgDir),
    Key("KEYPAD=", IniKeypad),
    Key("KEYPADDIR=", IniKeypadDir),
    Key("PUMPCONT=", IniPumpCont),
    Key("KNIFEMODE=", IniKnifeMode),
    Key("KNIFEANGLE=", IniKnifeAngle),
    Key("SAWMODE=", IniSawMode),
    Key("SOFTLIM=", IniSoftLim),
    Key("G28MOVE=", IniG28Move),
    ShortKey("G28ALTMOVE=", 10, IniG28AltMove),
    Key("G28COORD=", IniG28Coord),
    Key("G28CHECK=", IniG28Check),
    Key("G28CHECKTOL=", IniG28CheckTol),
    Key("ARC_ERR=", IniArcErr),
    Key("ARC_MIN=", IniArcMin),
    Key("G08=", IniG08),
    // The corner-speed command itself reads the value, in its two stages.
    Key("G09=",
        [](MachineIniReader& reader) {
            CmdG09(reader.value);
            // The second call is made only when the first left no error. An error from either one
            // refuses the line.
            if (g_LineError == 0) CmdG09(nullptr);
            if (g_LineError != 0) reader.Refuse();
            // The error flag is global and belongs to the interpreter, so it is cleared once it
            // has been turned into a refusal; otherwise a bad settings line would leave it set for
            // whatever reads it next.
            g_LineError = 0;
        }),
    Key("VSCALE=", IniVScale),
    Key("VMATCH=", IniVMatch),
    Key("PATH=", IniJobFileTypes),
    ShortKey("FILETYPE=", 5, IniJobFileTypes),
    Key("DIR=", IniDir),
    Key("LIB=", IniLib),
    Key("AUTOMODE=", IniAutoMode),
    Key("AUTOSET=", IniAutoSet),
    Key("AUTODIR=", IniAutoDir),
    Key("AUTOFDIR=", IniAutoFDir),
    Key("AUTODELAYCMD=", IniAutoDelayCmd),
    Key("LOGFILE=", IniLogFile),
    Key("LOGDIR=", IniLogDir),
    Key("HELPFILE=", IniHelpFile),
    Key("BITMAPDIR=", IniBitmapDir),
    Key("HOMEDIR=", IniHomeDir),
    Key("SPINCHAR=", IniSpinChar),
    Key("SPINDLE=", IniSpindle),
    Key("FREQ=", IniFreq),
    Key("PWM=", IniPwm),
    Key("DA=", IniDa),
    Key("PWMDA=", IniPwmDa),
    Key("AD=", IniAd),
    Key("BMPMARGIN=", IniBmpMargin),
    Key("BMPSET=", IniBmpSet),
    Key("BMPOFFSET=", IniBmpOffset),
    Key("LASER=", IniLaser),
    Key("MAXSTEPV=", IniMaxStepV),
    Key("MAXSTEPVLASER=", IniMaxStepVLaser),
    Key("ACCEL=", IniAccel),
    Key("EDITOR=", IniEditor),
    Key("BMPEDITOR=", IniBmpEditor),
    Key("LASERSCAN=", IniLaserScan),
    Key("SCAN=", IniScan),
    Key("FSLOCK=", IniFsLock),
    Key("MAXTRANS=", IniMaxTrans),
    Key("MAXPARAM=", IniMaxParam),
    Key("BACKLASH=", IniBacklash),
    Key("OVERRIDE=", IniOverride),
    Key("AXISSPEC=", IniAxisSpec),
    Key("ALTAXISSPEC=", IniAltAxisSpec),
    Key("AXISLO=", IniAxisLo),
    Key("AXISHI=", IniAxisHi),
    Key("ALTAXISLO=", IniAltAxisLo),
    Key("ALTAXISHI=", IniAltAxisHi),
    Key("EXALTAXISLO=", IniExAltAxisLo),
    Key("EXALTAXISHI=", IniExAltAxisHi),
    Key("AXISVEL=", IniAxisVel),
    Key("AXISADJ=", IniAxisAdj),
    Key("AXISBRAKE=", IniAxisBrake),
    Key("AXISMODE=", IniAxisMode),
    Key("PRESETDIR=", IniPresetDir),
    Key("DIRLOW=", IniDirLow),
    Key("HOLDDIR=", IniHoldDir),
    Key("STEPPULSE=", IniStepPulse),
    Key("CONTDELAY=", IniContDelay),
    Key("LIM_CNT=", IniLimCnt),
    Key("G28_LIM_CNT=", IniG28LimCnt),
    Key("LIM_STEP=", IniLimStep),
    Key("ESC_STEP=", IniEscStep),
    Key("LIM_MODE=", IniLimMode),
    Key("LIM_BUF=", IniLimBuf),
    Key("AUXOUT=", IniAuxOut),
    Key("AUTOAUX=", IniAutoAux),
    Key("AUXOUTVEL=", IniAuxOutVel),
    Key("AUTOREPEAT=", IniAutoRepeat),
    Key("LHC=", IniLhc),
    Key("LHCVEL=", IniLhcVel),
    Key("LHCDISAB=", IniLhcDisab),
    Key("AUTOGAS=", IniAutoGas),
    Key("THCLIM=", IniThcLim),
    Key("THC=", IniThc),
    Key("THCDIV=", IniThcDiv),
    Key("THCVEL=", IniThcVel),
    Key("THCDISAB=", IniThcDisab),
    Key("THCAUTO=", IniThcAuto),
    Key("THCBTN=", IniThcBtn),
    Key("TORCHBEVEL=", IniTorchBevel),
    ShortKey("VIRTIN=", 6, IniVirtIn),
    Key("AUXIN=", IniAuxIn),
    Key("ENAB=", IniEnab),
    Key("SIGNAL=", IniSignal),
    Key("G28REQ=", IniG28Req),
    Key("ANYKEY=", IniAnyKey),
    Key("CUTCOMP=", IniCutComp),
    Key("MAPPING=", IniMapping),
    Key("AXISMAP=", IniAxisMap),
    Key("SURFACEMAP=", IniSurfaceMap),
    Key("GRIDMAP=", IniGridMap),
}};

}  // namespace

// The span points at a constant table with static storage, so it and the entry pointers taken from
// it stay valid for the whole run.
std::span<const MachineIniKey> MachineIniKeys() { return kKeys; }

// Walks the table from the top and returns the first match, so a loosely compared entry placed
// above a longer key with the same beginning would hide it. The compare is case-sensitive, and the
// keys are written in upper case. A found entry may still have a null handler, which the caller
// must check before calling it. An empty line matches nothing in the built-in table and gives
// null.
const MachineIniKey* FindMachineIniKey(const char* line, std::span<const MachineIniKey> keys) {
    for (const MachineIniKey& key : keys) {
        // Most keys differ from the line in the first letter; the whole compare runs
        // 200 times on every line of a settings file otherwise.
        if (key.compareLength > 0 && key.text[0] != line[0]) {
            continue;
        }
        // strncmp stops at the end of the shorter string, so a line shorter than the key is not
        // read past its end. For "AXISVEL=100" the entry "AXIS=" fails at its fifth character, '='
        // against 'V', and the search goes on to "AXISVEL=".
        if (std::strncmp(line, key.text, static_cast<std::size_t>(key.compareLength)) == 0) {
            // The pointer refers into the caller's table, so a table passed in by a test must
            // outlive its use.
            return &key;
        }
    }
    return nullptr;
}

// The empty body is enough to accept a line, because a line counts as recognised unless its
// handler calls Refuse. A null handler in the table has the opposite effect: the line is reported.
void AcceptMachineIniKey(MachineIniReader&) {}
