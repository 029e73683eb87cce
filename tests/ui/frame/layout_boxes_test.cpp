// The boxes a start-up shows for the screen layout file: a missing file and a bad line,
// each with its exact text; the program goes on with what was read.
#include <QMessageBox>

#include "ui/command_run_fixture.h"
#include "ui/core/panels/screen_layout.h"

namespace uitest {
namespace {

// Closes every box that speaks of the layout file, keeping its text and caption.
class LayoutBoxCloser {
public:
    LayoutBoxCloser() {
        timer_.setInterval(5);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (box != nullptr && box->text().contains("CncScrn.ini")) {
                texts.push_back((box->windowTitle() + "|" + box->text()).toStdString());
                box->accept();
            }
        });
        timer_.start();
    }
    std::vector<std::string> texts;

private:
    QTimer timer_;
};

class BadLayoutTest : public CommandRunTest {
protected:
    void BeforeStart() override {
        closer_ = std::make_unique<LayoutBoxCloser>();
        folder_.Write("machine/CncScrn.ini", "Display Title \"Read\"\nUSERBTN 0 0 60 30 1 0 \"Kept\"\n"
                                             "Display Main Color 1 2 3\nUSERBTN 0 40 60 30 2 0 \"Dropped\"\n");
    }
    std::unique_ptr<LayoutBoxCloser> closer_;
};

TEST_F(BadLayoutTest, ABadLineIsReportedWithItsNumberAndWhatCameBeforeStays) {
    ASSERT_EQ(closer_->texts.size(), 1u);
    EXPECT_EQ(closer_->texts[0], "Error|Error in CncScrn.ini at line number 3");
    EXPECT_EQ(app_->Frame()->windowTitle(), "Read");
    ASSERT_EQ(view_->ButtonSet()->Buttons().size(), 1u);
}

class MissingLayoutTest : public CommandRunTest {
protected:
    void BeforeStart() override {
        closer_ = std::make_unique<LayoutBoxCloser>();
        std::filesystem::remove(folder_ / "machine/CncScrn.ini");
    }
    std::unique_ptr<LayoutBoxCloser> closer_;
};

TEST_F(MissingLayoutTest, AMissingFileIsReportedAndTheDefaultsServe) {
    ASSERT_EQ(closer_->texts.size(), 1u);
    EXPECT_EQ(closer_->texts[0],
              "Error|Could not find configuration file CncScrn.ini.\nThe program will not run without this file.");
    EXPECT_TRUE(view_->ButtonSet()->Buttons().empty());
    EXPECT_EQ(app_->Frame()->windowTitle(), "Morvex Controller");
}

}  // namespace
}  // namespace uitest
