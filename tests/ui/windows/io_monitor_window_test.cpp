// The input and output monitors in the running controller: one window of each kind, its
// width and headers, an output lamp's click switching the card's output while idle and
// not during a job, the reserved lamps of THCDIV=, and Escape.
#include <QImage>
#include <QLabel>

#include "ui/job_info_fixture.h"
#include "data/shared/controller_access.h"
#include "data/shared/shared_fields.h"
#include "motion/state.h"
#include "ui/core/jobs/document_outputs.h"
#include "ui/core/frame/frame_command_ids.h"
#include "ui/windows/io_monitor_window.h"

namespace uitest {
namespace {

namespace cmd = uicore::cmd;

// The tests open the monitors with frame commands, find them among the top-level widgets by object
// name, and judge a lamp by the colour of a pixel in its picture. Grey is off, green is on and red
// is reserved. A click is checked twice, first in the output state and the shared memory, which
// change at once, and then on the screen, which follows with the timer. Hidden windows are not
// counted, so the same search shows that a monitor has closed.
int OpenMonitors(const char* name) {
    int open = 0;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->objectName() == name && widget->isVisible()) ++open;
    }
    return open;
}

CIoMonitorWindow* Monitor(const char* name) {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        // A window with the right name but another class gives null here, just as a missing one
        // does, so callers assert the result.
        if (widget->objectName() == name && widget->isVisible()) return qobject_cast<CIoMonitorWindow*>(widget);
    }
    return nullptr;
}

CIoLamp* Lamp(CIoMonitorWindow* monitor, int port, int bit) {
    // Port 5, bit 0 is looked up as "P5B0"; a lamp that the monitor does not have gives null.
    return monitor->findChild<CIoLamp*>(QString("P%1B%2").arg(port).arg(bit));
}

// The colour in the middle of the lamp's square.
QColor SquareColour(CIoLamp* lamp) {
    const QImage picture = lamp->grab().toImage();
    // The square sits at the right end of the lamp, so the sample is taken 10 pixels in from that
    // edge at half height.
    return picture.pixelColor(picture.width() - 10, picture.height() / 2);
}

using IoMonitorWindowTest = JobInfoTest;

TEST_F(IoMonitorWindowTest, TheMonitorsShowTheLampsAndAnOutputLampSwitchesItsOutput) {
    Start("");
    EXPECT_TRUE(Frame()->RunCommand(cmd::kInputs));
    EXPECT_TRUE(Frame()->RunCommand(cmd::kInputs));
    EXPECT_EQ(OpenMonitors("InputMonitor"), 1) << "Inputs twice leaves one window";
    CIoMonitorWindow* inputs = Monitor("InputMonitor");
    ASSERT_NE(inputs, nullptr);
    EXPECT_EQ(inputs->width(), 203);
    EXPECT_EQ(inputs->Lamps().size(), 30u);
    EXPECT_TRUE(inputs->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_EQ(inputs->windowTitle(), "Input Monitor");
    SavePicture(inputs, "input_monitor.png");

    ASSERT_TRUE(Frame()->RunCommand(cmd::kOutputs));
    CIoMonitorWindow* outputs = Monitor("OutputMonitor");
    ASSERT_NE(outputs, nullptr);
    EXPECT_EQ(outputs->width(), 203);
    EXPECT_EQ(outputs->height(), 445);
    EXPECT_EQ(outputs->Headers(), (std::vector<std::string>{"PCI Port 4 + 5", "DB Port 7"}));

    // Output 1 (the spindle) is port 5, bit 0.
    CIoLamp* spindle = Lamp(outputs, 5, 0);
    ASSERT_NE(spindle, nullptr);
    EXPECT_EQ(SquareColour(spindle), QColor(128, 128, 128));
    // Read before the click, because the test asks for a change in the word and not for a
    // particular value.
    const std::int32_t image = LockedLoad(g_SharedMemory, shm::OutputImage);
    QTest::mouseClick(spindle, Qt::LeftButton);
    EXPECT_NE(uicore::IsOutputActive(1), 0u);
    EXPECT_NE(LockedLoad(g_SharedMemory, shm::OutputImage), image) << "the card's output word changed";
    ASSERT_TRUE(ProcessEventsUntil([&] { return spindle->Drawn(); })) << "the next timer tick lights the lamp";
    EXPECT_EQ(SquareColour(spindle), QColor(0, 255, 0));
    SavePicture(outputs, "output_monitor.png");

    // While a job runs a click changes nothing; the status bar shows the job's time.
    folder_.Write("machine/long.tap", "G1 X50 F100\n");
    // 50 units at 100 units a minute take about 30 seconds, long enough for the checks below to
    // run during the job.
    TypeAndRun("long.tap");
    // Without this wait the click could arrive while the machine is still idle and would switch
    // output 2 on.
    ASSERT_TRUE(ProcessEventsUntil([] { return IsMachineBusy(); }));
    auto* elapsed = Frame()->findChild<QLabel*>("Pane2");
    ASSERT_NE(elapsed, nullptr);
    EXPECT_TRUE(ProcessEventsUntil([&] { return elapsed->text().startsWith("00:0"); })) << elapsed->text().toStdString();
    QTest::mouseClick(Lamp(outputs, 5, 1), Qt::LeftButton);
    EXPECT_EQ(uicore::IsOutputActive(2), 0u);
    // The click went to the monitor, where Escape closes the window; the frame is made active so
    // that the key stops the job instead.
    QApplication::setActiveWindow(Frame());
    QTest::keyClick(Edit(), Qt::Key_Escape);
    ASSERT_TRUE(JobsDone());
    EXPECT_TRUE(ProcessEventsUntil([&] { return elapsed->text().isEmpty(); })) << "no job, no time";

    QTest::keyClick(outputs, Qt::Key_Escape);
    EXPECT_TRUE(ProcessEventsUntil([] { return OpenMonitors("OutputMonitor") == 0; }));
    inputs->close();
    EXPECT_TRUE(ProcessEventsUntil([] { return OpenMonitors("InputMonitor") == 0; }));
}

TEST_F(IoMonitorWindowTest, TheAnalogInputsLampsAreRedAndInert) {
    Start("THCDIV=B10\n");
    ASSERT_TRUE(Frame()->RunCommand(cmd::kOutputs));
    CIoMonitorWindow* outputs = Monitor("OutputMonitor");
    ASSERT_NE(outputs, nullptr);
    CIoLamp* reserved = Lamp(outputs, 4, 0);
    ASSERT_NE(reserved, nullptr);
    EXPECT_EQ(SquareColour(reserved), QColor(255, 0, 0));
    // The value for port 4 is kept to show that the click wrote nothing to the card; the colour
    // alone would not prove that.
    const std::uint32_t before = LockedLoad(g_SharedMemory, shm::PortWritten, 4);
    QTest::mouseClick(reserved, Qt::LeftButton);
    EXPECT_EQ(LockedLoad(g_SharedMemory, shm::PortWritten, 4), before);
    // The neighbouring bit keeps its ordinary grey, so the reservation covers a single lamp and
    // not the whole port.
    EXPECT_EQ(SquareColour(Lamp(outputs, 4, 1)), QColor(128, 128, 128));

    ASSERT_TRUE(Frame()->RunCommand(cmd::kInputs));
    CIoMonitorWindow* inputs = Monitor("InputMonitor");
    ASSERT_NE(inputs, nullptr);
    EXPECT_EQ(SquareColour(Lamp(inputs, 0, 5)), QColor(255, 0, 0));
    EXPECT_EQ(SquareColour(Lamp(inputs, 1, 3)), QColor(255, 0, 0));
    // An input follows its line and may be lit or dark, so the test asks only that it is not red.
    EXPECT_NE(SquareColour(Lamp(inputs, 1, 4)), QColor(255, 0, 0));
    outputs->close();
    inputs->close();
}

}  // namespace
}  // namespace uitest
