// The message list widget after a burst: the operator sees the same rows, colours,
// current row, scroll position and picture as when every line came on its own.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QScrollBar>

#include <string>

#include "ui/qt_test_app.h"
#include "ui/core/view/message_list.h"
#include "ui/view/message_list_widget.h"

namespace uitest {
namespace {

std::string LineText(int i) { return "line " + std::to_string(i) + std::string(i % 7 * 20, 'X'); }
std::uint32_t LineColour(int i) { return static_cast<std::uint32_t>(0x20 * (i % 8)) << (8 * (i % 3)); }

// One store and its shown widget, filled either a line per drain or a burst per drain.
struct ShownList {
    ShownList() {
        widget.resize(400, 300);
        widget.show();
        QApplication::processEvents();
    }
    void Drain(int first, int count, bool burst) {
        for (int i = first; i < first + count; ++i) {
            queue.Post(LineText(i), LineColour(i));
            if (!burst) DrainMessageQueue(queue, lines, &widget);
        }
        DrainMessageQueue(queue, lines, &widget);
        QApplication::processEvents();
    }

    QtTestAppGuard guard;
    MessageQueue queue;
    MessageLines lines;
    MessageListWidget widget;
};

TEST(MessageListWidgetTest, ABurstEndsAsLineByLineWould) {
    struct Case {
        int before;
        int burst;
    };
    for (const Case& c : {Case{0, 5}, Case{0, 30}, Case{10, 150}, Case{50, 500}, Case{100, 1}}) {
        SCOPED_TRACE(testing::Message() << c.before << "+" << c.burst);
        ShownList single;
        ShownList burst;
        single.Drain(0, c.before, false);
        burst.Drain(0, c.before, false);
        single.Drain(c.before, c.burst, false);
        burst.Drain(c.before, c.burst, true);

        ASSERT_EQ(burst.widget.count(), single.widget.count());
        for (int row = 0; row < single.widget.count(); ++row) {
            EXPECT_EQ(burst.widget.item(row)->text(), single.widget.item(row)->text()) << row;
            EXPECT_EQ(burst.widget.item(row)->data(kLineColourRole), single.widget.item(row)->data(kLineColourRole)) << row;
        }
        EXPECT_EQ(burst.widget.currentRow(), single.widget.count() - 1);
        EXPECT_EQ(burst.widget.currentRow(), single.widget.currentRow());
        EXPECT_EQ(burst.widget.selectedItems().size(), 1);
        EXPECT_EQ(burst.widget.verticalScrollBar()->value(), single.widget.verticalScrollBar()->value());
        EXPECT_EQ(burst.widget.grab().toImage(), single.widget.grab().toImage());
    }
}

}  // namespace
}  // namespace uitest
