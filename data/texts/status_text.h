// The status text of the running job, which the job time log writes with each job.
//
// Reports from several threads set it; it is guarded so a reader never sees half of
// one text and half of another.
#pragma once

#include <mutex>
#include <string>
#include <string_view>

class JobStatusText {
public:
    void Set(std::string_view text);
    std::string Get() const;

private:
    mutable std::mutex mutex_;
    std::string text_;
};

extern JobStatusText g_JobStatusText;

inline void SetJobStatusText(std::string_view text) { g_JobStatusText.Set(text); }
inline std::string GetJobStatusText() { return g_JobStatusText.Get(); }
