// A drawing imported on the sample machine as it ships: its import settings make a router
// job, which lifts to the clearance and cuts down to the depth.
#include <QAbstractButton>
#include <QPushButton>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "ui/dialogs/import_dialog.h"
#include "ui/job_files_fixture.h"

namespace uitest {
namespace {

constexpr char kSampleImportDxf[] = MORVEX_SOURCE_DIR "/tests/testdata/corpus/dxf/r12-dxf2gcode-DEMO.DXF";

TEST_F(JobFilesTest, TheSampleImportsADrawingAsARouterJobWithZMoves) {
    folder_.Write("machine/DXFIMPORT.POS", ReadExample("DXFIMPORT.POS"));
    std::filesystem::copy_file(kSampleImportDxf, folder_ / "machine/part.dxf");
    bool router = false;
    ModalDriver<ImportDialog> driver([&](ImportDialog* dialog) {
        router = qobject_cast<QAbstractButton*>(dialog->Control(kDxfImportIds.router))->isChecked();
        QTest::mouseClick(qobject_cast<QPushButton*>(dialog->Control(1)), Qt::LeftButton);
    });
    QTest::keyClicks(Edit(), "PART.DXF");
    Key(Qt::Key_Return);
    ASSERT_EQ(driver.Times(), 1);
    EXPECT_TRUE(router) << "the sample's machine type";
    ASSERT_TRUE(JobsDone());
    std::ifstream job(folder_ / "machine/PART.TAP");
    const std::string text((std::istreambuf_iterator<char>(job)), std::istreambuf_iterator<char>());
    // The settings file keeps inches: 0.1969 and -0.0394 are 5 and 1 millimetres.
    EXPECT_NE(text.find("G0 Z5.0013"), std::string::npos) << text.substr(0, 400);
    EXPECT_NE(text.find("G1 Z-1.0008"), std::string::npos) << text.substr(0, 400);
}

}  // namespace
}  // namespace uitest
