// Manual digitizing: the operator jogs to a point and records it as the end of a rapid,
// a feed move or an arc through three points; the records go to temp.bin and are saved at
// the end as a G-code file of the axes the operator includes or as a DXF polyline file.
//
// Screen thread only, and never while a job runs (the view's commands check that). The
// machine moves only through the submit hook, which runs its line at once.
#pragma once

#include <array>
#include <cstdio>
#include <functional>
#include <optional>
#include <string>

#include "data/state/digitize_record.h"

namespace digitize {
// Notices of manual digitizing (message table entries 500 + n).
constexpr int kNoticeCouldNotCreate = 45;
constexpr int kNoticeStarted = 46;
constexpr int kNoticeNothingToUndo = 47;
constexpr int kNoticeUndone = 48;
constexpr int kNoticeUndoFailed = 49;
constexpr int kNoticeNoFilesOpen = 50;
constexpr int kNoticeShapeClosed = 51;
constexpr int kNoticeNotOpened = 52;
constexpr int kNoticeNoData = 53;
constexpr int kNoticeSaved = 54;
constexpr int kNoticeExited = 55;
constexpr int kNoticeSaveError = 56;
constexpr int kNoticeRapidAdded = 57;
constexpr int kNoticeCompleteArc = 58;
constexpr int kNoticeFeedAdded = 59;
constexpr int kNoticeInvalidMidpoint = 60;
constexpr int kNoticeMidpointAdded = 61;
constexpr int kNoticeInvalidEndpoint = 62;
constexpr int kNoticeEndpointAdded = 63;
constexpr int kNoticeAbandoned = 64;

// Output types of the save (the filter entry chosen).
constexpr int kManualOutputGcode = 0;
constexpr int kManualOutputDxf = 1;
}  // namespace digitize

// The arc through three points in XY: the centre less the first point, the radius (-1
// when the points are on a line) and the direction (1 clockwise, -1 counter-clockwise,
// 0 none).
struct ArcResult {
    double i = -1.0;
    double j = -1.0;
    double radius = -1.0;
    int direction = 0;
};
ArcResult ArcThroughThreePoints(const float start[2], const float middle[2], const float end[2]);

// The output name of a chosen save path: cut at the first '.' of its file name (the
// folders keep theirs), then ".dxf" or ".tap".
std::string ManualOutputName(const std::string& chosenPath, int outputType);

// What the screen does for the digitizer.
struct ManualDigitizeHooks {
    // Runs a line at once through the document's submit.
    std::function<void(const std::string&)> submit;
    // The Save As box opened with `name`, `folder` and the entry of `outputType`
    // selected: the chosen path and the entry chosen, nothing when cancelled.
    struct SaveChoice {
        std::string path;
        int outputType = digitize::kManualOutputGcode;
    };
    std::function<std::optional<SaveChoice>(const std::string& name, const std::string& folder, int outputType)>
        chooseFile;
    // The included-axes box: fills `included` (X and Y preset); its answer is ignored,
    // what it leaves counts.
    std::function<void(std::array<int, app::kDigitizeAxes>& included)> chooseAxes;
};

class CManualDigitize {
public:
    void SetHooks(ManualDigitizeHooks hooks) { m_Hooks = std::move(hooks); }

    void Start();
    void RecordRapid();
    void RecordLine();
    void RecordArc();
    void RecordPoint();
    void DeleteLast();
    // 1 saved, 0 nothing saved (no data, or the output could not be made), -2 abandoned,
    // 2 the operator went on digitizing.
    int Finish(int exit);
    // "No" of the restart question: digitizing stops, the stream stays open until the
    // next start closes it.
    void StopWithoutSaving();
    // The application's exit: closes temp.bin when it is still open.
    void CloseAtExit();

    bool Active() const { return m_Active; }
    bool ArcPending() const { return m_ArcPending; }
    int RecordCount() const { return m_RecordCount; }
    bool StreamOpen() const { return m_Stream != nullptr; }
    const float* LastPoint() const { return m_LastPoint; }
    const std::string& OutputName() const { return m_OutputName; }

    bool MovedFromRecord() const;
    void MoveToRecord();

    // Back to the state at process start (the stream closed).
    void Reset();

private:
    // A rapid or a line needs the file open and no arc half-recorded; each refusal is told.
    bool StraightMoveAllowed() const;
    void CurrentPosition(float out[app::kDigitizeAxes]) const;
    bool WriteRecordAt(int code, const float point[app::kDigitizeAxes], float i, float j);
    void CompleteArc(bool moveFirst);
    void RestoreShapeStart();
    int AskSave();
    bool WriteTapFile();
    void Abandon();
    void CloseStream();
    void UnsetPoints();

    ManualDigitizeHooks m_Hooks;
    std::FILE* m_Stream = nullptr;
    float m_LastPoint[app::kDigitizeAxes] = {};
    float m_Midpoint[app::kDigitizeAxes] = {};
    float m_ArcEnd[app::kDigitizeAxes] = {};
    float m_ShapeStart[app::kDigitizeAxes] = {};
    bool m_Active = false;
    bool m_ArcPending = false;
    int m_RecordCount = 0;
    std::string m_OutputName;
};

extern CManualDigitize g_ManualDigitize;
// The process-wide record buffer: the record written or read last.
extern DigitizeRecord g_DigitizeRecord;
