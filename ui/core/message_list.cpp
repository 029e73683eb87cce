// The message list's store and the drain of the message queue into it.
#include "ui/core/message_list.h"

#include <algorithm>
#include <utility>

MessageLines g_MessageLines;

namespace {

std::string OneLine(std::string text) {
    std::replace_if(text.begin(), text.end(), [](char c) { return c == '\t' || c == '\n'; }, ' ');
    return text;
}

// Brings the widget from `rowsBefore` rows to the store after `added` lines: a burst of a
// full list or more is shown as the newest 100 alone instead of each line going through
// the widget and out again.
void ShowAddedLines(const MessageLines& lines, int rowsBefore, int added, MessageListDisplay& display) {
    const int rowsAfter = lines.Count();
    int first = rowsAfter - added;
    if (first <= 0) {
        display.ClearLines();
        first = 0;
    } else {
        for (int dropped = rowsBefore - first; dropped > 0; --dropped) display.RemoveOldestLine();
    }
    for (int row = first; row < rowsAfter; ++row) display.AppendLine(row, lines.Text(row), lines.Colour(row));
}

}  // namespace

void MessageLines::Add(const CCmdDisplayMsg& message, MessageListDisplay* display) {
    int index = m_Count;
    if (index == ui::kMessageListLines) {
        --index;
        std::move(m_Texts.begin() + 1, m_Texts.end(), m_Texts.begin());
        std::move(m_Colours.begin() + 1, m_Colours.end(), m_Colours.begin());
        if (display != nullptr) display->RemoveOldestLine();
    }
    m_Texts[index] = OneLine(message.text);
    m_Colours[index] = message.colour;
    if (display != nullptr) display->AppendLine(index, m_Texts[index], message.colour);
    m_Count = index + 1;
}

void MessageLines::Clear(MessageListDisplay* display) {
    for (std::string& text : m_Texts) text.clear();
    m_Colours.fill(0);
    m_Count = 0;
    if (display != nullptr) display->ClearLines();
}

int DrainMessageQueue(MessageQueue& queue, MessageLines& lines, MessageListDisplay* display) {
    int moved = 0;
    CCmdDisplayMsg message;
    // Lines a widget's own calls post are taken too, so the queue is empty at the end.
    while (!queue.IsEmpty()) {
        const int rowsBefore = lines.Count();
        int added = 0;
        while (!queue.IsEmpty()) {
            queue.Front(message);
            lines.Add(message, nullptr);
            queue.Pop();
            ++added;
        }
        moved += added;
        if (display != nullptr) ShowAddedLines(lines, rowsBefore, added, *display);
    }
    return moved;
}

int DrainMessageQueue(MessageListDisplay* display) {
    return DrainMessageQueue(g_MessageQueue, g_MessageLines, display);
}
