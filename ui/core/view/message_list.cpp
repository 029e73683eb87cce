// The message list's store and the drain of the message queue into it.
#include "ui/core/view/message_list.h"

#include <algorithm>

MessageLines g_MessageLines;

namespace {

void MakeOneLine(std::string& text) {
    // Most lines hold neither: two fast searches spare a test of every character.
    if (text.find('\t') == std::string::npos && text.find('\n') == std::string::npos) return;
    std::replace_if(text.begin(), text.end(), [](char c) { return c == '\t' || c == '\n'; }, ' ');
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
    if (first < rowsAfter) display.ShowNewestLine();
}

}  // namespace

void MessageLines::Add(const CCmdDisplayMsg& message, MessageListDisplay* display) {
    if (m_Count == ui::kMessageListLines) {
        m_Oldest = Slot(1);
        --m_Count;
        if (display != nullptr) display->RemoveOldestLine();
    }
    const int index = m_Count;
    std::string& text = m_Texts[Slot(index)];
    text.assign(message.text);  // into the slot's own buffer: no allocation once it is big enough
    MakeOneLine(text);
    m_Colours[Slot(index)] = message.colour;
    m_Count = index + 1;
    if (display != nullptr) {
        display->AppendLine(index, text, message.colour);
        display->ShowNewestLine();
    }
}

void MessageLines::Clear(MessageListDisplay* display) {
    for (std::string& text : m_Texts) text.clear();
    m_Colours.fill(0);
    m_Oldest = 0;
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
