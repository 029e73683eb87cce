// The key table: its 200 entries in their compare order, the short compares, the keys
// accepted without effect, and how a line finds its entry.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "files/settings_file/machine_ini.h"

namespace {

// The keys in compare order, as listed with the file's grammar.
constexpr const char* kKeyOrder =
    "TIMERTYPE= DEMOMODE= PCI48HREG= PCI24HREG= BUFFER= AXISCHAR= DCARD= PASSWORD=\n"
    "AXISCTRL= BOUNDARY= ARC_TOL= AXIS= AUTOSIM= RETRACT= STEPDIV= ADJ_PPS\n"
    "PULSE0= PULSE1= PULSE2= PARAMETRIC= SST= SSTNODE= PORTINIT= PORTOUT=\n"
    "PORTIN= CTRLF1= CTRLF2= CTRLF3= CTRLF4= CTRLF5= CTRLF6= CTRLF7=\n"
    "CTRLF8= NUMKP= ADJTRANS= KBPAENAB= PULSEPERINT= NMODE= ARRAYTYPE= G2MODAL=\n"
    "ARCS= ARCTYPE= ARCFEED= AUTOARCFEED= CMDSTART= CMDEND= BMPSTART= BMPEND=\n"
    "CMDABORT= ERRORABORT= CMDERROR= RESTART= CMDRESTART= CMDRESTARTFEED= CMDRESTARTRAPID= L201=\n"
    "L202= L203.1= UNIT= UNITCONV= BTNOPTIONS= RAPIDJOG= COMCHARS= COMMATODEC=\n"
    "SKIPCHARS= PCI48H= PCI24H= WATCH= TABLE= DRILLBANK= COMDLL= MOBILEDLL=\n"
    "RAPID_LOCK= VGROUP= ATC1= ATC2= G37= G54= G55= G56=\n"
    "G57= G58= G59= G60= G81SET= G81DWELL= G84SET= LOLIM=\n"
    "HILIM= LOBOUND= HIBOUND= POSITIONS= XHC= MPG= MPGDIR= KEYPAD=\n"
    "KEYPADDIR= PUMPCONT= KNIFEMODE= KNIFEANGLE= SAWMODE= SOFTLIM= G28MOVE= G28ALTMOVE=\n"
    "G28COORD= G28CHECK= G28CHECKTOL= ARC_ERR= ARC_MIN= G08= G09= VSCALE=\n"
    "VMATCH= PATH= FILETYPE= DIR= LIB= AUTOMODE= AUTOSET= AUTODIR=\n"
    "AUTOFDIR= AUTODELAYCMD= LOGFILE= LOGDIR= HELPFILE= BITMAPDIR= HOMEDIR= SPINCHAR=\n"
    "SPINDLE= FREQ= PWM= DA= PWMDA= AD= BMPMARGIN= BMPSET=\n"
    "BMPOFFSET= LASER= MAXSTEPV= MAXSTEPVLASER= ACCEL= EDITOR= BMPEDITOR= LASERSCAN=\n"
    "SCAN= FSLOCK= MAXTRANS= MAXPARAM= BACKLASH= OVERRIDE= AXISSPEC= ALTAXISSPEC=\n"
    "AXISLO= AXISHI= ALTAXISLO= ALTAXISHI= EXALTAXISLO= EXALTAXISHI= AXISVEL= AXISADJ=\n"
    "AXISBRAKE= AXISMODE= PRESETDIR= DIRLOW= HOLDDIR= STEPPULSE= CONTDELAY= LIM_CNT=\n"
    "G28_LIM_CNT= LIM_STEP= ESC_STEP= LIM_MODE= LIM_BUF= AUXOUT= AUTOAUX= AUXOUTVEL=\n"
    "AUTOREPEAT= LHC= LHCVEL= LHCDISAB= AUTOGAS= THCLIM= THC= THCDIV=\n"
    "THCVEL= THCDISAB= THCAUTO= THCBTN= TORCHBEVEL= VIRTIN= AUXIN= ENAB=\n"
    "SIGNAL= G28REQ= ANYKEY= CUTCOMP= MAPPING= AXISMAP= SURFACEMAP= GRIDMAP=\n";

// Splits at any run of blanks or line feeds, so the row layout of a key list has no meaning and
// just the order of its words counts. A text without words gives an empty list.
std::vector<std::string> Words(const char* text) {
    std::istringstream in(text);
    std::vector<std::string> words;
    for (std::string word; in >> word;) {
        words.push_back(word);
    }
    return words;
}

TEST(MachineIniKeysTest, TableHoldsThe200KeysInCompareOrder) {
    const std::vector<std::string> expected = Words(kKeyOrder);
    // Both sizes are asserted before the loop, which runs over the table but also indexes the
    // expected list; with a shorter list it would read past the end.
    ASSERT_EQ(expected.size(), 200u);
    const auto keys = MachineIniKeys();
    ASSERT_EQ(keys.size(), 200u);
    for (std::size_t i = 0; i < keys.size(); ++i) {
        // The comparison is by position, so two swapped entries fail even though the same keys are
        // present.
        EXPECT_EQ(keys[i].text, expected[i]) << "entry " << i;
    }
}

TEST(MachineIniKeysTest, CompareLengthsAreTheWholeTextExceptSixEntries) {
    // These lengths decide how much of a line must match. RETRACT= is compared over 4 characters,
    // so RETR is enough, and FILETYPE= over 5, so FILET is. VIRTIN=, RAPID_LOCK= and G28ALTMOVE=
    // leave out just their equals sign. ADJ_PPS has no equals sign, so its 7 is the full text.
    const std::map<std::string, int> shortCompares = {
        {"RETRACT=", 4},     {"FILETYPE=", 5},   {"VIRTIN=", 6},
        {"RAPID_LOCK=", 10}, {"G28ALTMOVE=", 10}, {"ADJ_PPS", 7},
    };
    for (const MachineIniKey& key : MachineIniKeys()) {
        const auto found = shortCompares.find(key.text);
        // Other entries are compared over their full text, equals sign included. UNIT= therefore
        // needs 5 matching characters, which keeps it from taking a UNITCONV= line.
        const int expected = found != shortCompares.end()
                                 ? found->second
                                 : static_cast<int>(std::strlen(key.text));
        EXPECT_EQ(key.compareLength, expected) << key.text;
    }
}

TEST(MachineIniKeysTest, OnlyTheListedKeysAreAcceptedWithoutEffect) {
    const std::vector<std::string> accepted = Words(
        "TIMERTYPE= DEMOMODE= PCI48HREG= PCI24HREG= BUFFER= AXISCHAR= DCARD= PASSWORD= "
        "AXISCTRL= BOUNDARY= ARC_TOL= AXIS= AUTOSIM= RETRACT= STEPDIV= ADJ_PPS PULSE0= "
        "PULSE1= PULSE2= PARAMETRIC= SST= SSTNODE= PORTINIT= PORTOUT= PORTIN=");
    // These 25 words are also the first 25 of kKeyOrder, so a key that gains a real handler has to
    // leave this list but keeps its place in that one.
    ASSERT_EQ(accepted.size(), 25u);
    const std::set<std::string> acceptedSet(accepted.begin(), accepted.end());
    for (const MachineIniKey& key : MachineIniKeys()) {
        // Comparing the two truth values checks both directions: a listed key with another handler
        // fails, and so does an unlisted key that is merely accepted.
        EXPECT_EQ(key.handler == &AcceptMachineIniKey, acceptedSet.count(key.text) == 1)
            << key.text;
        // UNIT= is the one entry with this flag; the reader then takes it just from the first key
        // line of a file.
        EXPECT_EQ(key.firstKeyLineOnly, std::strcmp(key.text, "UNIT=") == 0) << key.text;
    }
}

TEST(MachineIniKeysTest, EveryKeyFindsItsOwnEntry) {
    for (const MachineIniKey& key : MachineIniKeys()) {
        const std::string text = key.text;
        // Most texts end in the equals sign and need just a value, as in UNIT=1. ADJ_PPS brings
        // none, so its line becomes ADJ_PPS=1.
        const std::string line = text + (text.back() == '=' ? "1" : "=1");
        const MachineIniKey* found = FindMachineIniKey(line.c_str(), MachineIniKeys());
        // The lookup gives null when nothing matches, so the assertion has to stop the test before
        // found is dereferenced. The text check after it catches a key whose line is taken by
        // another entry with a compared prefix that also fits.
        ASSERT_NE(found, nullptr) << line;
        EXPECT_STREQ(found->text, key.text);
    }
}

// RETRY=5 finds RETRACT= because their first four characters agree; what follows is not looked at.
// BUFFER finds nothing, since its entry also compares the equals sign, and UNIT =MM fails because
// a blank stands where that sign must be.
TEST(MachineIniKeysTest, LinesFindEntriesByTheirComparedPrefix) {
    struct Case {
        const char* line;
        const char* entry;  // null: no entry
    } cases[] = {
        {"RETRY=5", "RETRACT="},
        {"RETR", "RETRACT="},
        {"RAPID_LOCKX=1", "RAPID_LOCK="},
        {"FILETYPES=*.NC", "FILETYPE="},
        {"VIRTIN5=1", "VIRTIN="},
        {"G28ALTMOVE2=1", "G28ALTMOVE="},
        {"ADJ_PPS_X=1", "ADJ_PPS"},
        {"UNITCONV=1", "UNITCONV="},
        {"G28CHECKTOL=1", "G28CHECKTOL="},
        {"THCLIM=1", "THCLIM="},
        {"UNIT =MM", nullptr},
        {"BUFFER", nullptr},
        {"FOO=1", nullptr},
        {"=5", nullptr},
        {"buffer=300", nullptr},  // the reader upper-cases before it looks
    };
    for (const Case& c : cases) {
        const MachineIniKey* found = FindMachineIniKey(c.line, MachineIniKeys());
        // A case without an entry needs its own branch, because there is no found->text to
        // compare.
        if (c.entry == nullptr) {
            EXPECT_EQ(found, nullptr) << c.line;
        } else {
            ASSERT_NE(found, nullptr) << c.line;
            EXPECT_STREQ(found->text, c.entry) << c.line;
        }
    }
}

}  // namespace
