// Paths in the running controller (offscreen) are shown as the file system spells them:
// the work folder in the status bar, at the first start and after CNC.POS has carried it
// over a restart, and the file a failed save names in the message list.
#include <sys/stat.h>

#include <QLabel>

#include "data/state/run_state.h"
#include "ui/application_fixture.h"
#include "ui/core/view/message_list.h"

namespace uitest {
namespace {

class PathSpellingTest : public ApplicationTest {
protected:
    // A program folder whose name has both cases, made current as a start needs.
    std::string UseMixedCaseFolder() {
        const std::string folder = folder_ / "Shop/Machine-One";
        std::filesystem::create_directories(folder);
        folder_.Write("Shop/Machine-One/MORVEX.INI", ReadExample("MORVEX.INI"));
        folder_.Write("Shop/Machine-One/CncScrn.ini", ReadExample("CncScrn.ini"));
        EXPECT_EQ(chdir(folder.c_str()), 0);
        return folder;
    }
    static QString WorkFolderPane(MorvexApplication& application) {
        auto* pane = application.Frame()->findChild<QLabel*>("Pane0");
        return pane != nullptr ? pane->text() : QString();
    }
    static bool MessageListHas(const std::string& text) {
        for (int i = 0; i < g_MessageLines.Count(); ++i) {
            if (g_MessageLines.Text(i) == text) return true;
        }
        return false;
    }
};

TEST_F(PathSpellingTest, TheWorkFolderAndAFailedSaveNameTheRealPath) {
    const std::string folder = UseMixedCaseFolder();
    const QString spelled = QString::fromStdString(folder);
    {
        MorvexApplication application(options_);
        ASSERT_TRUE(application.Start());
        EXPECT_TRUE(ProcessEventsUntil([&] { return WorkFolderPane(application) == spelled; }))
            << WorkFolderPane(application).toStdString();
        application.Frame()->close();
        EXPECT_EQ(application.Exit(), 1);
    }
    const std::string saved = testing_support::ReadAll(folder + "/CNC.POS");
    EXPECT_NE(saved.find("\nLDIR=" + folder + "\n"), std::string::npos) << saved;

    // The next start reads the work folder back from CNC.POS, upper-cased as every line.
    ResetController();
    ASSERT_EQ(cardkit::ResetToolkit(), kKpStatusOk);
    MorvexApplication application(options_);
    ASSERT_TRUE(application.Start());
    EXPECT_TRUE(ProcessEventsUntil([&] { return WorkFolderPane(application) == spelled; }))
        << WorkFolderPane(application).toStdString();

    // A job's end saves the machine state; a file the operator made read-only is named.
    ASSERT_EQ(::chmod((folder + "/CNC.POS").c_str(), 0444), 0);
    application.Frame()->Document().SubmitCommand("G0 X1", 0, 1);
    const std::string notSaved = "Error Saving File - " + folder + "/CNC.POS";
    EXPECT_TRUE(ProcessEventsUntil([&] { return MessageListHas(notSaved); })) << notSaved;
    ASSERT_EQ(::chmod((folder + "/CNC.POS").c_str(), 0644), 0);
    application.Frame()->close();
    application.Exit();
}

}  // namespace
}  // namespace uitest
