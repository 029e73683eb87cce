// Drawings imported in the running controller in demo mode, driven by real keys and
// clicks: a drawing's name typed and run, and File, Import with its two file dialogs; the
// import dialog writes the job, the command line shows it, and the View command draws it
// in the graphic pane without moving the machine.
#include <QImage>
#include <QPushButton>

#include <filesystem>

#include "data/settings/settings_limits.h"
#include "ui/job_files_fixture.h"
#include "ui/core/frame/frame_command_ids.h"
#include "ui/core/view/message_list.h"
#include "ui/dialogs/import_dialog.h"
#include "ui/viewer/path_view.h"
#include "ui/viewer/view_pane.h"

namespace uitest {
namespace {

namespace cmd = uicore::cmd;

constexpr char kCorpusDxf[] = MORVEX_SOURCE_DIR "/tests/testdata/corpus/dxf/r12-dxf2gcode-DEMO.DXF";
// A 2-inch square and a 1-inch line, one command a line.
constexpr char kPlot[] = "IN;\nSP1;\nPU1016,1016;\nPD3048,1016,3048,3048,1016,3048,1016,1016;\nPU0,0;\nSP0;\n";

class ImportMenuTest : public JobFilesTest {
protected:
    void SetUp() override {
        JobFilesTest::SetUp();
        if (HasFatalFailure()) return;
        std::filesystem::copy_file(kCorpusDxf, folder_ / "machine/part.dxf");
        folder_.Write("machine/plot.plt", kPlot);
        ASSERT_NE(Frame()->GraphicPane(), nullptr) << "the sample layout has a viewer";
        // Path drawing comes on from its menu key.
        if (g_GraphicsEnabled == 0) Key(Qt::Key_G, Qt::ControlModifier);
        ASSERT_EQ(g_GraphicsEnabled, 1);
    }

    CViewDispDraw* Drawing() const { return Frame()->GraphicPane()->Drawing(); }
    // Pixels of the drawn path in the pane's image: any colour but the background's.
    int PathPixels() const {
        const QImage& image = Drawing()->PathImage();
        const QRgb background = image.pixel(image.width() / 2, 2);
        int count = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) count += image.pixel(x, y) != background;
        }
        return count;
    }
    static void ClickOk(ImportDialog* dialog) {
        QTest::mouseClick(qobject_cast<QPushButton*>(dialog->Control(1)), Qt::LeftButton);
    }
    // The View pass the import's OK leads to, to its end.
    void ExpectViewedJob(const std::string& job) {
        ASSERT_TRUE(ProcessEventsUntil([&] { return Drawing()->DoneCount() > 0; }))
            << "the view pass drew nothing; command line " << CommandText() << "; last message "
            << (g_MessageLines.Count() > 0 ? g_MessageLines.Text(g_MessageLines.Count() - 1) : "");
        ASSERT_TRUE(JobsDone());
        QTest::qWait(50);
        Drawing()->repaint();
        EXPECT_GE(Drawing()->DoneCount(), 5) << job;
        EXPECT_GT(PathPixels(), 100) << job;
        EXPECT_EQ(EngineSteps(0), 0) << "a view pass moves nothing";
        EXPECT_EQ(EngineSteps(1), 0);
        // The command line names the job as the file system spells it.
        EXPECT_EQ(CommandText(), job);
    }
    bool ListHas(const std::string& text) const {
        for (int i = 0; i < g_MessageLines.Count(); ++i) {
            if (g_MessageLines.Text(i) == text) return true;
        }
        return false;
    }
};

TEST_F(ImportMenuTest, TypingADrawingsNameImportsItAndTheViewDrawsTheJob) {
    struct Case {
        const char* typed;
        const char* job;
        const char* title;
        const char* picture;
    };
    const Case cases[] = {{"PART.DXF", "PART.TAP", "DXF to GCode Conversion", "imported_dxf_view.png"},
                          {"PLOT.PLT", "PLOT.TAP", "HPGL to GCode Conversion", "imported_plot_view.png"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        ClickMenu(cmd::kClearScreen);
        ASSERT_EQ(Drawing()->DoneCount(), 0);
        QString title;
        ModalDriver<ImportDialog> driver([&](ImportDialog* dialog) {
            title = dialog->windowTitle();
            ClickOk(dialog);
        });
        QTest::keyClicks(Edit(), c.typed);
        Key(Qt::Key_Return);
        ASSERT_EQ(driver.Times(), 1);
        EXPECT_FALSE(driver.TimedOut());
        EXPECT_EQ(title.toStdString(), c.title);
        EXPECT_TRUE(std::filesystem::exists(folder_ / (std::string("machine/") + c.job))) << "the name as given";
        ExpectViewedJob(c.job);
        SavePicture(Frame()->GraphicPane(), c.picture);
        Edit()->clear();
    }
}

TEST_F(ImportMenuTest, ARefusedDrawingIsReportedAndCancelChangesNothing) {
    ModalDriver<ImportDialog> refused(ClickOk);
    QTest::keyClicks(Edit(), "MISSING.PLT");
    Key(Qt::Key_Return);
    ASSERT_EQ(refused.Times(), 1);
    EXPECT_TRUE(ProcessEventsUntil([&] { return ListHas("Could not import HPGL file"); }));
    EXPECT_FALSE(std::filesystem::exists(folder_ / "machine/MISSING.TAP"));

    ModalDriver<ImportDialog> cancelled([](ImportDialog* dialog) {
        QTest::mouseClick(qobject_cast<QPushButton*>(dialog->Control(2)), Qt::LeftButton);
    });
    const int lines = g_MessageLines.Count();
    QTest::keyClicks(Edit(), "PART.DXF");
    Key(Qt::Key_Return);
    ASSERT_EQ(cancelled.Times(), 1);
    QTest::qWait(50);
    EXPECT_FALSE(std::filesystem::exists(folder_ / "machine/PART.TAP"));
    EXPECT_EQ(CommandText(), "");
    EXPECT_EQ(g_MessageLines.Count(), lines);
    EXPECT_EQ(Drawing()->DoneCount(), 0);
}

TEST_F(ImportMenuTest, FileImportAsksForTheDrawingThenTheJobNamedAfterIt) {
    struct Case {
        int command;
        const char* drawing;
        const char* job;
    };
    const Case cases[] = {{cmd::kImportDxf, "part.dxf", "part.tap"}, {cmd::kImportHpgl, "plot.plt", "plot.tap"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.drawing);
        ClickMenu(cmd::kClearScreen);
        ASSERT_EQ(Drawing()->DoneCount(), 0);
        QString preset;
        std::string startedIn;
        ModalDriver<QFileDialog> files([](QFileDialog*) {});
        files.Rearm([&](QFileDialog* open) {
            startedIn = open->directory().absolutePath().toStdString();
            files.Rearm([&](QFileDialog* save) {
                preset = save->findChild<QLineEdit*>("fileNameEdit")->text();
                // The preset name alone: the dialog adds the job type's extension.
                QTest::qWait(200);
                QTest::keyClick(save->findChild<QLineEdit*>("fileNameEdit"), Qt::Key_Return);
            });
            TypeFileName(open, c.drawing);
        });
        ModalDriver<ImportDialog> import(ClickOk);
        ClickMenu(c.command);
        ASSERT_EQ(files.Times(), 2);
        ASSERT_EQ(import.Times(), 1);
        EXPECT_EQ(Canonical(startedIn), Canonical(folder_ / "machine"));
        EXPECT_EQ(preset.toStdString() + ".tap", c.job);
        const std::string job = Canonical(folder_ / (std::string("machine/") + c.job));
        EXPECT_TRUE(std::filesystem::exists(job));
        ExpectViewedJob(job);
        Edit()->clear();
    }
}

}  // namespace
}  // namespace uitest
