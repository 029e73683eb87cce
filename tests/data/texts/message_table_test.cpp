// Independent check of the built-in message table: every entry's text and colour.
#include <array>
#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "data/texts/app_object.h"
#include "data/texts/messages.h"

namespace {

// Fills an app object of its own with LoadDefaultMessages and compares all 1000 table entries with
// a second, hand-kept list of texts and blue numbers. A number missing from the text list must
// read as unknown, and one missing from the blue list must be red. A second test checks the two
// lists against each other, because an error in them would shift what the first test expects.
// Neither test uses the shared app object, so messages loaded elsewhere have no influence here.
constexpr const char* kUnknown = "Error - Unknown";
// Colours keep red in the lowest byte and blue in the third, so 255 is pure red and 0xFF0000 pure
// blue.
constexpr int32_t kTableRed = 255;
constexpr int32_t kTableBlue = 0xFF0000;

// Texts copied from the message list, trailing blanks and spellings as written there.
const std::map<int, std::string> kListedTexts = {
    {1, "File Not Found - "},
    {2, "Error - Line Too Long"},
    {3, "Error - Syntax - Command or File Not Found"},
    {4, "Error - Arc Radius"},
    {5, "Error - Unsupported G Code"},
    {6, "Error - Unsupported L Code"},
    {7, "Error - Unsupported M Code"},
    {8, "Error - Soft Limit Exceeded"},
    {9, "Error - Multiple Commands"},
    {11, "Error - Acceleration Out of Bounds"},
    {12, "Error - Arc Too Small"},
    {13, "Error - Unknown"},
    {14, "Error - Cutter Comp. Helical Arcs Not Supported"},
    {15, "Error - Illegal Value"},
    {16, "Error - Unknown Position Specified"},
    {17, "Error - Subprogram Nesting Too Deep"},
    {18, "Error - L10 in Subprogram"},
    {19, "Error - Unknown"},
    {20, "Error - Multi Axis Helical Not Supported"},
    {21, "Error - Boundary Exceeded"},
    {22, "Error - Auto Rotation XYZ Not Supported"},
    {23, "Error - Parameter Not Specified"},
    {24, "Error - Not a BMP File"},
    {25, "Error - Unknown"},
    {26, "Error - BMP File Invalid Header"},
    {27, "Error - Memory Error"},
    {29, "Error - Invalid L10 Command"},
    {30, "Error - Invalid P1 Command"},
    {31, "Error - Command Not Implemented"},
    {32, "Error - Tool Changer Not Enabled"},
    {33, "Error - Parameter Out Of Range"},
    {34, "Error - Device Not Enabled"},
    {35, "Error - Could Not Open File"},
    {38, "Error - Soft Limits Not Enabled"},
    {39, "Error - Tangential Knife Not Enabled"},
    {41, "Error - Digitizer Probe Not Enabled"},
    {43, "Error - Arcs Disabled When X or Y Scaled"},
    {44, "Error - Rotating Saw Not Enabled"},
    {45, "Error - D/A Not Enabled"},
    {46, "Error - Macro Expansion Error"},
    {47, "Error - Auto-AuxOut Not Enabled"},
    {48, "Error - Depth Must Be Lower Than Retract"},
    {49, "Error - Unknown"},
    {50, "Error - Unknown"},
    {51, "Error - Cutter Comp. Buffer Full"},
    {52, "Error - Cutter Comp. Intersection Error"},
    {53, "Error - Axis Not Mapped"},
    {54, "Error - Axis Mapping Not Enabled"},
    {55, "Error - Laser Probe Not Ready"},
    {56, "Error - Laser Probe Not Enabled"},
    {57, "Error - Laser Probe Error"},
    {58, "Error - L82.1 Not Set"},
    {59, "Error - Probe Error"},
    {60, "Error - G28 Required for "},
    {61, "Error - Probe Radius Compensation Failed."},
    {62, "Error - Could Not Close File."},
    {63, "Error - Multiple Axis Specified."},
    {64, "Aborted - Aborted By Command"},
    {65, "Error - Axis Mapping in Progress"},
    {66, "Error - No Axis Mapping in Progress"},
    {67, "Error - A/D Not Enabled"},
    {68, "Error - Arcs Disabled"},
    {69, "Error - Laser Scanner Not Enabled"},
    {70, "Error - Laser Scanner Initilization Failed"},
    {71, "Error - Laser Scanner Memory Buffer Failed"},
    {72, "Error - Laser Scanner Insufficient Encoder Counts"},
    {73, "Error - Laser Scanner Communication Failed"},
    {74, "Error - F Required for Inverse Time-Feed Mode"},
    {75, "Error - Arcs Disabled During Inverse Time-Feed Mode"},
    {76, "Error - Cutter Comp. Axis Maps Not Supported"},
    {77, "Error - Surface Mapping Not Enabled"},
    {78, "Error - Grid Mapping Not Enabled"},
    {500, "Errors Reading "},
    {501, "Laser Not Supported in Quad Mode"},
    {502, "6th Axis is Enabled/Laser is Disabled"},
    {503, "Axis is Enabled/Laser Scanner is Disabled"},
    {504, "Number of Axis Specified Exceeds Maximum"},
    {505, "At Least Two Axis Required/Digitizing Disabled"},
    {506, "Maximum velocity decreased for "},
    {507, "Can't Load PCI 48H Card/using PCI DIO 24H Card"},
    {508, "Can't Find PCI DIO 48H Card"},
    {509, "Error in PCI DIO 48H Setup"},
    {510, "Can't Load PCI 24H Card/using PCI DIO 48H Card"},
    {511, "Can't Find PCI DIO 24H Card"},
    {512, "Error in PCI DIO 24H Setup"},
    {516, "A/D Device Initialization Failed"},
    {517, "Laser Probe Initialization Failed"},
    {518, "Device Initialization Failed"},
    {519, "Simulating - "},
    {520, "Viewing - "},
    {521, "Simulation Completed"},
    {522, "Error During Simulation"},
    {523, "Finished: "},
    {524, "Elapsed Time: "},
    {525, "File Has Been Restarted"},
    {526, "Restart Passed End of File"},
    {527, "Aborted - "},
    {528, "Aborted - Limit Switch Low "},
    {529, "Aborted - Limit Switch High "},
    {530, "Aborted - Limit Switch "},
    {531, "Aborted - Digitizer Probe"},
    {532, "Aborted - Aborted By User"},
    {533, "Aborted - Soft Limit Low "},
    {534, "Aborted - Soft Limit High "},
    {535, "Aborted - Boundary Low "},
    {536, "Aborted - Boundary High "},
    {537, "Line - "},
    {538, "Could not import DXF file"},
    {539, "Could not import HPGL file"},
    {540, "Laser Scan - Creating Output File"},
    {541, "Laser Scan - Output File Created"},
    {542, "Laser Scan - Error Creating Output File"},
    {543, "Error - Could Not Open Scan Data File"},
    {544, "Creating Probe Scan Output File"},
    {545, "Could Not Create Digitized Data File"},
    {546, "Digitized File Started"},
    {547, "Nothing to Undo"},
    {548, "Undo Successful"},
    {549, "Undo Failed"},
    {550, "No Files Open"},
    {551, "Shape Closed"},
    {552, "File Not Opened"},
    {553, "No Data To Save"},
    {554, "File Saved"},
    {555, "Exited Manual Digitizer"},
    {556, "Error Saving File"},
    {557, "Rapid Move Added"},
    {558, "Must complete arc first"},
    {559, "Feed Move Added"},
    {560, "Invalid Midpoint"},
    {561, "Arc Mid-Point Added"},
    {562, "Invalid End-Point"},
    {563, "Arc End-Point Added"},
    {564, "Exited Manual Digitizer"},
    {565, "Pausing..."},
    {566, "Continuing..."},
    {567, "Pausing Signal On..."},
    {568, "Continuing Signal On..."},
    {569, "Pausing... - "},
    {570, "Continue Disabled Signal On"},
    {571, "D/A Device Initialization Failed"},
    {572, "Minimum of 3 ARCFEED lines required, using Auto Mode"},
    {573, "Push ENTER To Continue..."},
    {574, "Probe Stuck - Clear Probe and Push ENTER"},
    {575, "Running "},
    {576, "Returning To "},
    {577, "Skipping To Line "},
    {578, "Skipped "},
    {579, "Laser Scanner Not Supported in Quad Mode"},
    {581, "Probe Stuck - Attempting to Clear"},
};

// Numbers of the entries shown in blue. A number left out here is expected in red, also when it
// has no text of its own. Colour does not follow from the number range: 540 and 541 are blue,
// while 542, which reports an error, is red. A new blue message needs its number here, its text in
// the list above and both counts in the last test raised.
const std::set<int> kBlueEntries = {
    519, 520, 521, 523, 524, 540, 541, 544, 546, 548, 551,
    554, 555, 557, 559, 561, 563, 564, 565, 566, 567, 568,
    569, 573, 574, 575, 576, 577, 578, 579, 581,
};

// Walks the table by number and not through the list, so the gaps are checked as well: entry 10 is
// not listed and must hold the unknown text in red, just as entry 13 does, which is listed with
// that text.
TEST(MessageTableDefaults, EveryEntryHasItsListedTextOrUnknownAndItsColour) {
    // Fill the table with junk first so an entry the loader forgets cannot pass by luck.
    auto app = std::make_unique<CMorvexApp>();
    for (auto& entry : app->m_MessageTable) {
        // Fills the whole array and leaves no NUL in it, so an entry the loader skips fails the
        // terminator check below. The colour -1 matches neither expected colour.
        std::memset(entry.text, 'x', sizeof entry.text);
        entry.colour = -1;
    }
    // Has to write text, terminator and colour of each entry itself, since nothing usable is left
    // from before.
    LoadDefaultMessages(*app);

    // The bound is the table size the tests rely on; entry 0 is included because it is the
    // fallback text for reports with an unusable number.
    for (int number = 0; number < 1000; ++number) {
        SCOPED_TRACE("entry " + std::to_string(number));
        const MessageTableEntry& entry = app->m_MessageTable[number];
        // Must come before the text is turned into a string: without a NUL inside the array that
        // conversion would read on past its end. The assertion ends the test at the first such
        // entry, while the comparisons below let the loop go on and report each wrong entry.
        ASSERT_NE(std::memchr(entry.text, '\0', sizeof entry.text), nullptr)
            << "text is not NUL-terminated";
        auto listed = kListedTexts.find(number);
        // Both branches must give a std::string, so kUnknown is converted here and the comparison
        // is by content, not by pointer.
        const std::string expected = listed != kListedTexts.end() ? listed->second : kUnknown;
        // Trailing blanks count. Entry 519 ends in a dash and a blank because a file name is put
        // directly behind it, so losing the blank would change the line the user sees.
        EXPECT_EQ(std::string(entry.text), expected);
        // The count in a set is 0 or 1 and serves as the condition: 521 is in the set and must be
        // blue, 522 is not and must be red.
        EXPECT_EQ(entry.colour, kBlueEntries.count(number) ? kTableBlue : kTableRed);
    }
}

// A map or set silently drops a repeated key, so a number typed twice also shows up as a count
// that is too low, not just a forgotten line. The counts have to be changed together with the
// lists.
TEST(MessageTableDefaults, TranscribedListIsComplete) {
    // Guards the transcription itself: 150 listed numbers, and every blue one is listed.
    EXPECT_EQ(kListedTexts.size(), 150u);
    EXPECT_EQ(kBlueEntries.size(), 31u);
    // Without this a mistyped blue number could point into a gap, and the test above would then
    // demand a blue unknown entry. The number is printed on failure because the loop has no trace
    // of its own.
    for (int number : kBlueEntries) {
        EXPECT_EQ(kListedTexts.count(number), 1u) << number;
    }
}

}  // namespace
