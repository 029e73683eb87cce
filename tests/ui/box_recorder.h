// Closes the message boxes of a start as the operator would and keeps their texts, in
// the order they showed.
#pragma once

#include <QApplication>
#include <QMessageBox>
#include <QTimer>

#include <string>
#include <vector>

namespace uitest {

class BoxRecorder {
public:
    BoxRecorder() {
        timer_.setInterval(5);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (box == nullptr) return;
            texts_.push_back(box->text().toStdString());
            box->accept();
        });
        timer_.start();
    }
    const std::vector<std::string>& Texts() const { return texts_; }

private:
    QTimer timer_;
    std::vector<std::string> texts_;
};

}  // namespace uitest
