// The message list's store: the newest 100 lines shown to the operator, each with its
// colour, filled from the message queue on the screen's thread.
//
// Every text reaches the list the same way: ReportMessage (errors, notices, the line
// texts the display replay meets in records 251 to 254, raw device texts) posts it into
// g_MessageQueue from any thread, and DrainMessageQueue moves it into g_MessageLines on
// the screen's thread. The widget that draws the list follows the store through
// MessageListDisplay, so the store keeps the list's content and the widget only its look.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "data/texts/message_queue.h"

namespace ui {
// Lines the list keeps; the 101st drops the oldest.
inline constexpr int kMessageListLines = 100;

// A 0x00BBGGRR message colour split into its parts.
struct RgbColour {
    int red;
    int green;
    int blue;
};
inline RgbColour SplitColour(std::uint32_t colour) {
    return {static_cast<int>(colour & 0xFF), static_cast<int>((colour >> 8) & 0xFF),
            static_cast<int>((colour >> 16) & 0xFF)};
}
}  // namespace ui

// The widget side of the list, told of every change the store makes, in order. Rows are
// the store's slots: row 0 the oldest line.
class MessageListDisplay {
public:
    virtual ~MessageListDisplay() = default;
    // Row 0 goes; the rows below move up by one.
    virtual void RemoveOldestLine() = 0;
    // Appends row `index` (the newest), drawn in `colour` (0x00BBGGRR). The text is bytes
    // as reported (UTF-8 where valid, else Latin-1).
    virtual void AppendLine(int index, const std::string& text, std::uint32_t colour) = 0;
    virtual void ClearLines() = 0;
    // Selects the newest row so it scrolls into view. The store asks once after the rows
    // of one change are in, not per row: selecting lays out every row again, which a
    // burst of a hundred rows would pay a hundred times. A display without a selection
    // has nothing to do.
    virtual void ShowNewestLine() {}
};

// The 100 text and colour slots and the line count. Screen thread only.
class MessageLines {
public:
    // Appends one line, dropping the oldest when 100 are kept already. Tabs and line feeds
    // in the text become blanks, so every message shows as one line.
    void Add(const CCmdDisplayMsg& message, MessageListDisplay* display);
    // Empties every slot (colours back to 0) and the list.
    void Clear(MessageListDisplay* display);

    int Count() const { return m_Count; }
    // Slot i, 0 the oldest; i must be below Count().
    const std::string& Text(int i) const { return m_Texts[Slot(i)]; }
    std::uint32_t Colour(int i) const { return m_Colours[Slot(i)]; }

private:
    // The slots are a ring that starts at the oldest line, so dropping it moves no text.
    int Slot(int i) const { return (m_Oldest + i) % ui::kMessageListLines; }

    std::array<std::string, ui::kMessageListLines> m_Texts;
    std::array<std::uint32_t, ui::kMessageListLines> m_Colours{};
    int m_Oldest = 0;
    int m_Count = 0;
};

extern MessageLines g_MessageLines;

// Moves every line queued in `queue` into `lines` in arrival order, lines posted during
// the drain included; returns how many moved. The widget is told the net change once the
// queue is empty, so a burst reaches it as at most 100 new rows. The queue's lock is not
// held while a line is added. Screen thread only (the queue's one consumer).
int DrainMessageQueue(MessageQueue& queue, MessageLines& lines, MessageListDisplay* display);
// The same for the process's queue and store.
int DrainMessageQueue(MessageListDisplay* display);
