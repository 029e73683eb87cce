// The message list of the command window: the colour list that follows the store of the
// newest 100 operator messages.
#pragma once

#include "ui/panels/colour_controls.h"
#include "ui/core/view/message_list.h"

class MessageListWidget : public CColorList, public MessageListDisplay {
    Q_OBJECT
public:
    explicit MessageListWidget(QWidget* parent = nullptr);

    // MessageListDisplay
    void RemoveOldestLine() override;
    void AppendLine(int index, const std::string& text, std::uint32_t colour) override;
    void ClearLines() override;
    void ShowNewestLine() override;
};
