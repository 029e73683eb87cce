// The import dialogs' checks on OK: each field's accepted and refused texts, the order
// they are checked in, and what a refusal sets back.
#include <gtest/gtest.h>

#include "import/import_settings_file.h"
#include "import/import_validation.h"

namespace importtest {
namespace {

import::ImportFormTexts ValidForm() {
    import::ImportFormTexts form;
    // The baseline that must pass as it stands; each test changes only the fields it is about. An
    // angle of 0 is refused once rotation is on, so a test that sets rotationOn has to give an
    // angle as well.
    form.clearance = "1.0000";
    form.cutDepth = "-1.0000";
    form.passes = "1";
    form.feedXY = "100";
    form.feedZ = "40";
    form.scalePercent = "100";
    form.rotationAngle = "0.00";
    form.autoPosition1 = "0.0000";
    form.autoPosition2 = "0.0000";
    return form;
}

TEST(ImportValidationTest, EachFieldAcceptsAndRefusesItsTexts) {
    // The change is made to an otherwise valid form, so a refusal can come only from that change.
    // The axis stays at -1 unless an auto position is refused; then it is 0 for the first and 1
    // for the second.
    struct Case {
        const char* name;
        void (*change)(import::ImportFormTexts&);
        const char* message;  // null when accepted
        int axis = -1;
    };
    // Limits are tested from both sides: 99 passes are taken and 100 refused, 1000 % taken and
    // 1001 % refused, and an angle must lie strictly between 0 and 360. The lambdas capture
    // nothing, which is what lets them convert to the plain function pointer in Case.
    const Case cases[] = {
        {"defaults", [](import::ImportFormTexts&) {}, nullptr},
        {"negative clearance", [](import::ImportFormTexts& f) { f.clearance = "-0.5"; }, nullptr},
        {"clearance with a letter", [](import::ImportFormTexts& f) { f.clearance = "1e3"; }, "Invalid Clearance Height."},
        {"clearance with two points", [](import::ImportFormTexts& f) { f.clearance = "1.2.3"; }, "Invalid Clearance Height."},
        {"depth with a comma", [](import::ImportFormTexts& f) { f.cutDepth = "-1,5"; }, "Invalid Cut Depth."},
        {"99 passes", [](import::ImportFormTexts& f) { f.passes = "99"; }, nullptr},
        {"100 passes", [](import::ImportFormTexts& f) { f.passes = "100"; }, "Invalid Number of Passes."},
        {"no passes", [](import::ImportFormTexts& f) { f.passes = "0"; }, "Invalid Number of Passes."},
        {"passes not a number", [](import::ImportFormTexts& f) { f.passes = "-3"; }, "Invalid Number of Passes."},
        {"feeds not numbers are taken", [](import::ImportFormTexts& f) { f.feedXY = "fast"; }, nullptr},
        {"1000 %", [](import::ImportFormTexts& f) { f.scalePercent = "1000"; }, nullptr},
        {"1001 %", [](import::ImportFormTexts& f) { f.scalePercent = "1001"; }, "Invalid Scaling."},
        {"0 %", [](import::ImportFormTexts& f) { f.scalePercent = "0"; }, "Invalid Scaling."},
        {"negative scale", [](import::ImportFormTexts& f) { f.scalePercent = "-50"; }, "Invalid Scaling."},
        {"angle 0", [](import::ImportFormTexts& f) { f.rotationOn = true; f.rotationAngle = "0"; }, "Invalid Angle."},
        {"angle 360", [](import::ImportFormTexts& f) { f.rotationOn = true; f.rotationAngle = "360"; }, "Invalid Angle."},
        {"angle 359.99", [](import::ImportFormTexts& f) { f.rotationOn = true; f.rotationAngle = "359.99"; }, nullptr},
        {"negative angle", [](import::ImportFormTexts& f) { f.rotationOn = true; f.rotationAngle = "-30"; }, "Invalid Angle."},
        {"angle unchecked when rotation is off", [](import::ImportFormTexts& f) { f.rotationAngle = "abc"; }, nullptr},
        {"auto position -2", [](import::ImportFormTexts& f) { f.autoPositionOn = true; f.autoPosition1 = "-2"; },
         "Invalid Auto Position.", 0},
        {"second auto position", [](import::ImportFormTexts& f) { f.autoPositionOn = true; f.autoPosition2 = "y"; },
         "Invalid Auto Position.", 1},
        {"auto positions unchecked when off", [](import::ImportFormTexts& f) { f.autoPosition1 = "-2"; }, nullptr},
        {"the first failure is told", [](import::ImportFormTexts& f) { f.cutDepth = "x"; f.passes = "100"; },
         "Invalid Cut Depth."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        import::ImportFormTexts form = ValidForm();
        // Form and settings are both built anew for each case, so neither a changed text nor a
        // value set back by a refusal reaches the next one.
        c.change(form);
        import::ImportSettings settings = import::DefaultImportSettings();
        const import::ImportValidation result = import::ValidateImportForm(form, settings);
        EXPECT_EQ(result.ok, c.message == nullptr);
        // EXPECT_STREQ takes two null pointers as equal and null against a text as different, so
        // this line also proves that an accepted form carries no message.
        EXPECT_STREQ(result.message, c.message);
        EXPECT_EQ(result.axis, c.axis);
    }
}

TEST(ImportValidationTest, AValidFormGivesItsSettings) {
    import::ImportFormTexts form = ValidForm();
    form.clearance = "-0.5";
    // Blanks around the number are tolerated: " 12 " is stored as 12.
    form.passes = " 12 ";
    form.feedXY = "250";
    // A feed that is no number does not refuse the form; it is stored as 0, as the check on feedZ
    // below shows.
    form.feedZ = "oops";
    form.machineType = import::kMachineLaser;
    form.lineNumbers = true;
    // The form holds a percentage and the settings a factor, so 150 becomes 1.5.
    form.scalePercent = "150";
    form.rotationOn = true;
    form.rotationAngle = "90";
    form.checkedCentre = 3;
    form.autoPositionOn = true;
    form.autoPosition1 = "2.5";
    form.autoPosition2 = "1";
    form.smartOrdering = true;
    // Longer than the settings keep: of the 300 characters, 255 remain.
    form.startCommand = std::string(300, 'M');
    import::ImportSettings s = import::DefaultImportSettings();
    ASSERT_TRUE(import::ValidateImportForm(form, s).ok);
    EXPECT_FLOAT_EQ(s.clearance, -0.5f);
    EXPECT_EQ(s.passes, 12);
    EXPECT_FLOAT_EQ(s.feedXY, 250.0f);
    EXPECT_FLOAT_EQ(s.feedZ, 0.0f);
    EXPECT_EQ(s.machineType, import::kMachineLaser);
    EXPECT_EQ(s.lineNumbers, 1);
    EXPECT_FLOAT_EQ(s.scaleFactor, 1.5f);
    EXPECT_EQ(s.rotationCentre, 3);
    EXPECT_FLOAT_EQ(s.rotationAngle, 90.0f);
    EXPECT_EQ(s.autoPosition, 1);
    EXPECT_FLOAT_EQ(s.autoPosition1, 2.5f);
    EXPECT_FLOAT_EQ(s.autoPosition2, 1.0f);
    EXPECT_EQ(s.smartOrdering, 1);
    EXPECT_EQ(s.startCommand.size(), 255u);
    // The same settings go in again, still holding centre 3 and positions 2.5 and 1, and the form
    // still has those texts. The zeros below therefore show that a switched-off option is actively
    // cleared, not just left alone.
    form.rotationOn = false;
    form.autoPositionOn = false;
    ASSERT_TRUE(import::ValidateImportForm(form, s).ok);
    EXPECT_EQ(s.rotationCentre, 0);
    EXPECT_FLOAT_EQ(s.autoPosition1, 0.0f);
    EXPECT_FLOAT_EQ(s.autoPosition2, 0.0f);
}

TEST(ImportValidationTest, ARefusedScaleOrAngleIsSetBack) {
    import::ImportSettings s = import::DefaultImportSettings();
    // Differs from the 1.0 expected after the refusal; otherwise a factor that was never touched
    // would pass too.
    s.scaleFactor = 2.0f;
    import::ImportFormTexts form = ValidForm();
    form.scalePercent = "5000";
    EXPECT_FALSE(import::ValidateImportForm(form, s).ok);
    EXPECT_FLOAT_EQ(s.scaleFactor, 1.0f);
    // A fresh form drops the 5000 % scale, so this refusal can come only from the angle.
    form = ValidForm();
    form.rotationOn = true;
    form.rotationAngle = "400";
    // Set to a nonzero value first, so that the 0 below must have been written by the refusal.
    s.rotationAngle = 10.0f;
    EXPECT_FALSE(import::ValidateImportForm(form, s).ok);
    EXPECT_FLOAT_EQ(s.rotationAngle, 0.0f);
}

}  // namespace
}  // namespace importtest
