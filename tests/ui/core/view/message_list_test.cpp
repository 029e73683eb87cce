// The message list's store: the newest 100 lines, one line each, in arrival order.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "ui/core/view/message_list.h"

namespace {

// Replays the store's calls onto a plain list, as a widget would.
class RecordingDisplay : public MessageListDisplay {
public:
    // The oldest line is row 0, since rows are only appended at the end. Erasing from an empty
    // vector is undefined, so the store may call this only while a row exists.
    void RemoveOldestLine() override {
        rows.erase(rows.begin());
        ++removed;
    }
    // The index must equal the current row count, which also checks the order of calls: on a full
    // list the oldest row has to go first, so that the new line arrives as index 99 and not 100.
    void AppendLine(int index, const std::string& text, std::uint32_t colour) override {
        EXPECT_EQ(index, static_cast<int>(rows.size()));
        rows.push_back(text);
        colours.push_back(colour);
        // Called after the row is stored, so the hook already sees it in the count.
        if (onAppend) onAppend();
    }
    void ClearLines() override { rows.clear(); }

    std::vector<std::string> rows;
    // Grows with each append and is not trimmed when rows go. After a removal it no longer lines
    // up with rows, but its size counts the appends.
    std::vector<std::uint32_t> colours;
    int removed = 0;
    std::function<void()> onAppend;
};

class MessageListTest : public testing::Test {
protected:
    MessageQueue queue;
    MessageLines lines;
    RecordingDisplay display;
};

TEST_F(MessageListTest, TheHundredAndFirstLineDropsTheOldest) {
    for (int i = 0; i < 100; ++i) queue.Post("line " + std::to_string(i), static_cast<std::uint32_t>(i));
    // The drain returns how many lines it took from the queue, not how many the list holds.
    EXPECT_EQ(DrainMessageQueue(queue, lines, &display), 100);
    EXPECT_EQ(display.removed, 0);
    queue.Post("line 100", 100);
    EXPECT_EQ(DrainMessageQueue(queue, lines, &display), 1);

    ASSERT_EQ(lines.Count(), ui::kMessageListLines);
    EXPECT_EQ(lines.Text(0), "line 1");
    EXPECT_EQ(lines.Text(99), "line 100");
    EXPECT_EQ(lines.Colour(0), 1u);
    EXPECT_EQ(lines.Colour(99), 100u);
    EXPECT_EQ(display.removed, 1);
    ASSERT_EQ(display.rows.size(), 100u);
    EXPECT_EQ(display.rows.front(), "line 1");
    EXPECT_EQ(display.rows.back(), "line 100");
}

TEST_F(MessageListTest, TabsAndLineFeedsShowAsBlanks) {
    lines.Add({"a\tb\nc\r", 0xFF0000}, &display);
    // Tab and line feed each become one blank, so the length stays the same; a carriage return is
    // kept.
    EXPECT_EQ(lines.Text(0), "a b c\r");
    EXPECT_EQ(display.rows[0], "a b c\r");
    EXPECT_EQ(display.colours[0], 0xFF0000u);
}

TEST_F(MessageListTest, ClearEmptiesSlotsColoursAndTheWidget) {
    lines.Add({"x", 0x0000FF}, &display);
    lines.Add({"y", 0x0000FF}, &display);
    lines.Clear(&display);
    EXPECT_EQ(lines.Count(), 0);
    EXPECT_TRUE(display.rows.empty());
    lines.Add({"z", 0}, &display);
    EXPECT_EQ(lines.Text(0), "z");
    // Slot 1 held "y" before the clear. With one line added since, it lies past the count and must
    // read as empty and colourless, not as the old line.
    EXPECT_EQ(lines.Colour(1), 0u);
    EXPECT_EQ(lines.Text(1), "");
}

TEST_F(MessageListTest, ALinePostedDuringTheDrainIsTakenInTheSameDrain) {
    queue.Post("first", 0);
    display.onAppend = [this] {
        // Posts only on the first append. Without the test on the size, each drained line would
        // post another and the drain would not end.
        if (display.rows.size() == 1) queue.Post("posted while draining", 0);
    };
    EXPECT_EQ(DrainMessageQueue(queue, lines, &display), 2);
    EXPECT_EQ(lines.Text(1), "posted while draining");
    EXPECT_TRUE(queue.IsEmpty());
}

TEST_F(MessageListTest, PostersOnSeveralThreadsKeepTheirOwnOrder) {
    // Four threads with 25 lines each make exactly 100, the list's limit, so no line is dropped
    // before it can be checked.
    constexpr int kThreads = 4;
    constexpr int kEach = 25;
    std::vector<std::thread> posters;
    for (int t = 0; t < kThreads; ++t) {
        posters.emplace_back([this, t] {
            for (int i = 0; i < kEach; ++i) queue.Post(std::to_string(t) + ":" + std::to_string(i), 0);
        });
    }
    for (std::thread& poster : posters) poster.join();
    EXPECT_EQ(DrainMessageQueue(queue, lines, nullptr), kThreads * kEach);

    // Holds the next number expected from each thread. Lines of different threads may mix in any
    // order, but each thread's own must count up from 0.
    std::vector<int> next(kThreads, 0);
    for (int i = 0; i < lines.Count(); ++i) {
        const std::string& text = lines.Text(i);
        // Reads the thread from one character, "2:7" giving thread 2 and number 7, so this works
        // for at most ten threads.
        const int thread = text[0] - '0';
        EXPECT_EQ(text.substr(2), std::to_string(next[thread]++));
    }
}

// With 60 rows and 70 new lines, 130 is 30 too many, so 30 rows are removed one by one. A burst of
// 100 or more replaces the whole list: no single removals are counted, yet the widget ends with
// exactly 100 rows.
TEST_F(MessageListTest, ABurstKeepsTheNewestHundredAndTheWidgetSeesOnlyThose) {
    struct Case {
        int before;
        int burst;
        int removedFromWidget;
    };
    for (const Case& c : {Case{0, 10000, 0}, Case{60, 30, 0}, Case{60, 70, 30}, Case{100, 99, 99},
                          Case{100, 100, 0}, Case{100, 250, 0}}) {
        lines.Clear(&display);
        // ClearLines leaves the recorded colours and the removal count alone, so they are reset by
        // hand between cases.
        display.colours.clear();
        display.removed = 0;
        for (int i = 0; i < c.before; ++i) lines.Add({"old " + std::to_string(i), 0}, &display);
        const size_t appendsBefore = display.colours.size();
        for (int i = 0; i < c.burst; ++i) queue.Post(std::to_string(i), 0);
        EXPECT_EQ(DrainMessageQueue(queue, lines, &display), c.burst);

        const int kept = std::min(100, c.before + c.burst);
        ASSERT_EQ(lines.Count(), kept);
        EXPECT_EQ(lines.Text(kept - 1), std::to_string(c.burst - 1));
        ASSERT_EQ(display.rows.size(), static_cast<size_t>(kept)) << c.before << "+" << c.burst;
        for (int row = 0; row < kept; ++row) EXPECT_EQ(display.rows[row], lines.Text(row)) << row;
        // Lines that would be pushed out within the same drain never reach the widget: 10000
        // posted lines cost it 100 appends.
        EXPECT_EQ(display.colours.size() - appendsBefore, static_cast<size_t>(std::min(c.burst, 100)));
        EXPECT_EQ(display.removed, c.removedFromWidget);
    }
}

// Counts the widget's requests to bring the newest row into view, which lay out every row.
class SelectionCountingDisplay : public RecordingDisplay {
public:
    void ShowNewestLine() override {
        ++shown;
        // Kept so that the test can tell a call after the last append from one made too early.
        rowsWhenShown = static_cast<int>(rows.size());
    }
    int shown = 0;
    int rowsWhenShown = -1;
};

TEST(MessageListSelection, TheNewestRowIsShownOnceAfterEachChangeNotPerRow) {
    struct Case {
        int before;
        int burst;  // 0: one line added directly
    };
    for (const Case& c : {Case{0, 1}, Case{0, 500}, Case{60, 70}, Case{100, 3}, Case{100, 0}, Case{0, 0}}) {
        SCOPED_TRACE(testing::Message() << c.before << "+" << c.burst);
        MessageQueue queue;
        MessageLines lines;
        SelectionCountingDisplay display;
        for (int i = 0; i < c.before; ++i) lines.Add({"old " + std::to_string(i), 0}, &display);
        // Adding a line directly also shows the newest row, so the calls made while filling the
        // list are discarded here.
        display.shown = 0;
        if (c.burst == 0) {
            lines.Add({"one", 0}, &display);
        } else {
            for (int i = 0; i < c.burst; ++i) queue.Post(std::to_string(i), 0);
            DrainMessageQueue(queue, lines, &display);
        }
        EXPECT_EQ(display.shown, 1);
        EXPECT_EQ(display.rowsWhenShown, static_cast<int>(display.rows.size())) << "shown after the last row";
    }
    MessageQueue empty;
    MessageLines lines;
    SelectionCountingDisplay display;
    EXPECT_EQ(DrainMessageQueue(empty, lines, &display), 0);
    EXPECT_EQ(display.shown, 0) << "nothing new, nothing to show";
}

// Red is the low byte: 0x123456 splits into red 0x56, green 0x34 and blue 0x12, which is why
// 0xFF0000 is pure blue.
TEST(MessageColour, SplitsRedGreenBlueFromTheLowByteUp) {
    const ui::RgbColour blue = ui::SplitColour(0xFF0000);
    EXPECT_EQ(blue.red, 0);
    EXPECT_EQ(blue.blue, 255);
    const ui::RgbColour mixed = ui::SplitColour(0x123456);
    EXPECT_EQ(mixed.red, 0x56);
    EXPECT_EQ(mixed.green, 0x34);
    EXPECT_EQ(mixed.blue, 0x12);
}

}  // namespace
