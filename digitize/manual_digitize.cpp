// Recording the points of manual digitizing into temp.bin.
#include "digitize/manual_digitize.h"

#include <algorithm>
#include <cmath>

#include "data/state/machine_busy.h"
#include "data/settings/settings.h"
#include "data/texts/messages.h"
#include "digitize/point_file.h"
#include "digitize/probe_moves.h"
#include "platform/c_numbers.h"
#include "platform/files.h"

CManualDigitize g_ManualDigitize;
DigitizeRecord g_DigitizeRecord{};

namespace {

using app::kDigitizeAxes;
using app::kDigitizeUnset;

// Signed on purpose: DeleteLast negates it for backward seeks, and an unsigned size would wrap
// instead of going negative.
constexpr long kRecordBytes = static_cast<long>(sizeof(DigitizeRecord));
// 2π as the single-precision value the angles are compared with.
constexpr double kFullTurn = 6.2831854820251465;

void Unset(float point[kDigitizeAxes]) { std::fill(point, point + kDigitizeAxes, kDigitizeUnset); }

void Copy(float to[kDigitizeAxes], const float from[kDigitizeAxes]) { std::copy(from, from + kDigitizeAxes, to); }

// Clamped so that loops over the configured axes stay inside the fixed kDigitizeAxes arrays.
int AxisCount() { return std::clamp(GetAxisCount(), 0, kDigitizeAxes); }

}  // namespace

// Subtracting the circle equations of neighbouring points leaves two linear equations for the
// centre, solved with the determinant d. For (1,0), (0,1), (-1,0): d = 2, l = m = 0, so the centre
// is (0,0), the radius 1, i = -1, j = 0 and the direction -1.
ArcResult ArcThroughThreePoints(const float start[2], const float middle[2], const float end[2]) {
    const double x1 = start[0], y1 = start[1];
    const double x2 = middle[0], y2 = middle[1];
    const double x3 = end[0], y3 = end[1];
    ArcResult arc;
    const double d = (x1 - x2) * (y2 - y3) - (x2 - x3) * (y1 - y2);
    // d is twice the signed area of the triangle, so it vanishes for points on a line and also
    // when two of them coincide. The untouched result keeps radius -1, which CompleteArc tests.
    if (std::fabs(d) < 1e-6) return arc;
    const double h = x2 * x2 + y2 * y2;
    const double l = (x1 * x1 + y1 * y1 - h) / 2.0;
    const double m = (h - x3 * x3 - y3 * y3) / 2.0;
    const double cx = (l * (y2 - y3) - m * (y1 - y2)) / d;
    const double cy = ((x1 - x2) * m - (x2 - x3) * l) / d;
    arc.radius = std::sqrt((x1 - cx) * (x1 - cx) + (y1 - cy) * (y1 - cy));
    const double a1 = std::atan2(y1 - cy, x1 - cx);
    double a2 = std::atan2(y2 - cy, x2 - cx);
    double a3 = std::atan2(y3 - cy, x3 - cx);
    // Angles below the start's gain a turn, so both are measured counter-clockwise from a1; the
    // arc runs that way only if the midpoint comes before the end. Start 90°, middle 0°, end -90°
    // become 90, 360 and 270, so the direction is 1.
    if (a1 > a2) a2 += kFullTurn;
    if (a1 > a3) a3 += kFullTurn;
    arc.direction = (a2 > a1 && a3 > a2) ? -1 : 1;
    // Adding 0 turns a centre offset of -0 into 0, so the G-code reads "J0.0000".
    arc.i = cx - x1 + 0.0;
    arc.j = cy - y1 + 0.0;
    return arc;
}

std::string ManualOutputName(const std::string& chosenPath, int outputType) {
    // The search for the dot begins at the file name, so "jobs.v2/part.a.nc" becomes
    // "jobs.v2/part.tap". Without a dot, find gives npos and substr keeps the whole path.
    const std::size_t nameStart = chosenPath.size() - platform::FileNamePart(chosenPath).size();
    const std::size_t dot = chosenPath.find('.', nameStart);
    std::string name = chosenPath.substr(0, dot);
    name += outputType == digitize::kManualOutputDxf ? ".dxf" : ".tap";
    return name;
}

void CManualDigitize::CurrentPosition(float out[kDigitizeAxes]) const {
    // Axes past the configured count stay unset, and MoveToRecord leaves unset axes out of its
    // line.
    Unset(out);
    for (int axis = 0; axis < AxisCount(); ++axis) out[axis] = WorkPosition(axis);
}

// Goes through the global record buffer, so afterwards MovedFromRecord and MoveToRecord refer to
// the record just written. The record lands at the stream's current position, which after an undo
// is the end record.
bool CManualDigitize::WriteRecordAt(int code, const float point[kDigitizeAxes], float i, float j) {
    g_DigitizeRecord.Code = code;
    Copy(g_DigitizeRecord.Axis, point);
    g_DigitizeRecord.I = i;
    g_DigitizeRecord.J = j;
    g_DigitizeRecord.Closed = 0;
    return WritePointRecord(m_Stream, g_DigitizeRecord);
}

void CManualDigitize::UnsetPoints() {
    Unset(m_LastPoint);
    Unset(m_Midpoint);
    Unset(m_ArcEnd);
}

void CManualDigitize::CloseStream() {
    if (m_Stream != nullptr) CloseFileShared(m_Stream);
    m_Stream = nullptr;
}

void CManualDigitize::Start() {
    m_RecordCount = 0;
    CurrentPosition(m_LastPoint);
    Copy(m_ShapeStart, m_LastPoint);
    Unset(m_Midpoint);
    Unset(m_ArcEnd);
    m_ArcPending = false;
    m_OutputName.clear();
    // An open stream without active digitizing is what StopWithoutSaving leaves behind; it is
    // closed before temp.bin is opened again.
    if (!m_Active && m_Stream != nullptr) {
        ReportNotice(digitize::kNoticeShapeClosed);
        CloseStream();
    }
    // The mode empties the old file and permits reading too, which DeleteLast and
    // RestoreShapeStart need.
    m_Stream = OpenFileShared(PointFilePath().c_str(), "w+b");
    if (m_Stream == nullptr) {
        ReportNotice(digitize::kNoticeCouldNotCreate);
        m_Active = false;
        return;
    }
    ReportNotice(digitize::kNoticeStarted);
    m_Active = true;
    // The file begins with a rapid at the present position. DeleteLast refuses to remove this
    // first record, so RestoreShapeStart has a rapid to find.
    WriteRecordAt(app::kDigitizeRapid, m_LastPoint, kDigitizeUnset, kDigitizeUnset);
    ++m_RecordCount;
}

bool CManualDigitize::StraightMoveAllowed() const {
    if (m_Stream == nullptr) {
        ReportNotice(digitize::kNoticeNotOpened);
        return false;
    }
    if (m_ArcPending) {
        ReportNotice(digitize::kNoticeCompleteArc);
        return false;
    }
    return true;
}

void CManualDigitize::RecordRapid() {
    if (!StraightMoveAllowed()) return;
    CurrentPosition(m_LastPoint);
    WriteRecordAt(app::kDigitizeRapid, m_LastPoint, kDigitizeUnset, kDigitizeUnset);
    // A rapid begins a new shape, so this is the point RecordPoint later returns to; RecordLine
    // leaves it alone.
    Copy(m_ShapeStart, m_LastPoint);
    ++m_RecordCount;
    ReportNotice(digitize::kNoticeRapidAdded);
}

void CManualDigitize::RecordLine() {
    if (!StraightMoveAllowed()) return;
    CurrentPosition(m_LastPoint);
    WriteRecordAt(app::kDigitizeLine, m_LastPoint, kDigitizeUnset, kDigitizeUnset);
    ++m_RecordCount;
    ReportNotice(digitize::kNoticeFeedAdded);
}

// The arc from the last point through the midpoint to m_ArcEnd; with `moveFirst` the
// machine goes to the arc's end before the record is written.
void CManualDigitize::CompleteArc(bool moveFirst) {
    const ArcResult arc = ArcThroughThreePoints(m_LastPoint, m_Midpoint, m_ArcEnd);
    // Written as a negated comparison so that a NaN radius is refused as well. The arc stays
    // pending with its midpoint kept, and the operator can try another end.
    if (!(arc.radius > 0.0)) {
        ReportNotice(digitize::kNoticeInvalidEndpoint);
        return;
    }
    m_ArcPending = false;
    const int code = arc.direction == -1 ? app::kDigitizeCounterClockwise : app::kDigitizeClockwise;
    // The buffer is filled before the move because MoveToRecord takes its target from it.
    g_DigitizeRecord.Code = code;
    Copy(g_DigitizeRecord.Axis, m_ArcEnd);
    g_DigitizeRecord.I = static_cast<float>(arc.i);
    g_DigitizeRecord.J = static_cast<float>(arc.j);
    g_DigitizeRecord.Closed = 0;
    if (moveFirst) MoveToRecord();
    WritePointRecord(m_Stream, g_DigitizeRecord);
    Copy(m_LastPoint, m_ArcEnd);
    ++m_RecordCount;
    ReportNotice(digitize::kNoticeEndpointAdded);
}

// Takes two calls per arc: the first stores the midpoint and sets m_ArcPending, the second
// supplies the end and writes the single record. Only X and Y are compared, since the arc is
// computed in XY.
void CManualDigitize::RecordArc() {
    if (m_Stream == nullptr) {
        ReportNotice(digitize::kNoticeNotOpened);
        return;
    }
    float here[kDigitizeAxes];
    CurrentPosition(here);
    if (!m_ArcPending) {
        if (here[0] != m_LastPoint[0] || here[1] != m_LastPoint[1]) {
            Copy(m_Midpoint, here);
            m_ArcPending = true;
            ReportNotice(digitize::kNoticeMidpointAdded);
        } else {
            ReportNotice(digitize::kNoticeInvalidMidpoint);
        }
        return;
    }
    if (here[0] == m_Midpoint[0] && here[1] == m_Midpoint[1]) {
        ReportNotice(digitize::kNoticeInvalidEndpoint);
        return;
    }
    Copy(m_ArcEnd, here);
    CompleteArc(false);
}

// Closes the shape at m_ShapeStart, with a line or, when a midpoint is waiting, with an arc. If
// that arc also began at the shape start, d is 0 and CompleteArc refuses it, because two points
// fix no circle.
void CManualDigitize::RecordPoint() {
    if (m_Stream == nullptr) {
        ReportNotice(digitize::kNoticeNotOpened);
        return;
    }
    if (m_ArcPending) {
        Copy(m_ArcEnd, m_ShapeStart);
        if (m_ArcEnd[0] == m_Midpoint[0] && m_ArcEnd[1] == m_Midpoint[1]) {
            ReportNotice(digitize::kNoticeInvalidEndpoint);
            return;
        }
        CompleteArc(true);
        return;
    }
    WriteRecordAt(app::kDigitizeLine, m_ShapeStart, kDigitizeUnset, kDigitizeUnset);
    ReportNotice(digitize::kNoticeShapeClosed);
    // Comes after the write, which put the shape start into the record buffer; the machine then
    // travels to the point that was recorded without being jogged to.
    MoveToRecord();
    Copy(m_LastPoint, m_ShapeStart);
    ++m_RecordCount;
}

// The buffer holds the record last written or read, so a difference on a configured axis means the
// machine is no longer at that point.
bool CManualDigitize::MovedFromRecord() const {
    for (int axis = 0; axis < AxisCount(); ++axis) {
        if (WorkPosition(axis) != g_DigitizeRecord.Axis[axis]) return true;
    }
    return false;
}

// Submits one line with a word per set axis, for instance "L90 G0.1 X1.500 Y2.000 " when the axis
// letters are X and Y and the others are unset.
void CManualDigitize::MoveToRecord() {
    std::string line = "L90 G0.1 ";
    for (int axis = 0; axis < AxisCount(); ++axis) {
        const float value = g_DigitizeRecord.Axis[axis];
        if (value == kDigitizeUnset) continue;
        char word[64];
        platform::FormatC(word, sizeof word, "%c%.3f ", g_AxisLetters[axis], static_cast<double>(value));
        line += word;
    }
    if (m_Hooks.submit) m_Hooks.submit(line);
}

// The stream stays on the end record written over the removed one, so the next record
// replaces it; the restored record's point starts the next arc.
void CManualDigitize::DeleteLast() {
    if (m_Stream == nullptr) {
        ReportNotice(digitize::kNoticeNoFilesOpen);
        return;
    }
    // With the machine away from the last record, an undo only drives it back and removes nothing;
    // the next undo, made at the point, deletes the record.
    const bool moved = MovedFromRecord();
    if (m_RecordCount <= 1 && !moved) {
        ReportNotice(digitize::kNoticeNothingToUndo);
        return;
    }
    if (moved) {
        ReportNotice(digitize::kNoticeUndone);
        MoveToRecord();
        return;
    }
    // With records A, B, C the stream stands after C. One step back and the end record replaces C;
    // two steps back reach B, and reading B leaves the stream on the end record, where the next
    // write goes.
    if (std::fseek(m_Stream, -kRecordBytes, SEEK_CUR) != 0) {
        ReportNotice(digitize::kNoticeUndoFailed);
        return;
    }
    float unset[kDigitizeAxes];
    Unset(unset);
    WriteRecordAt(app::kDigitizeBreak, unset, kDigitizeUnset, kDigitizeUnset);
    --m_RecordCount;
    if (std::fseek(m_Stream, -2 * kRecordBytes, SEEK_CUR) != 0) return;
    ReportNotice(digitize::kNoticeUndone);
    DigitizeRecord restored{};
    if (ReadPointRecord(m_Stream, restored)) {
        g_DigitizeRecord = restored;
        Copy(m_LastPoint, restored.Axis);
    }
    // C requires a positioning call between reading and writing on an update stream; this one
    // changes nothing else.
    std::fseek(m_Stream, 0, SEEK_CUR);
    RestoreShapeStart();
    MoveToRecord();
}

// After an undo the shape starts again at the last rapid point still in the file, so
// closing the shape never returns to a removed point.
void CManualDigitize::RestoreShapeStart() {
    // The position on entry is that of the end record, so just the records before it are scanned.
    // The last rapid found wins, and the final seek returns here for the next write.
    const long end = std::ftell(m_Stream);
    if (end < 0 || std::fseek(m_Stream, 0, SEEK_SET) != 0) return;
    DigitizeRecord record{};
    for (long at = 0; at + kRecordBytes <= end && ReadPointRecord(m_Stream, record); at += kRecordBytes) {
        if (record.Code == app::kDigitizeRapid) Copy(m_ShapeStart, record.Axis);
    }
    std::fseek(m_Stream, end, SEEK_SET);
}

void CManualDigitize::StopWithoutSaving() {
    m_Active = false;
    m_ArcPending = false;
}

// The shape start and the record count keep their values; Start sets both again.
void CManualDigitize::Abandon() {
    m_Active = false;
    CloseStream();
    m_ArcPending = false;
    UnsetPoints();
    ReportNotice(digitize::kNoticeAbandoned);
}

void CManualDigitize::CloseAtExit() { CloseStream(); }

// The hooks go too, so SetHooks must be called again before undo or closing a shape can move the
// machine.
void CManualDigitize::Reset() {
    CloseStream();
    m_Hooks = {};
    m_Active = false;
    m_ArcPending = false;
    m_RecordCount = 0;
    m_OutputName.clear();
    UnsetPoints();
    Unset(m_ShapeStart);
    g_DigitizeRecord = {};
}
