// The D/A calibration dialogs on the running controller over the simulated card: the
// up-down's value reaches the card's D/A (through the engine's shift) and its PWM counter
// (through message 31) as the keys move it, and OK writes the map files.
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "data/settings/settings_converters.h"
#include "data/settings/settings_outputs.h"
#include "machine/dac_maps.h"
#include "machine/spindle_output.h"
#include "platform/cardsim/sim_card.h"
#include "ui/run_stop_fixture.h"
#include "ui/core/frame/frame_command_ids.h"
#include "ui/dialogs/dac_calibration_dialogs.h"
#include "ui/dialogs/dialog_controls.h"

namespace uitest {
namespace {

using namespace std::chrono_literals;

// Runs the controller against a simulated card, drives the calibration dialogs with keys and
// clicks, and compares what reached the card and the map files. The fixture turns the example
// settings into a machine without demo mode, and each derived fixture appends its own output lines
// before start-up. Card-side results come from the card's D/A log and counter 0, both filled while
// events are processed, so the D/A test waits for the expected log after each key. The PWM dialogs
// block inside the command, so their checks run from timers armed beforehand.
std::string WithoutDemoMode(std::string settings) {
    for (size_t at = settings.find("DEMOMODE="); at != std::string::npos; at = settings.find("DEMOMODE=")) {
        const size_t end = settings.find('\n', at);
        // The count takes in the newline, so no blank line is left: in "A\nDEMOMODE=1\nB", at is 2
        // and end is 12, which erases 11 characters. An entry on a last line without a newline is
        // erased to the end of the text.
        settings.erase(at, end == std::string::npos ? std::string::npos : end - at + 1);
    }
    return settings;
}

std::filesystem::path Artifacts() {
    const std::filesystem::path folder = std::filesystem::path(MORVEX_BIN_DIR).parent_path() / "artifacts";
    std::filesystem::create_directories(folder);
    return folder;
}

class DacCalibrationTest : public RunStopTest {
protected:
    // Runs before the controller starts, because the card variable and the settings file have to
    // be in place by then. The lines from Outputs() come last, after the example's own settings.
    void BeforeStart() override {
        setenv(cardsim::kSimCardVariable, "1", 1);
        folder_.Write("machine/MORVEX.INI", WithoutDemoMode(ReadExample("MORVEX.INI")) + Outputs());
        options_.startup.cardClockByHand = false;
    }
    // The controller is stopped while the variable is still set; removing it afterwards keeps the
    // simulated card out of later tests in the same process.
    void TearDown() override {
        RunStopTest::TearDown();
        unsetenv(cardsim::kSimCardVariable);
    }
    virtual std::string Outputs() const = 0;

    // Dereferences the card directly, so a test first asserts that SimulatedCard() is not null.
    static cardsim::SimCard& Card() { return *cardkit::SimulatedCard(); }
    // Gives the codes in log order since the last ClearLogs(), so comparing the whole list also
    // catches extra or repeated words.
    static std::vector<std::uint32_t> DacCodes() {
        std::vector<std::uint32_t> codes;
        for (const cardsim::DacWord& word : Card().DacLog()) codes.push_back(word.code);
        return codes;
    }
    static std::uint32_t PwmCount() { return Card().State().counters[0].loadedCount; }
    // Binary mode keeps the line ends as written, which the newline counts depend on. A file that
    // cannot be opened gives an empty string.
    std::string ProgramFile(const char* name) const {
        std::ifstream file(folder_ / (std::string("machine/") + name), std::ios::binary);
        std::stringstream text;
        text << file.rdbuf();
        return text.str();
    }
    template <class T = QPushButton>
    static T* Control(QWidget* dialog, int id) {
        return ui::FindControlAs<T>(dialog, id);
    }
};

class CardDacCalibrationTest : public DacCalibrationTest {
protected:
    std::string Outputs() const override { return "SPINDLE=T1 R18000\nDA=T1 V5\n"; }
};

TEST_F(CardDacCalibrationTest, ArrowKeysDriveTheCardsDacAndOkWritesTheMap) {
    Watchdog watchdog(120s);
    ASSERT_NE(cardkit::SimulatedCard(), nullptr);
    // The start-up word has to arrive before the log is cleared; coming later, it would stand in
    // front of the codes compared below.
    ASSERT_TRUE(ProcessEventsUntil([] { return !DacCodes().empty(); })) << "start-up's D/A word";
    Card().ClearLogs();
    CConfigD2A dialog(Frame());
    dialog.show();
    // Button 1050 + n stands for n times 0.5 volts: 1059 is n = 9, hence 4.5.
    EXPECT_EQ(Control(&dialog, 1050)->text(), "Set 0 Volts");
    EXPECT_EQ(Control(&dialog, 1051)->text(), "Set 0.5 Volts");
    EXPECT_EQ(Control(&dialog, 1059)->text(), "Set 4.5 Volts");
    EXPECT_EQ(Control(&dialog, 1060)->text(), "Set 5.0 Volts");
    ASSERT_TRUE(ProcessEventsUntil([] { return DacCodes() == std::vector<std::uint32_t>{0}; }))
        << "the dialog starts the output at code 0";

    auto* value = Control<QSpinBox>(&dialog, 1062);
    value->setFocus();
    QTest::keyClicks(value, "77");
    EXPECT_EQ(value->value(), 0) << "the value cannot be typed";
    // Each key waits for the card: a word posted while the last one still waits replaces it.
    const auto press = [&](Qt::Key key, std::vector<std::uint32_t> expected) {
        QTest::keyClick(value, key);
        EXPECT_TRUE(ProcessEventsUntil([&] { return DacCodes() == expected; }))
            << ::testing::PrintToString(DacCodes());
    };
    press(Qt::Key_Up, {0, 1});
    press(Qt::Key_Up, {0, 1, 2});
    press(Qt::Key_Up, {0, 1, 2, 3});
    QTest::mouseClick(Control(&dialog, 1053), Qt::LeftButton);
    // Button 1053 is n = 3, so 3 * 0.5 = 1.5 volts. The code 3 stored here is the one found in
    // g_DacCalibration[3] after OK.
    EXPECT_EQ(Control<QLineEdit>(&dialog, 1042)->text(), "3") << "Set 1.5 Volts takes the code";
    press(Qt::Key_Down, {0, 1, 2, 3, 2});
    press(Qt::Key_Down, {0, 1, 2, 3, 2, 1});
    press(Qt::Key_Down, {0, 1, 2, 3, 2, 1, 0});
    QTest::keyClick(value, Qt::Key_Down);
    // A word that must not come gives no condition to wait for, so events run for a fixed 200 ms
    // before the log is compared.
    ProcessEventsFor(200);
    EXPECT_EQ(DacCodes(), (std::vector<std::uint32_t>{0, 1, 2, 3, 2, 1, 0}))
        << "the code already posted is not posted again";
    EXPECT_EQ(dialog.LastPosted(), 0);
    EXPECT_TRUE(dialog.grab().save(QString::fromStdString((Artifacts() / "dac_calibration_dialog.png").string())));

    QLineEdit* point = Control<QLineEdit>(&dialog, 1045);
    const QString kept = point->text();
    // OK has to refuse before it writes anything: the map must still be absent. Putting the kept
    // text back lets the same button succeed next.
    point->setText("");
    QTest::mouseClick(Control(&dialog, 1), Qt::LeftButton);
    EXPECT_TRUE(dialog.isVisible()) << "an empty point keeps the dialog open";
    EXPECT_FALSE(std::filesystem::exists(folder_ / "machine/d2a.map"));
    point->setText(kept);
    QTest::mouseClick(Control(&dialog, 1), Qt::LeftButton);
    EXPECT_FALSE(dialog.isVisible());
    const std::string map = ProgramFile("d2a.map");
    EXPECT_EQ(std::count(map.begin(), map.end(), '\n'), 10) << "11 lines, the last without a newline:\n" << map;
    EXPECT_NE(map.back(), '\n');
    EXPECT_EQ(g_DacCalibration[3], 3);
}

TEST_F(CardDacCalibrationTest, OtherOutputKindsAreToldTheFeatureIsNotSetUp) {
    Watchdog watchdog(60s);
    // Changed after start-up, so the command meets an output type other than the T1 from the
    // settings file.
    g_SpindleOutputType = machine::kSpindleFrequency;
    QString shown;
    // Armed before the command because the message box blocks RunCommand until it is closed. If no
    // box appears, shown stays empty and the comparison fails.
    QTimer::singleShot(50, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            shown = box->text();
            QTest::keyClick(box, Qt::Key_Return);
        }
    });
    EXPECT_TRUE(Frame()->RunCommand(uicore::cmd::kDacCalibration));
    EXPECT_EQ(shown, "D/A feature is not setup.");
}

class PwmDacCalibrationTest : public DacCalibrationTest {
protected:
    std::string Outputs() const override { return "SPINDLE=T5 H400 R18000\nPWMDA=V10 L0 H100\n"; }
    // The expected count falls as the map value rises, since it is the period times one minus the
    // duty, with the fraction cut off. With low 0 and high 1, value 500 gives half the period and
    // value 0 the whole period.
    static std::uint32_t CountFor(int mapValue) {
        const float period = Load(g_SharedMemory, shm::PwmFullScale);
        const float duty = g_PwmLow + static_cast<float>(mapValue) / 1000.0f * (g_PwmHigh - g_PwmLow);
        return static_cast<std::uint32_t>(period * (1.0f - duty));
    }
};

TEST_F(PwmDacCalibrationTest, AutoWalksThe31PointsAndClosingReturnsTheOutputToZero) {
    Watchdog watchdog(120s);
    ASSERT_NE(cardkit::SimulatedCard(), nullptr);
    // These start values cannot pass the checks at the end, so a timer callback that finds no
    // dialog still fails the test.
    int outputAtMiddle = -1;
    int pointsStored = 0;
    QTimer::singleShot(50, [&] {
        auto* dialog = qobject_cast<CConfigPWMD2A*>(QApplication::activeModalWidget());
        if (dialog == nullptr) return;
        // The labels divide 400 Hz into 30 steps and round: 400 / 30 = 13.3 gives 13, 26.7 gives
        // 27, and point 30 gives 400.
        const char* labels[] = {"0 Hz", "13 Hz", "27 Hz", "40 Hz"};
        for (int i = 0; i < 4; ++i) EXPECT_EQ(Control(dialog, 1344 + i)->text(), labels[i]);
        EXPECT_EQ(Control(dialog, 1374)->text(), "400 Hz");
        EXPECT_TRUE(dialog->grab().save(QString::fromStdString((Artifacts() / "pwm_calibration_dialog.png").string())));
        // Armed before the click on 1380, which opens the walk as a second modal dialog and
        // returns only once that is closed.
        QTimer::singleShot(50, [&] {
            auto* walk = qobject_cast<CConfigPWMD2AAuto*>(QApplication::activeModalWidget());
            if (walk == nullptr) return;
            auto* value = Control<QSpinBox>(walk, 1384);
            EXPECT_EQ(Control<QLabel>(walk, 1381)->text(), "0 Hz");
            EXPECT_TRUE(walk->grab().save(QString::fromStdString((Artifacts() / "pwm_auto_calibration_dialog.png").string())));
            // Each pass raises the value by one and moves on, so point 0 gets 1 and point 29 gets
            // 30. The 31st point has no Next; its 31 is entered after the loop and taken by OK.
            for (int step = 0; step < 30; ++step) {
                value->setFocus();
                QTest::keyClick(value, Qt::Key_Up);
                QTest::mouseClick(Control(walk, 1382), Qt::LeftButton);
            }
            EXPECT_FALSE(Control(walk, 1382)->isEnabled()) << "Next stops at the last point";
            EXPECT_EQ(Control<QLabel>(walk, 1381)->text(), "400 Hz");
            QTest::keyClick(value, Qt::Key_Up);
            QTest::mouseClick(Control(walk, 1), Qt::LeftButton);
        });
        QTest::mouseClick(Control(dialog, 1380), Qt::LeftButton);
        for (int i = 0; i < 31; ++i) pointsStored += Control<QLineEdit>(dialog, 1313 + i)->text() == QString::number(i + 1);
        QTest::mouseClick(Control(dialog, 1378), Qt::LeftButton);
        // Read before OK, because closing the dialog loads the count for map value 0 over this
        // one.
        outputAtMiddle = static_cast<int>(PwmCount());
        QTest::mouseClick(Control(dialog, 1), Qt::LeftButton);
    });
    EXPECT_TRUE(Frame()->RunCommand(uicore::cmd::kDacCalibration));
    EXPECT_EQ(pointsStored, 31) << "the walk's 31 points fill the fields";
    EXPECT_EQ(outputAtMiddle, static_cast<int>(CountFor(500))) << "M outputs 500 per mille";
    const std::string map = ProgramFile("pwmda.map");
    // Here the last line ends with a newline too, unlike d2a.map, which has one newline fewer than
    // lines.
    EXPECT_EQ(std::count(map.begin(), map.end(), '\n'), 31) << map;
    EXPECT_EQ(g_PwmDacCalibration[30], 31);
    EXPECT_EQ(g_PwmMapValue, 0);
    EXPECT_EQ(PwmCount(), CountFor(0)) << "closing reloads the card's PWM at map value 0";
}

}  // namespace
}  // namespace uitest
