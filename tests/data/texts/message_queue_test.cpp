// The message queue on one thread: order, Front and Pop, and bursts.
#include <string>

#include "data/texts/message_queue.h"
#include "data/app_fixture.h"

namespace {

using apptest::DrainQueue;

TEST(MessageQueueTest, FrontCopiesAndPopRemovesInArrivalOrder) {
    MessageQueue queue;
    EXPECT_TRUE(queue.IsEmpty());
    queue.Pop();
    EXPECT_TRUE(queue.IsEmpty()) << "Pop on an empty queue leaves it empty";

    std::string text = "first";
    queue.Post(text, 1);
    text = "reused";
    queue.Post("second", 2);

    CCmdDisplayMsg line;
    queue.Front(line);
    EXPECT_EQ(line.text, "first");
    EXPECT_EQ(line.colour, 1u);
    queue.Front(line);
    EXPECT_EQ(line.text, "first") << "Front leaves the line queued";

    // A line posted between Front and Pop is not the one Pop removes.
    queue.Post("third", 3);
    queue.Pop();
    queue.Front(line);
    EXPECT_EQ(line.text, "second");
    queue.Pop();
    queue.Front(line);
    EXPECT_EQ(line.text, "third");
    EXPECT_EQ(line.colour, 3u);
    queue.Pop();
    EXPECT_TRUE(queue.IsEmpty());
}

TEST(MessageQueueTest, BurstIsQueuedInFull) {
    ResetAppState();
    for (int i = 0; i < 5000; ++i) {
        g_MessageQueue.Post(std::to_string(i), static_cast<uint32_t>(i));
    }
    const auto lines = DrainQueue();
    ASSERT_EQ(lines.size(), 5000u);
    for (int i = 0; i < 5000; ++i) {
        ASSERT_EQ(lines[i].text, std::to_string(i));
    }
}

}  // namespace
