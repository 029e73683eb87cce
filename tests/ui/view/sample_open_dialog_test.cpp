// The sample machine's File > Open: its job file types make the dialog's first filter,
// which lists the program folder's jobs whatever the case of their names.
#include <QAbstractItemView>
#include <QListView>

#include <algorithm>
#include <string>
#include <vector>

#include "ui/frame_fixture.h"
#include "ui/modal_driver.h"

namespace uitest {
namespace {

// The names the dialog's list shows in its folder once it has read it.
std::vector<std::string> ListedNames(QFileDialog* dialog) {
    auto* list = dialog->findChild<QListView*>("listView");
    std::vector<std::string> names;
    if (list == nullptr || list->model() == nullptr) return names;
    if (!QTest::qWaitFor([&] { return list->model()->rowCount(list->rootIndex()) > 0; }, 5000)) return names;
    QTest::qWait(50);  // the folder's last entries
    for (int row = 0; row < list->model()->rowCount(list->rootIndex()); ++row) {
        names.push_back(list->model()->index(row, 0, list->rootIndex()).data().toString().toStdString());
    }
    std::ranges::sort(names);
    return names;
}

TEST_F(FrameTest, TheSampleOpenDialogListsItsJobFilesOfEveryType) {
    for (const char* name : {"SQUARE.TAP", "part.nc", "PLATE.NGC", "notes.txt"}) folder_.Write(std::string("machine/") + name, "G0 X1\n");
    QStringList filters;
    std::vector<std::string> listed;
    ModalDriver<QFileDialog> driver([&](QFileDialog* dialog) {
        filters = dialog->nameFilters();
        listed = ListedNames(dialog);
        dialog->reject();
    });
    QApplication::setActiveWindow(Frame());
    QTest::keyClick(Frame()->View()->CommandWindow().Edit(), Qt::Key_O, Qt::ControlModifier);
    ASSERT_EQ(driver.Times(), 1);
    ASSERT_FALSE(filters.isEmpty());
    EXPECT_EQ(filters.front().toStdString(), "Cnc Files (*.tap *.nc *.ngc)");
    EXPECT_EQ(listed, (std::vector<std::string>{"PLATE.NGC", "SQUARE.TAP", "part.nc"}));
}

}  // namespace
}  // namespace uitest
