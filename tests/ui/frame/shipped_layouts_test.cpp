// Every screen layout the sample ships, in the running program offscreen: no window of
// the view (command line, message list, position panel, path view, stored positions) lies
// over an element of the button panel, so every button, frame and lamp shows and can be
// clicked.
#include <QAbstractButton>
#include <QLabel>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "ui/core/panels/screen_layout.h"
#include "ui/frame/main_frame.h"
#include "ui/panels/button_set.h"
#include "ui/view/cnc_view.h"
#include "ui/application_fixture.h"

namespace uitest {
namespace {

// Lamps are drawn by the panel beside their label box: a strip this wide.
constexpr int kShippedLampStrip = 16;

// One configuration to test. ShippedLayouts fills it in, ReadShipped opens both paths, and the
// layout path is also the sort key, the printed value and the base of the test's name.
struct ShippedLayout {
    std::string layout;    // the layout file, relative to examples/
    std::string settings;  // its machine's settings file, relative to examples/
};

// GoogleTest finds this by argument-dependent lookup when it prints a failing parameter, so it has
// to stay in the namespace of ShippedLayout.
void PrintTo(const ShippedLayout& layout, std::ostream* out) { *out << layout.layout; }

// Strings of different length are unequal; otherwise only letter case is ignored, so "cncscrn.INI"
// matches "CncScrn.ini" even where the file system tells the two apart.
bool SameNameAnyCase(const std::string& a, const std::string& b) {
    return std::ranges::equal(a, b, [](char x, char y) { return std::tolower(x) == std::tolower(y); });
}

// Every CncScrn.ini under examples/, with the MORVEX.INI beside it.
std::vector<ShippedLayout> ShippedLayouts() {
    const std::filesystem::path examples = std::string(MORVEX_SOURCE_DIR) + "/examples";
    std::vector<ShippedLayout> layouts;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(examples)) {
        if (!entry.is_regular_file() || !SameNameAnyCase(entry.path().filename().string(), "CncScrn.ini")) continue;
        const std::filesystem::path folder = entry.path().parent_path();
        // This default stays when the folder has no settings file in any case. The path then names
        // a file that does not exist, which TheSampleAndEachConfigurationShipALayout reports.
        std::filesystem::path settings = folder / "MORVEX.INI";
        for (const auto& other : std::filesystem::directory_iterator(folder)) {
            if (SameNameAnyCase(other.path().filename().string(), "MORVEX.INI")) settings = other.path();
        }
        // Paths are kept relative to examples/, so printed values and test names do not depend on
        // where the source tree lies.
        layouts.push_back({entry.path().lexically_relative(examples).string(), settings.lexically_relative(examples).string()});
    }
    // Directory iteration has no fixed order; sorting keeps the order of the tests the same from
    // run to run.
    std::ranges::sort(layouts, {}, &ShippedLayout::layout);
    return layouts;
}

// Returns the file's bytes unchanged, line ends included, because it reads in binary mode. A file
// that cannot be opened gives an empty string and no error.
std::string ReadShipped(const std::string& relative) {
    std::ifstream file(std::string(MORVEX_SOURCE_DIR) + "/examples/" + relative, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// Names a widget in a failure message. The rectangle is passed in, not read from the widget,
// because the caller may have moved it into the view's coordinates. A label without text, like
// other plain widgets, is named by its class alone.
std::string Describe(const QWidget* widget, const QRect& r) {
    std::string name = widget->metaObject()->className();
    if (const auto* label = qobject_cast<const QLabel*>(widget); label != nullptr && !label->text().isEmpty()) {
        name += " \"" + label->text().toStdString() + "\"";
    } else if (const auto* button = qobject_cast<const QAbstractButton*>(widget); button != nullptr) {
        name += " \"" + button->text().toStdString() + "\"";
    }
    return name + " at " + std::to_string(r.x()) + "," + std::to_string(r.y()) + " " + std::to_string(r.width()) + "x" +
           std::to_string(r.height());
}

class ShippedLayoutTest : public ApplicationTest, public ::testing::WithParamInterface<ShippedLayout> {};

// Guards the parameterised test below: with an empty list it would have no instances and nothing
// would fail.
TEST(ShippedLayouts, TheSampleAndEachConfigurationShipALayout) {
    const std::vector<ShippedLayout> layouts = ShippedLayouts();
    EXPECT_GE(layouts.size(), 3u);
    for (const ShippedLayout& layout : layouts) {
        EXPECT_TRUE(std::filesystem::exists(std::string(MORVEX_SOURCE_DIR) + "/examples/" + layout.settings))
            << layout.layout << " has no settings file beside it";
    }
}

// Collects the rectangles of everything on the button panel, then checks each other visible window
// of the view against all of them. Both sides must be in the view's coordinates for the comparison
// to mean anything.
TEST_P(ShippedLayoutTest, NoWindowLiesOverAnElementOfTheButtonPanel) {
    // Both files are written under the names used in the machine folder, whatever their case in
    // examples/, and before the application starts with them.
    folder_.Write("machine/CncScrn.ini", ReadShipped(GetParam().layout));
    folder_.Write("machine/MORVEX.INI", ReadShipped(GetParam().settings));
    MorvexApplication application(options_);
    ASSERT_TRUE(application.Start());
    CncView* view = application.Frame()->View();
    CButtonSet* panel = view->ButtonSet();
    ASSERT_NE(panel, nullptr);
    ASSERT_NE(view->GraphicPane(), nullptr) << "the layout's path view";

    // The panel's elements in the view's coordinates: its child windows and its lamps.
    std::vector<std::pair<std::string, QRect>> elements;
    for (QWidget* child : panel->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (!child->isVisibleTo(panel)) continue;
        // A child's geometry is relative to the panel, so the panel's position is added: a child
        // at 5,20 in a panel at 10,300 lies at 15,320 in the view.
        const QRect r = child->geometry().translated(panel->pos());
        elements.emplace_back(Describe(child, r), r);
    }
    const auto addLamps = [&](const auto& lamps) {
        for (const auto& lamp : lamps) {
            // Lamps are not child windows, so their rectangles come from the records. The strip is
            // added to the width: a label box 40 wide counts as 56.
            const QRect r = QRect(lamp.x, lamp.y, lamp.width + kShippedLampStrip, lamp.height).translated(panel->pos());
            elements.emplace_back("lamp \"" + lamp.text + "\"", r);
        }
    };
    addLamps(g_ButtonSetRecords.auxIns);
    addLamps(g_ButtonSetRecords.virtualIns);
    // Without elements the overlap loop below would pass having compared nothing.
    EXPECT_GT(elements.size(), 20u) << "the layout's elements were built";

    int windows = 0;
    for (QWidget* window : view->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (window == panel || !window->isVisibleTo(view) || window->geometry().isEmpty()) continue;
        ++windows;
        const QRect w = window->geometry();
        for (const auto& [element, r] : elements) {
            // Rectangles that only touch do not intersect: a window covering x 0 to 99 may stand
            // beside an element starting at 100. EXPECT lets one run list every overlap.
            EXPECT_FALSE(w.intersects(r)) << Describe(window, w) << " covers " << element;
        }
    }
    EXPECT_GE(windows, 4) << "command line, message list, position panel and path view";
    application.Frame()->close();
    application.Exit();
}

// GoogleTest allows only letters, digits and underscores here, so "a/CncScrn.ini" becomes
// "a_CncScrn_ini". Names must also stay unique, so two paths may not differ in punctuation alone.
INSTANTIATE_TEST_SUITE_P(Examples, ShippedLayoutTest, ::testing::ValuesIn(ShippedLayouts()), [](const auto& info) {
    std::string name = info.param.layout;
    for (char& ch : name) {
        if (std::isalnum(static_cast<unsigned char>(ch)) == 0) ch = '_';
    }
    return name;
});

}  // namespace
}  // namespace uitest
