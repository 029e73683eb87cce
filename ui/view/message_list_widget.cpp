// The message list's rows as the store changes them.
#include "ui/view/message_list_widget.h"

#include "platform/text_encoding.h"

MessageListWidget::MessageListWidget(QWidget* parent) : CColorList(parent) {
    setObjectName("MessageList");
    setSelectionMode(QAbstractItemView::SingleSelection);
}

void MessageListWidget::RemoveOldestLine() { delete takeItem(0); }

// The store's rows and the list's stay one to one, so the new row is always the last.
void MessageListWidget::AppendLine(int, const std::string& text, std::uint32_t colour) {
    AddColouredLine(QString::fromStdString(platform::ToDisplayUtf8(text)), colour);
}

void MessageListWidget::ClearLines() { clear(); }

void MessageListWidget::ShowNewestLine() {
    QListWidgetItem* newest = item(count() - 1);
    if (newest == nullptr) return;
    setCurrentItem(newest);
    scrollToItem(newest);
}
