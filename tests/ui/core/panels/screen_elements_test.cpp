// The checks of the screen element and input-lamp records, and the kinds of type words.
#include <gtest/gtest.h>

#include "ui/core/panels/screen_elements.h"

namespace uicore {
namespace {

// Checks which screen element and input lamp records are accepted, and how a type word leads to a
// drawing mode or a menu command. The tests fill records by hand and call IsValid, which looks at
// type, number, state and geometry together. For sliders it can also take a table of the slots
// already built. The last test goes from the type word through ClassifyElement to DrawingModeOf.
TEST(ScreenElements, IsValidTable) {
    struct Case {
        const char* type;
        int number;
        int state;
        bool valid;
    };
    // Type words match in either case. The rows sit mostly on the edges of a range, such as
    // STATEBTN 10 and 11 or RAPIDMODE 5 and 6. USERBTN takes even number -5 and state 9. An EX
    // ending is accepted on several kinds, but SLIDECONTROLEX and FRAMEEX are refused, as are an
    // unknown word and an empty one.
    const Case cases[] = {
        {"auxout", 1, 0, true},       {"AUXOUT", 0, 1, true},       {"AUXOUT", 129, 0, false},
        {"AUXOUTEX", 5, 2, false},    {"STATEBTN", 10, 0, true},    {"STATEBTN", 11, 0, false},
        {"JOGMODE", 8, 1, true},      {"JOGMODEEX", 0, 0, false},   {"RAPIDMODE", 5, 0, true},
        {"RAPIDMODE", 6, 0, false},   {"VIRTINBTN", 64, 0, true},   {"VIRTINBTN", 0, 0, false},
        {"MENUBTN", 0, 0, false},     {"MENUBTN", 15, 0, false},    {"MENUBTNEX", 14, 0, true},
        {"SLIDECONTROL", 4, 0, true}, {"SLIDECONTROL", 5, 0, false}, {"AXISCONTROL", 7, 1, true},
        {"AXISCONTROL", 1, 2, false}, {"AXISCONTROL", 8, 0, false}, {"AXISLABEL", 7, 0, true},
        {"AXISLABEL", 8, 0, false},   {"FRAME", 1, 0, true},        {"FRAME", 2, 0, false},
        {"USERBTN", -5, 9, true},     {"SHELLCMDBTNEX", 0, 0, true}, {"KEYPADOUT", 99, 0, true},
        {"JOBCMD", 11, 0, true},      {"JOBCMD", 12, 0, false},     {"RPTCMD", 6, 100, true},
        {"RPTCMD", 7, 0, false},      {"BUTTON", 1, 0, false},      {"SLIDECONTROLEX", 1, 0, false},
        {"FRAMEEX", 1, 0, false},     {"", 0, 0, false},
    };
    for (const Case& c : cases) {
        ButtonInfo info;
        info.type = c.type;
        info.number = c.number;
        info.state = c.state;
        // A positive size keeps the geometry check out of the result, so type, number and state
        // decide.
        info.width = info.height = 10;
        EXPECT_EQ(info.IsValid(), c.valid) << c.type << " " << c.number << " " << c.state;
    }
}

TEST(ScreenElements, NegativeGeometryAndBuiltSlidersAreRefused) {
    ButtonInfo info;
    info.type = "USERBTN";
    // Each field is made negative alone and set back to 0 before the next, so every refusal comes
    // from that one field.
    for (int* field : {&info.x, &info.y, &info.width, &info.height}) {
        *field = -1;
        EXPECT_FALSE(info.IsValid());
        *field = 0;
    }
    // Zero is allowed for all four fields, width and height included.
    EXPECT_TRUE(info.IsValid());
    ButtonInfo slider;
    slider.type = "SLIDECONTROL";
    slider.number = 2;
    // The slider number is the index: number 2 finds its slot taken and is refused, number 3 finds
    // a free one.
    bool built[kSliderSlots] = {false, false, true, false, false};
    EXPECT_FALSE(slider.IsValid(built));
    slider.number = 3;
    EXPECT_TRUE(slider.IsValid(built));
}

TEST(ScreenElements, InputLampChecks) {
    struct Case {
        int reserved, input, scheme, width;
        bool valid;
    };
    // Inputs 1 and 64 and schemes 1 and 6 are the accepted ends; 0, 65 and 7 lie just outside. The
    // third row differs from the first by its reserved field alone. Width 0 passes and -1 does
    // not.
    const Case cases[] = {
        {0, 1, 1, 10, true}, {0, 64, 6, 0, true}, {1, 1, 1, 10, false}, {0, 65, 1, 10, false},
        {0, 0, 1, 10, false}, {0, 1, 0, 10, false}, {0, 1, 7, 10, false}, {0, 1, 1, -1, false},
    };
    for (const Case& c : cases) {
        VirtualInInfo lamp;
        lamp.reserved = c.reserved;
        lamp.input = c.input;
        lamp.colourScheme = c.scheme;
        lamp.width = c.width;
        EXPECT_EQ(lamp.IsValid(), c.valid) << c.reserved << " " << c.input << " " << c.scheme;
    }
}

TEST(ScreenElements, KindsModesAndCommands) {
    EXPECT_EQ(DrawingModeOf(ClassifyElement("AuxOut")), kDrawLamp);
    EXPECT_EQ(DrawingModeOf(ClassifyElement("JOGMODEEX")), kDrawLamp);
    EXPECT_EQ(DrawingModeOf(ClassifyElement("USERBTNEX")), kDrawPressedImage);
    EXPECT_EQ(DrawingModeOf(ClassifyElement("JOBCMD")), kDrawPlain);
    EXPECT_EQ(MenuButtonCommand(14), 32777);
    // A number past the last menu button gives 0 in place of a command.
    EXPECT_EQ(MenuButtonCommand(15), 0);
    EXPECT_EQ(JobCommandButtonCommand(5), 32772);
    EXPECT_EQ(RepeatButtonCommand(1), 32830);
}

}  // namespace
}  // namespace uicore
