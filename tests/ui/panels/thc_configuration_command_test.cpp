// THC Configuration from the menu: enabled with torch height control on, handed to the
// torch height panel's configuration when one is there, else reported as not set up.
#include <QMessageBox>
#include <QTimer>

#include "data/settings/settings_devices.h"
#include "ui/frame_fixture.h"
#include "ui/core/frame/frame_command_ids.h"

namespace uitest {
namespace {

class ThcConfigurationTest : public FrameTest {
protected:
    void TearDown() override {
        g_ActiveThcConfig.ThcEnabled = 0;
        FrameTest::TearDown();
    }
};

TEST_F(ThcConfigurationTest, HandedToThePanelOrReportedAsNotSetUp) {
    g_ActiveThcConfig.ThcEnabled = 0;
    EXPECT_FALSE(Frame()->Commands().State(uicore::cmd::kThcConfiguration).enabled);
    EXPECT_FALSE(Frame()->RunCommand(uicore::cmd::kThcConfiguration));

    g_ActiveThcConfig.ThcEnabled = 1;
    ASSERT_TRUE(Frame()->Commands().State(uicore::cmd::kThcConfiguration).enabled);
    QString shown;
    QString caption;
    QTimer::singleShot(50, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            shown = box->text();
            caption = box->windowTitle();
            QTest::keyClick(box, Qt::Key_Return);
        }
    });
    EXPECT_TRUE(Frame()->RunCommand(uicore::cmd::kThcConfiguration));
    EXPECT_EQ(shown, "THC feature is not setup.");
    EXPECT_EQ(caption, "Error");

    int configured = 0;
    Frame()->SetThcConfigurationTarget([&] { ++configured; });
    EXPECT_TRUE(Frame()->RunCommand(uicore::cmd::kThcConfiguration));
    EXPECT_EQ(configured, 1);
}

}  // namespace
}  // namespace uitest
