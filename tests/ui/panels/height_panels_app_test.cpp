// The torch and laser height panels in the running controller (demo mode, offscreen),
// driven by real clicks and keys: their buttons submit the commands through the document
// and the job thread, and the lamps follow only the replayed display records.
#include <QComboBox>
#include <QListWidget>
#include <QPushButton>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>

#include <fstream>
#include <sstream>

#include "data/settings/settings.h"
#include "data/settings/settings_devices.h"
#include "data/settings/settings_runtime.h"
#include "devices/thc_configurations.h"
#include "ui/modal_driver.h"
#include "motion/display/view_messages.h"
#include "data/shared/shared_fields.h"
#include "platform/interrupt_lock.h"
#include "platform/recording_services.h"
#include "ui/label_room.h"
#include "ui/run_stop_fixture.h"
#include "ui/panels/colour_controls.h"
#include "ui/core/frame/frame_command_ids.h"
#include "ui/dialogs/height_target_dialogs.h"
#include "ui/dialogs/thc_edit_config_dialog.h"
#include "ui/dialogs/thc_tip_info_dialog.h"
#include "ui/panels/lhc_window.h"
#include "ui/panels/thc_window.h"

namespace uitest {
namespace {

using namespace std::chrono_literals;

// The controller's boxes answered from a script while it lives.
class ScriptedPrompt {
public:
    // The prompt in use is remembered before the recording one replaces it, so the destructor can
    // put it back. The object must outlive the boxes it answers.
    ScriptedPrompt() : shown_(&platform::GetOperatorPrompt()) { platform::SetOperatorPrompt(&prompt_); }
    ~ScriptedPrompt() { platform::SetOperatorPrompt(shown_); }
    // Gives the test the recorder itself, to queue answers beforehand and read the boxes
    // afterwards.
    platform::RecordingOperatorPrompt* operator->() { return &prompt_; }

private:
    platform::RecordingOperatorPrompt prompt_;
    platform::OperatorPrompt* shown_;
};

// At 10 units a minute, 5 units take about 30 seconds, which leaves time to click while the job is
// still moving.
constexpr char kSlowHeightLine[] = "G1 X5 F10";
// One saved entry besides the built-in "Default". The tests rely on its name MILD, its amps 45,
// which name the tip picture, and its target of 120 volts. LAST=0 makes "Default" the entry in
// force at the start.
constexpr char kSavedList[] =
    "[Do Not Change This File]\n"
    "UNIT=INCH\n"
    "LAST=0\n"
    "CFG=N\"MILD\" A\"45\" B\"80\" V120.000 S0.500 E0.250 G0.000 P0 H0.000 C0 Z0.000 I0 "
    "O0.000 X0.000 L0.000 M1 F100.0 T0.000 W0.000 K0.000 R0.000 D0.000\n"
    "AG=P0 S0 A0 B0 C0 D0\n"
    "IMAGE=\n";

// Starts the controller with both height panels on top of the example settings and layout. A
// derived fixture changes settings_ or layout_ and then calls this BeforeStart, which writes the
// files.
class HeightPanelsAppTest : public RunStopTest {
protected:
    // Runs before the controller starts, so the files are complete when it reads them. The
    // additions go after the example's own lines.
    void BeforeStart() override {
        folder_.Write("machine/MORVEX.INI", ReadExample("MORVEX.INI") + settings_);
        folder_.Write("machine/CncScrn.ini", ReadExample("CncScrn.ini") + layout_);
        folder_.Write("machine/THC.POS", kSavedList);
    }
    void TearDown() override {
        // The controller is taken down first. The chooser is global and may hold a lambda that
        // captured this fixture, so it must not stay set for the next test.
        RunStopTest::TearDown();
        ui::SetTipBitmapChooser(nullptr);
    }

    // Controls are found by object name, "ctl" and the number. An unknown number gives null.
    static CColorButton* Button(QWidget* panel, int id) {
        return panel->findChild<CColorButton*>(QStringLiteral("ctl%1").arg(id));
    }
    // A panel button's lamp is its m_Down flag, the same one that draws it pushed.
    static bool Lit(QWidget* panel, int id) { return Button(panel, id)->m_Down != 0; }
    static QString Box(QWidget* panel, const char* name) { return panel->findChild<QLabel*>(name)->text(); }
    // This is always the torch panel's list; it needs g_ThcWindow to exist.
    static QComboBox* Combo() { return g_ThcWindow->findChild<QComboBox*>("ctl1005"); }
    void Click(QWidget* panel, int id) { QTest::mouseClick(Button(panel, id), Qt::LeftButton); }
    // The loop's thread has loaded the list and the panel shows it.
    bool UntilListShown() {
        // Two entries mean "Default" and the saved MILD. The panel is tested for null first, since
        // the condition is polled.
        return ProcessEventsUntil([] { return g_ThcWindow != nullptr && Combo()->count() >= 2; });
    }
    // Clicks the button, waits for its command's job, then for the lamp `lit`.
    bool ClickAndWait(QWidget* panel, int id, int lampId, bool lit) {
        Click(panel, id);
        // Two waits are needed: the lamp changes when the display record is replayed, which can
        // come after the job has ended. If the jobs do not end, the lamp is not waited for.
        return UntilJobsEnded() && ProcessEventsUntil([&] { return Lit(panel, lampId) == lit; });
    }

    // Set as member initialisers so that a derived BeforeStart can still change them. V100 is the
    // target that "Default" brings back in the deletion test.
    std::string settings_ = "THC=A2 F10 V100\nLHC=A2 F10 V5\n";
    std::string layout_ = "Display THCWindow 480 380\n";
};

// The torch panel takes its place from the THCWindow record; THC= alone starts the loop but
// makes no panel, which would have nowhere to go but the view's corner.
class ThcPanelPlaceAppTest : public HeightPanelsAppTest {
protected:
    void BeforeStart() override {
        // Both strings are set before the base method runs, because that method writes them to
        // disk.
        settings_ = "THC=A2 F100 V120\n";
        layout_.clear();
        HeightPanelsAppTest::BeforeStart();
    }
};

TEST_F(ThcPanelPlaceAppTest, ThcWithoutAWindowRecordGivesNoPanelButTheLoopRuns) {
    EXPECT_EQ(g_ThcWindow, nullptr);
    EXPECT_EQ(g_THCControlThreadAlive.load(), 1) << "the height loop runs on THC= alone";
    // Searches the view as well as the global pointer, so a panel that was made but not registered
    // would also be found.
    for (QWidget* child : View()->findChildren<QWidget*>()) {
        EXPECT_EQ(qobject_cast<CCncTHCWindow*>(child), nullptr);
    }
}

TEST_F(HeightPanelsAppTest, ThcAutoAndTorchButtonsSubmitTheirCommandsAndTheLampsFollowTheReplay) {
    Watchdog watchdog(120s);
    ASSERT_NE(g_ThcWindow, nullptr);
    ASSERT_TRUE(UntilListShown());
    EXPECT_EQ(Combo()->itemText(1), "MILD");
    // "Default" in force: control on, lit by its record.
    ASSERT_TRUE(ProcessEventsUntil([] { return Lit(g_ThcWindow, 1002); }));

    Click(g_ThcWindow, 1002);
    // Checked straight after the click, before the job's end is awaited: a lamp that toggled on
    // the click itself would fail here.
    EXPECT_TRUE(Lit(g_ThcWindow, 1002)) << "the lamp waits for the record";
    ASSERT_TRUE(UntilJobsEnded());
    ASSERT_TRUE(ProcessEventsUntil([] { return !Lit(g_ThcWindow, 1002); })) << "L37";
    EXPECT_EQ(g_ActiveThcConfig.ThcOn, 0);
    ASSERT_TRUE(ClickAndWait(g_ThcWindow, 1002, 1002, true)) << "L36";
    EXPECT_EQ(g_ActiveThcConfig.ThcOn, 1);

    // Set directly in the active configuration, without a command, before the Auto button is tried
    // in both directions.
    g_ActiveThcConfig.Mode = 1;
    ASSERT_TRUE(ClickAndWait(g_ThcWindow, 1003, 1003, true)) << "L36.1";
    EXPECT_EQ(g_ActiveThcConfig.AutoOn, 1);
    ASSERT_TRUE(ClickAndWait(g_ThcWindow, 1003, 1003, false)) << "L37.1";
    EXPECT_EQ(g_ActiveThcConfig.AutoOn, 0);

    // The torch clicks are checked on TorchOn and not on the lamp, which is read from the I/O
    // image and has its own test.
    Click(g_ThcWindow, 1004);
    ASSERT_TRUE(UntilJobsEnded());
    EXPECT_EQ(g_ActiveThcConfig.TorchOn, 1) << "L38";
    Click(g_ThcWindow, 1004);
    ASSERT_TRUE(UntilJobsEnded());
    EXPECT_EQ(g_ActiveThcConfig.TorchOn, 0) << "L39";
}

// Drawn in pixels for a narrower font: under this screen's, "Target Voltage:" needs more
// than its column, and the controls right of it make room.
TEST_F(HeightPanelsAppTest, EachPanelsLabelsShowTheirWholeText) {
    Watchdog watchdog(120s);
    ASSERT_TRUE(UntilListShown()) << "the torch panel's InitDisplay";
    // Empty button text means that the panel has not been initialised yet; measuring labels before
    // that would prove nothing.
    ASSERT_TRUE(ProcessEventsUntil([] { return !Button(g_LhcWindow, 1002)->text().isEmpty(); })) << "InitDisplay";
    for (QWidget* panel : {static_cast<QWidget*>(g_ThcWindow), static_cast<QWidget*>(g_LhcWindow)}) {
        SCOPED_TRACE(panel->objectName().toStdString());
        EXPECT_EQ(Box(panel, "TargetLabel"), "Target Voltage:");
        EXPECT_EQ(LabelRoomFaults(panel), std::vector<std::string>{});
    }
}

TEST_F(HeightPanelsAppTest, WhileBusyNothingIsSubmittedAndTheComboSnapsBack) {
    Watchdog watchdog(120s);
    ASSERT_TRUE(UntilListShown());
    ASSERT_TRUE(ProcessEventsUntil([] { return Lit(g_ThcWindow, 1002); }));
    TypeAndRun(kSlowHeightLine);
    // The clicks below must meet a job that is really running, not one that is only queued.
    ASSERT_TRUE(UntilRingRuns());
    Click(g_ThcWindow, 1002);
    // Down would move from "Default" to MILD; the list returns to entry 0 and the selection behind
    // it never changes.
    QTest::keyClick(Combo(), Qt::Key_Down);
    EXPECT_EQ(Combo()->currentIndex(), 0) << "snapped back";
    EXPECT_EQ(g_ThcConfigurations.Selected(), 0);
    Key(Qt::Key_Escape);
    ASSERT_TRUE(UntilJobsEnded());
    // Gives a command that was wrongly queued during the job time to run and show itself before
    // the state is checked.
    ProcessEventsFor(50);
    EXPECT_EQ(g_ActiveThcConfig.ThcOn, 1) << "L37 was not submitted";
    EXPECT_TRUE(Lit(g_ThcWindow, 1002));

    // Idle, the same key selects and applies the entry.
    QTest::keyClick(Combo(), Qt::Key_Down);
    EXPECT_EQ(g_ThcConfigurations.Selected(), 1);
    // 120 comes from V120.000 of the saved MILD entry, so the selection was applied and not just
    // displayed.
    EXPECT_FLOAT_EQ(g_ActiveThcConfig.TargetVoltage, 120.0f);
    EXPECT_EQ(Box(g_ThcWindow, "TargetBox"), "120.0");
}

TEST_F(HeightPanelsAppTest, TheTargetDialogTakesOnlyANumberWithinTheLimitsAndTheSpinCountsTenths) {
    Watchdog watchdog(120s);
    ASSERT_TRUE(UntilListShown());
    const float before = g_ActiveThcConfig.TargetVoltage;
    // The refused texts come first and the valid one last, so the target can be compared with its
    // starting value after each refusal.
    for (const char* typed : {"abc", "", "351", "125"}) {
        // The driver has to exist before the click, because the click does not return until the
        // modal dialog is closed.
        ModalDriver<CTHCSetTargetDlg> driver([typed](CTHCSetTargetDlg* dialog) {
            auto* field = dialog->findChild<QLineEdit*>("ctl1279");
            // The field is emptied first; for the empty text this is the whole input.
            field->selectAll();
            QTest::keyClick(field, Qt::Key_Delete);
            QTest::keyClicks(field, typed);
            QTest::mouseClick(dialog->findChild<QPushButton*>("ctl1"), Qt::LeftButton);
        });
        Click(g_ThcWindow, 1001);
        EXPECT_EQ(driver.Times(), 1);
        if (std::string(typed) != "125") {
            EXPECT_FLOAT_EQ(g_ActiveThcConfig.TargetVoltage, before) << typed;
        }
    }
    EXPECT_FLOAT_EQ(g_ActiveThcConfig.TargetVoltage, 125.0f);
    EXPECT_EQ(Box(g_ThcWindow, "TargetBox"), "125.0");

    auto* spin = g_ThcWindow->findChild<QSpinBox*>("TargetSpin");
    // The spin box holds tenths of a volt: 1233 is 123.3, one key up makes 1234, and the panel
    // shows and stores 123.4.
    spin->setValue(1233);
    QTest::keyClick(spin, Qt::Key_Up);
    EXPECT_EQ(spin->value(), 1234);
    EXPECT_EQ(Box(g_ThcWindow, "TargetBox"), "123.4");
    EXPECT_FLOAT_EQ(g_ActiveThcConfig.TargetVoltage, 123.4f);
}

TEST_F(HeightPanelsAppTest, TheTorchLampReadsTheIoImageAndTheOutputAloneMovesTheTorch) {
    Watchdog watchdog(120s);
    ASSERT_TRUE(UntilListShown());
    // Output 100 on port 15 bit 30, arc-ok input 64: lines no setting of the sample uses.
    AppDriverSharedMemory* block = g_SharedMemory;
    // Outputs and inputs are numbered from 1 but stored from 0: output 100 is entry 99, and input
    // 64 is entry 63 below.
    Store(block, shm::OutputPort, 99, 15);
    Store(block, shm::OutputBit, 99, 1u << 30);
    g_ActiveThcConfig.TorchOutput = 100;
    g_ActiveThcConfig.ArcInput = 64;
    // Both lines change under one lock, so the height loop cannot see the new output together with
    // the old input.
    const auto set = [block](bool output, bool input) {
        RunUnderInterruptLock([&] {
            Store(block, shm::PortWritten, 15, output ? 1u << 30 : 0u);
            Store(block, shm::InputState, 63, input ? 1 : 0);
            return 0;
        });
    };
    struct Case {
        bool output, input;
        uicore::TorchLamp lamp;
    };
    // Red is output on without the arc signal, green is both, and grey is output off even though
    // the arc signal is on.
    for (const Case& c : {Case{true, false, uicore::TorchLamp::Red}, Case{true, true, uicore::TorchLamp::Green},
                          Case{false, true, uicore::TorchLamp::Grey}}) {
        set(c.output, c.input);
        EXPECT_TRUE(ProcessEventsUntil([&] { return g_ThcWindow->Lamp() == c.lamp; })) << c.output << c.input;
        // No command was submitted, so TorchOn has followed the output line alone.
        EXPECT_EQ(g_ActiveThcConfig.TorchOn, c.output ? 1 : 0);
        EXPECT_EQ(Lit(g_ThcWindow, 1004), c.output);
    }
}

TEST_F(HeightPanelsAppTest, TheLaserPanelSubmitsItsCommandsAndItsTargetStaysInRange) {
    Watchdog watchdog(120s);
    ASSERT_NE(g_LhcWindow, nullptr);
    ASSERT_TRUE(ProcessEventsUntil([] { return !Button(g_LhcWindow, 1002)->text().isEmpty(); })) << "InitDisplay";
    ASSERT_TRUE(ClickAndWait(g_LhcWindow, 1002, 1002, true)) << "L46";
    EXPECT_EQ(g_LhcSettings.controlOn, 1);
    EXPECT_TRUE(ProcessEventsUntil([] { return Lit(g_LhcWindow, 1003); })) << "L46 switched reading on";
    ASSERT_TRUE(ClickAndWait(g_LhcWindow, 1002, 1002, false)) << "L47";
    EXPECT_EQ(g_LhcSettings.controlOn, 0);
    // L47 left reading on. Had it gone off too, this click would have switched it on and the wait
    // for a dark lamp would fail.
    ASSERT_TRUE(ClickAndWait(g_LhcWindow, 1003, 1003, false)) << "L47.1";
    EXPECT_EQ(g_LhcSettings.readingOn, 0);
    ASSERT_TRUE(ClickAndWait(g_LhcWindow, 1003, 1003, true)) << "L46.1";

    // The Laser button switches the vector laser ("LASER=" on for this case only): its lamp
    // lights when L251's record replays and goes out with L250's.
    Store(g_SharedMemory, shm::VectorLaserEnabled, 1);
    Click(g_LhcWindow, 1004);
    ASSERT_TRUE(UntilJobsEnded());
    EXPECT_TRUE(ProcessEventsUntil([] { return g_LhcWindow->LaserLampOn(); })) << "L251";
    Click(g_LhcWindow, 1004);
    ASSERT_TRUE(UntilJobsEnded());
    EXPECT_TRUE(ProcessEventsUntil([] { return !g_LhcWindow->LaserLampOn(); })) << "L250";
    Store(g_SharedMemory, shm::VectorLaserEnabled, 0);

    auto* spin = g_LhcWindow->findChild<QSpinBox*>("TargetSpin");
    // This spin box counts hundredths of a volt, unlike the torch panel's tenths: 549 and one key
    // up is 550, shown as 5.500.
    spin->setValue(549);
    QTest::keyClick(spin, Qt::Key_Up);
    EXPECT_EQ(Box(g_LhcWindow, "TargetBox"), "5.500");
    // 12 volts is the upper limit, so raising from there changes neither the setting nor the
    // display.
    g_LhcSettings.targetVoltage = 12.0f;
    g_LhcWindow->RaiseTargetVoltage();
    EXPECT_EQ(Box(g_LhcWindow, "TargetBox"), "12.000");
    EXPECT_FLOAT_EQ(g_LhcSettings.targetVoltage, 12.0f);

    // The first button in the dialog takes over the voltage now shown, 6.25, and the second
    // accepts it, so no typing is involved.
    g_LhcSettings.shownVoltage = 6.25f;
    ModalDriver<CLHCSetTargetDlg> driver([](CLHCSetTargetDlg* dialog) {
        QTest::mouseClick(dialog->findChild<QPushButton*>("ctl1280"), Qt::LeftButton);
        QTest::mouseClick(dialog->findChild<QPushButton*>("ctl1"), Qt::LeftButton);
    });
    Click(g_LhcWindow, 1001);
    EXPECT_EQ(driver.Times(), 1);
    EXPECT_FLOAT_EQ(g_LhcSettings.targetVoltage, 6.25f);
    EXPECT_EQ(Box(g_LhcWindow, "TargetBox"), "6.250");
}

TEST_F(HeightPanelsAppTest, ALaserPanelMadeWritesTheStateRecordsThatLightItsLamps) {
    Watchdog watchdog(120s);
    ASSERT_TRUE(ProcessEventsUntil([] { return !Button(g_LhcWindow, 1002)->text().isEmpty(); }));
    // Kept so that the global can be pointed at the controller's own panel again after another one
    // has been made.
    CCncLHCWindow* first = g_LhcWindow;
    // Set behind the panels' backs, with no command and so no record from a command. The new
    // panel's lamps can light only through records written when it is made.
    g_LhcSettings.controlOn = 1;
    g_LhcSettings.readingOn = 1;
    {
        // The inner block destroys the second panel before the global is restored.
        CCncLHCWindow second(View(), {});
        second.Create(0, 0);
        EXPECT_TRUE(ProcessEventsUntil([&] { return Lit(&second, 1002) && Lit(&second, 1003); }));
    }
    g_LhcSettings.controlOn = g_LhcSettings.readingOn = 0;
    g_LhcWindow = first;
}

TEST_F(HeightPanelsAppTest, TheConfigurationEditorRunsFromTheMenuCommandAndTheExitWritesTheList) {
    Watchdog watchdog(120s);
    ASSERT_TRUE(UntilListShown());
    ScriptedPrompt prompt;
    // The answer is queued before the dialog opens, because the box appears while the command
    // below is still running.
    prompt->QueueAnswer(platform::BoxAnswer::Yes);
    ModalDriver<CTHCEditConfigDlg> driver([](CTHCEditConfigDlg* dialog) {
        // Adds an entry, which becomes the third after "Default" and MILD and is renamed next.
        QTest::mouseClick(dialog->findChild<QPushButton*>("ctl11"), Qt::LeftButton);
        auto* name = dialog->findChild<QLineEdit*>("ctl10105");
        name->selectAll();
        // The typed quotes are dropped. In the saved file quotes mark the ends of a name, which is
        // why the last check looks for N"Thin Plate".
        QTest::keyClicks(name, "Thin \"Plate\"");
        QTest::mouseClick(dialog->findChild<QPushButton*>("ctl1"), Qt::LeftButton);
    });
    // Returns after the dialog has closed, so the checks that follow see the finished list.
    ASSERT_TRUE(Frame()->RunCommand(uicore::cmd::kThcConfiguration));
    EXPECT_EQ(driver.Times(), 1);
    ASSERT_EQ(Combo()->count(), 3);
    EXPECT_EQ(Combo()->itemText(2), "Thin Plate") << "a quote cannot be typed";
    EXPECT_EQ(Combo()->currentIndex(), 2);
    EXPECT_EQ(g_ThcConfigurations.Selected(), 2) << "the entry selected at Done is applied";
    ASSERT_EQ(prompt->Boxes().size(), 1u);
    EXPECT_EQ(prompt->Boxes()[0].text, "Do you wish to save changes?");

    Frame()->close();
    // The list is written on the way out, so the file is read only after the exit has run and the
    // application object is gone.
    application_->Exit();
    application_.reset();
    const std::string saved = [this] {
        std::ifstream in(folder_ / "machine/THC.POS");
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }();
    // The new entry is number 2 counted from "Default" at 0, so it would be selected again at the
    // next start.
    EXPECT_NE(saved.find("LAST=2"), std::string::npos) << saved;
    EXPECT_NE(saved.find("CFG=N\"Thin Plate\""), std::string::npos) << saved;
}

TEST_F(HeightPanelsAppTest, DeletingTheEntryInForceAsksBothQuestionsAndDefaultIsApplied) {
    Watchdog watchdog(120s);
    ASSERT_TRUE(UntilListShown());
    // Makes MILD the entry in force; only then does deleting it raise the second question, about
    // the active configuration.
    QTest::keyClick(Combo(), Qt::Key_Down);
    ASSERT_EQ(g_ThcConfigurations.Selected(), 1);
    ScriptedPrompt prompt;
    // Answers are used in the order queued, one for each of the two boxes.
    prompt->QueueAnswer(platform::BoxAnswer::Yes);
    prompt->QueueAnswer(platform::BoxAnswer::Yes);
    ModalDriver<CTHCEditConfigDlg> driver([](CTHCEditConfigDlg* dialog) {
        QTest::mouseClick(dialog->findChild<QPushButton*>("ctl12"), Qt::LeftButton);
        // One line remains, "Default", and the editor moves to it, which is why the name field is
        // then disabled.
        EXPECT_EQ(dialog->findChild<QListWidget*>("ctl10104")->count(), 1);
        EXPECT_FALSE(dialog->findChild<QLineEdit*>("ctl10105")->isEnabled()) << "Default is read-only";
        QTest::mouseClick(dialog->findChild<QPushButton*>("ctl1"), Qt::LeftButton);
    });
    Click(g_ThcWindow, 1006);
    EXPECT_EQ(driver.Times(), 1);
    ASSERT_EQ(prompt->Boxes().size(), 2u);
    EXPECT_EQ(prompt->Boxes()[1].text, "Delete the active configuration and reset to default?");
    EXPECT_EQ(g_ThcConfigurations.Selected(), 0);
    EXPECT_EQ(Combo()->count(), 1);
    // 100 volts is V100 of the fixture's THC line; MILD had set 120.
    EXPECT_FLOAT_EQ(g_ActiveThcConfig.TargetVoltage, 100.0f) << "Default applied";
}

TEST_F(HeightPanelsAppTest, TheTipPictureIsTheBitmapWithItsFrameOrNothingWhenMissing) {
    Watchdog watchdog(120s);
    ASSERT_TRUE(UntilListShown());
    // Saved as 45.bmp because the entry's amps are 45. The small size makes the expected window
    // size easy to work out.
    QImage picture(40, 30, QImage::Format_RGB32);
    picture.fill(Qt::red);
    ASSERT_TRUE(picture.save(QString::fromStdString(folder_ / "machine/45.bmp"), "BMP"));

    QTest::keyClick(Combo(), Qt::Key_Down);
    QSize shownSize;
    int tips = 0;
    // Set up before the editor's driver because the tip window opens from inside the editor, while
    // that driver is still at work.
    ModalDriver<CTHCTipInfoDlg> tip([&](CTHCTipInfoDlg* dialog) {
        ++tips;
        shownSize = dialog->size();
        dialog->accept();
    });
    ModalDriver<CTHCEditConfigDlg> driver([](CTHCEditConfigDlg* dialog) {
        QTest::mouseClick(dialog->findChild<QPushButton*>("ctl9"), Qt::LeftButton);
        auto* amps = dialog->findChild<QLineEdit*>("ctl10106");
        amps->selectAll();
        // No 65.bmp exists, so the second press of the tip button must not reach the tip driver,
        // and the count stays at 1.
        QTest::keyClicks(amps, "65");
        QTest::mouseClick(dialog->findChild<QPushButton*>("ctl9"), Qt::LeftButton);
        // The picture chosen for the entry: its name without folder or extension, in capitals.
        QTest::mouseClick(dialog->findChild<QPushButton*>("ctl1004"), Qt::LeftButton);
        // The editor is cancelled, yet the entry read back below holds the chosen picture:
        // choosing it had already changed the list.
        dialog->reject();
    });
    // Replaces the file selection with a fixed answer. It captures this fixture, so TearDown
    // removes it.
    ui::SetTipBitmapChooser([this](QWidget*) { return std::optional<std::string>(folder_ / "machine/tip45.bmp"); });
    Click(g_ThcWindow, 1006);
    EXPECT_EQ(driver.Times(), 1);
    EXPECT_EQ(tips, 1) << "65.BMP is missing: closed at once";
    // The window is the picture plus a fixed frame: 40 + 12 = 52 wide and 30 + 32 = 62 high.
    EXPECT_EQ(shownSize, QSize(40 + 12, 30 + 32));
    ThcMaterialRecord entry{};
    ASSERT_TRUE(g_ThcConfigurations.Entry(1, entry));
    EXPECT_STREQ(entry.TipImage, "TIP45");
    EXPECT_FALSE(driver.TimedOut());
}

TEST_F(HeightPanelsAppTest, TheLoopsMessagesAndTheKeypadReachThePanels) {
    Watchdog watchdog(120s);
    ASSERT_TRUE(UntilListShown());
    g_ActiveThcConfig.ArcVoltage = 87.66f;
    // The value is stored first and the message only tells the panel to fetch it. Code 1 refreshes
    // the arc reading, where 87.66 is rounded to 87.7, and code 2 below refreshes the target.
    platform::GetViewPost().Post(view::UM_THC_CONTROL, 1, 0);
    EXPECT_TRUE(ProcessEventsUntil([] { return Box(g_ThcWindow, "ArcBox") == "87.7"; }));
    g_ActiveThcConfig.TargetVoltage = 140.0f;
    platform::GetViewPost().Post(view::UM_THC_CONTROL, 2, 0);
    EXPECT_TRUE(ProcessEventsUntil([] { return Box(g_ThcWindow, "TargetBox") == "140.0"; }));
    g_LhcSettings.shownVoltage = 6.5f;
    platform::GetViewPost().Post(view::UM_LHC_CONTROL, 1, 0);
    EXPECT_TRUE(ProcessEventsUntil([] { return Box(g_LhcWindow, "InputBox") == "6.500"; }));
    platform::GetViewPost().Post(view::UM_LHC_CONTROL, -1, -1);
    ProcessEventsFor(5);

    // Keypad plus and minus with the torch control on go to its target, one volt a key.
    g_NumericKeypad = 1;
    // The pad keys are tried with the numeric keypad and keyboard jogging both switched on.
    g_KeyboardJog = 1;
    ASSERT_EQ(g_ActiveThcConfig.ThcOn, 1);
    View()->SendCommand(uicore::cmd::kPadPlus);
    EXPECT_FLOAT_EQ(g_ActiveThcConfig.TargetVoltage, 141.0f);
    EXPECT_EQ(Box(g_ThcWindow, "TargetBox"), "141.0");
    // Two keys down from 141 give 139, so each key counts once.
    View()->SendCommand(uicore::cmd::kPadMinus);
    View()->SendCommand(uicore::cmd::kPadMinus);
    EXPECT_FLOAT_EQ(g_ActiveThcConfig.TargetVoltage, 139.0f);
    // With Shift they go to the laser's, when its control is on.
    g_LhcSettings.controlOn = 1;
    // Just below the limit: the next step ends at 12.000 instead of passing it, and a further key
    // changes nothing.
    g_LhcSettings.targetVoltage = 11.995f;
    View()->SendCommand(uicore::cmd::kShiftPadPlus);
    EXPECT_EQ(Box(g_LhcWindow, "TargetBox"), "12.000");
    View()->SendCommand(uicore::cmd::kShiftPadPlus);
    EXPECT_FLOAT_EQ(g_LhcSettings.targetVoltage, 12.0f) << "held at the maximum";
    g_LhcSettings.controlOn = 0;
}

TEST_F(HeightPanelsAppTest, TheGasConsoleDialectRelabelsAndOpensTheEditorsFields) {
    Watchdog watchdog(120s);
    ASSERT_TRUE(UntilListShown());
    // Works on the same list as the controller, so entry 1 is the saved MILD.
    uicore::ThcConfigEditor editor(g_ThcConfigurations);
    struct Case {
        // Each case names a dialect, the label for the amps field and which groups of fields can
        // be edited.
        int dialect;
        const char* ampsLabel;
        bool psi, cold, gases;
    };
    for (const Case& c : {Case{1, "Torch Amps:", true, true, true}, Case{3, "Proc ID:", false, false, false}}) {
        // The dialect is set before the dialog is built, so a new dialog is made for each case.
        g_AutoGasSettings.configured = 1;
        g_AutoGasSettings.dialect = c.dialect;
        editor.Open(1);
        CTHCEditConfigDlg dialog(editor, Frame());
        const auto enabled = [&](int id) { return dialog.findChild<QWidget*>(QStringLiteral("ctl%1").arg(id))->isEnabled(); };
        EXPECT_EQ(dialog.findChild<QLabel*>("ctl10136")->text(), c.ampsLabel);
        // When the pressure field is closed its label is blanked as well, so both follow the same
        // flag.
        EXPECT_EQ(dialog.findChild<QLabel*>("ctl10137")->text().isEmpty(), !c.psi);
        EXPECT_EQ(enabled(10107), c.psi);
        for (int id : {10121, 10122, 10123, 10124}) EXPECT_EQ(enabled(id), c.cold) << id;
        for (int id : {10221, 10222, 10223, 10224, 10225, 10226}) EXPECT_EQ(enabled(id), c.gases) << id;
        EXPECT_TRUE(enabled(10127)) << "elevation with the first and third dialects";
        EXPECT_TRUE(enabled(10105));
    }
    // The gas settings are global; cleared so that later tests see no console configured.
    g_AutoGasSettings = {};
}

TEST_F(HeightPanelsAppTest, WithItsRecordTheTorchPanelSitsAtItsLayoutPlace) {
    ASSERT_NE(g_ThcWindow, nullptr);
    // The same numbers as in the fixture's THCWindow record.
    EXPECT_EQ(g_ThcWindow->pos(), QPoint(480, 380));
    EXPECT_TRUE(g_ThcWindow->isVisible());
    EXPECT_EQ(g_THCControlThreadAlive.load(), 1);
}

class HiddenButtonsAppTest : public HeightPanelsAppTest {
protected:
    void BeforeStart() override {
        // Added to the fixture's own lines, so the panel is still made; only its buttons are
        // affected.
        settings_ += "THCBTN=0\nTHCAUTO=0\n";
        HeightPanelsAppTest::BeforeStart();
    }
};

TEST_F(HiddenButtonsAppTest, ZeroSettingsHideTheThcAndAutoButtons) {
    ASSERT_NE(g_ThcWindow, nullptr);
    // A hidden panel would make its buttons invisible too, so the panel itself is checked first.
    // The torch button below shows that just the two named buttons are gone.
    EXPECT_TRUE(g_ThcWindow->isVisible());
    EXPECT_FALSE(Button(g_ThcWindow, 1002)->isVisible());
    EXPECT_FALSE(Button(g_ThcWindow, 1003)->isVisible());
    EXPECT_TRUE(Button(g_ThcWindow, 1004)->isVisible());
}

}  // namespace
}  // namespace uitest
