// Where a conversion shows how far it has come: the dialog's progress bar and status line.
#pragma once

#include <string_view>

namespace import {

// Called on the thread that runs the conversion. The base shows nothing, for callers
// without a dialog.
class ImportProgress {
public:
    virtual ~ImportProgress() = default;
    virtual void SetRange(int low, int high) {}
    virtual void SetPosition(int position) {}
    // The text arrives translated.
    virtual void SetStatus(std::string_view text) {}
};

// The position of a progress bar that grows by a float step per item, cut towards zero.
class ProgressSteps {
public:
    ProgressSteps(ImportProgress& progress, int items)
        : progress_(progress), step_(100.0f / static_cast<float>(items > 0 ? items : 1)) {}
    void Advance() {
        sum_ += step_;
        progress_.SetPosition(static_cast<int>(sum_));
    }

private:
    ImportProgress& progress_;
    float step_;
    float sum_ = 0.0f;
};

}  // namespace import
