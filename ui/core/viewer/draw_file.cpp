// The draw file's records, its reuse rule and its lock.
#include "ui/core/viewer/draw_file.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <thread>

#include "data/settings/settings_limits.h"
#include "platform/files.h"

namespace {

// Keeps a job's path on disk as a header followed by fixed-size records and decides whether a
// stored path can stand in for a new recording. Open compares a fresh header with the stored one:
// on a match Append writes nothing, otherwise the file starts anew, marked incomplete. Append then
// grows the box and the file, and Finish rewrites the header, whose flag decides whether a later
// Open may reuse the recording. Reads and writes share one file position, so m_AtEnd and
// m_PositionUnknown tell the next user whether to seek.
constexpr const char* kDrawFileName = "draw.tmp";

// Exact comparison without a tolerance: the stored values are raw copies of the floats, so
// unchanged settings match bit for bit.
bool SameFloats(const float* a, const float* b, int count) {
    for (int i = 0; i < count; ++i) {
        if (!(a[i] == b[i])) return false;  // a NaN differs from everything
    }
    return true;
}

}  // namespace

DrawFileHeader EmptyDrawHeader() {
    DrawFileHeader header{};
    for (int axis = 0; axis < 3; ++axis) {
        // The box starts inside out, so the first move replaces both limits: x from 2 to 5 gives
        // min(1e8, 2) = 2 and max(-1e8, 5) = 5.
        header.boxMin[axis] = kDrawBoxUnset;
        header.boxMax[axis] = -kDrawBoxUnset;
    }
    header.incomplete = 1;
    return header;
}

bool HeaderDiffers(const DrawFileHeader& fresh, const DrawFileHeader& stored) {
    if (fresh.autoView != stored.autoView) return true;
    if (std::strncmp(fresh.path, stored.path, kDrawPathSize) != 0) return true;
    if (fresh.created != stored.created || fresh.written != stored.written || fresh.size != stored.size) {
        return true;
    }
    // A new file carries this flag from its first write until Finish replaces it, so a recording
    // that was cut short is drawn again.
    if (stored.incomplete != 0) return true;
    if (fresh.unit != stored.unit || fresh.distanceMode != stored.distanceMode) return true;
    if (!SameFloats(&fresh.minRunUp, &stored.minRunUp, 1) || fresh.runUp != stored.runUp ||
        fresh.rasterDirection != stored.rasterDirection || fresh.trimBlanks != stored.trimBlanks) {
        return true;
    }
    if (fresh.tools[0] != stored.tools[0] || fresh.tools[1] != stored.tools[1]) return true;
    if (fresh.knifeOn != stored.knifeOn || fresh.knifeMode != stored.knifeMode ||
        !SameFloats(&fresh.knifeA, &stored.knifeA, 1) || !SameFloats(&fresh.knifeZ, &stored.knifeZ, 1) ||
        !SameFloats(&fresh.knifeP, &stored.knifeP, 1)) {
        return true;
    }
    if (!SameFloats(fresh.rotation, stored.rotation, 3)) return true;
    // Only x and y of these five fields are compared; a difference in z alone does not prevent
    // reuse.
    for (int axis = 0; axis < 2; ++axis) {
        const float* freshFields[] = {fresh.startPosition, fresh.localOffset, fresh.workOffset,
                                      fresh.scaleFactor, fresh.scaleCentre};
        const float* storedFields[] = {stored.startPosition, stored.localOffset, stored.workOffset,
                                       stored.scaleFactor, stored.scaleCentre};
        for (int f = 0; f < 5; ++f) {
            if (!SameFloats(freshFields[f] + axis, storedFields[f] + axis, 1)) return true;
        }
    }
    return false;
}

// On failure the outputs keep their values, so Open goes on with the zeros it set before the call.
bool ReadJobFileStatus(const char* jobPath, std::int32_t& size, std::int32_t& created,
                       std::int32_t& written) {
    struct statx status {};
    if (::statx(AT_FDCWD, jobPath, 0, STATX_BASIC_STATS | STATX_BTIME, &status) != 0) return false;
    size = static_cast<std::int32_t>(status.stx_size);
    // The mask tells whether the file system supplied a birth time; without one, 0 is kept on both
    // sides and the comparison rests on the other fields.
    created = (status.stx_mask & STATX_BTIME) != 0 ? static_cast<std::int32_t>(status.stx_btime.tv_sec) : 0;
    written = static_cast<std::int32_t>(status.stx_mtime.tv_sec);
    return true;
}

CViewDispFile::CViewDispFile() : m_Header(EmptyDrawHeader()) {}

// The members are destroyed after this body, so the write buffer still exists while the handle
// closes.
CViewDispFile::~CViewDispFile() {
    if (m_File) CloseFileShared(m_File);
}

// The exchange returns the old value, so 0 means this caller took the lock. It is not recursive: a
// method that calls Lock while holding it would wait forever, and each early return must unlock
// first.
void CViewDispFile::Lock() {
    while (m_Lock.exchange(1) != 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

void CViewDispFile::SetPath(const char* programFolder) {
    m_Path = programFolder;
    if (!m_Path.empty() && m_Path.back() != '/') m_Path += '/';
    m_Path += kDrawFileName;
}

bool CViewDispFile::Open(const char* jobPath, const DrawFileHeader& freshSettings) {
    Lock();
    DrawFileHeader fresh = freshSettings;
    // Whatever the caller put in the identity fields, the box and the flag is replaced, so the
    // comparison sees only what is read from the job file here.
    std::memset(fresh.path, 0, sizeof fresh.path);
    fresh.size = fresh.created = fresh.written = 0;
    fresh.incomplete = 1;
    for (int axis = 0; axis < 3; ++axis) {
        fresh.boxMin[axis] = kDrawBoxUnset;
        fresh.boxMax[axis] = -kDrawBoxUnset;
    }
    // The previous handle goes first, because a new recording hands the same write buffer to its
    // own handle.
    if (m_File) {
        CloseFileShared(m_File);
        m_File = nullptr;
    }
    // A path too long for the header is recorded but never reused: it could not be told
    // from another path with the same first 259 characters.
    const bool pathFits = jobPath && std::strlen(jobPath) < kDrawPathSize;
    if (jobPath && ReadJobFileStatus(jobPath, fresh.size, fresh.created, fresh.written)) {
        // The path was zeroed above and at most 259 characters are copied, so the last byte stays
        // 0 and ends the string.
        std::strncpy(fresh.path, jobPath, kDrawPathSize - 1);
    }
    bool reused = false;
    if (!m_Path.empty()) {
        if (std::FILE* stored = OpenFileShared(m_Path.c_str(), "rb")) {
            DrawFileHeader storedHeader{};
            // A file shorter than the 428-byte header fails this read and counts as no recording.
            const bool whole = std::fread(&storedHeader, sizeof storedHeader, 1, stored) == 1;
            CloseFileShared(stored);
            if (whole && pathFits && !HeaderDiffers(fresh, storedHeader) && m_DoNotReuse.load() == 0) {
                m_File = OpenFileShared(m_Path.c_str(), "rb");
                if (m_File) {
                    std::fseek(m_File, kDrawRecordOffset, SEEK_SET);
                    // Taking over the stored header gives GetExtents the box of the whole path
                    // before any move is planned.
                    m_Header = storedHeader;
                    m_Reused = 1;
                    reused = true;
                }
            }
        }
        if (!reused) {
            // The request lasts until a new recording starts, then it is used up, so that
            // recording can be reused in turn.
            m_DoNotReuse = 0;
            m_Header = fresh;
            // This mode empties the old file and also allows reading, so the screen can fetch
            // records from the same handle during the job.
            m_File = OpenFileShared(m_Path.c_str(), "wb+");
            if (m_File) {
                // A job appends a record a move: a large buffer writes them out in a few
                // calls rather than one every hundred moves. The screen's reads seek
                // first, which writes out whatever the buffer holds.
                if (!m_WriteBuffer) m_WriteBuffer = std::make_unique<char[]>(kAppendBufferBytes);
                // The buffer must be set before the first read or write on the handle, hence ahead
                // of the header.
                std::setvbuf(m_File, m_WriteBuffer.get(), _IOFBF, kAppendBufferBytes);
                std::fwrite(&m_Header, sizeof m_Header, 1, m_File);
            }
            m_Count = 0;
            m_Reused = 0;
        }
    }
    m_AtEnd = false;
    m_PositionUnknown = 1;
    Unlock();
    return reused;
}

// The first three values of each array are a point; the fourth ones carry the centre, x in
// start[3] and y in end[3].
void CViewDispFile::Append(int kind, const float start[4], const float end[4]) {
    if (!m_File) return;
    // A reused file already holds these moves and is open for reading only, so nothing is added
    // and the next Read seeks.
    if (m_Reused) {
        m_PositionUnknown = 1;
        return;
    }
    for (int axis = 0; axis < 3; ++axis) {
        m_Header.boxMin[axis] = std::min(m_Header.boxMin[axis], std::min(start[axis], end[axis]));
        m_Header.boxMax[axis] = std::max(m_Header.boxMax[axis], std::max(start[axis], end[axis]));
    }
    const DrawSegment segment{kind, {start[0], start[1], start[2]}, {end[0], end[1], end[2]}, start[3], end[3]};
    Lock();
    // A switch from reading to writing on one handle needs a seek; each read clears m_AtEnd to
    // force it.
    if (!m_AtEnd) std::fseek(m_File, 0, SEEK_END);
    // Every use of the handle holds the draw file's own lock.
    fwrite_unlocked(&segment, sizeof segment, 1, m_File);
    m_AtEnd = true;
    m_PositionUnknown = 1;
    // Counted after the write and under the lock, so a reader that sees the new count finds the
    // record behind it.
    ++m_Count;
    Unlock();
}

// True means that a file is open, not that a record arrived: past the end `out` keeps its old
// content.
bool CViewDispFile::Read(int n, DrawSegment& out) {
    if (!m_File) return false;
    Lock();
    if (!m_File) {
        Unlock();
        return false;
    }
    // `n` matters only when the position is unknown; otherwise the record after the last one read
    // follows. Record 10 starts at 428 + 10 * 36 = 788.
    if (m_PositionUnknown.load() != 0) {
        m_AtEnd = false;
        std::fseek(m_File, kDrawRecordOffset + static_cast<long>(sizeof(DrawSegment)) * n, SEEK_SET);
        m_PositionUnknown = 0;
    }
    // Reading into a local keeps a partly read record out of `out`.
    DrawSegment segment;
    if (std::fread(&segment, sizeof segment, 1, m_File) == 1) out = segment;
    Unlock();
    return true;
}

int CViewDispFile::ReadRange(int first, int count, DrawSegment* out) {
    if (!m_File) return -1;
    Lock();
    if (!m_File) {
        Unlock();
        return -1;
    }
    m_AtEnd = false;
    std::fseek(m_File, kDrawRecordOffset + static_cast<long>(sizeof(DrawSegment)) * first, SEEK_SET);
    // Only whole records count, and a count of zero or less reads nothing and returns 0.
    const std::size_t got = count > 0 ? std::fread(out, sizeof(DrawSegment), static_cast<std::size_t>(count), m_File) : 0;
    // A Read that follows seeks for itself.
    m_PositionUnknown = 1;
    Unlock();
    return static_cast<int>(got);
}

void CViewDispFile::Finish(int incomplete) {
    if (!m_File) return;
    Lock();
    // The handle is tested again under the lock, since Delete may have closed it during the wait.
    // A reused file keeps its stored header.
    if (m_File && !m_Reused) {
        m_Header.incomplete = incomplete;
        // The header write leaves the position at byte 428; without this reset, a later Append
        // would overwrite the first record.
        m_AtEnd = false;
        std::fseek(m_File, 0, SEEK_SET);
        std::fwrite(&m_Header, sizeof m_Header, 1, m_File);
        // Open examines the file through another handle, so the header and the last records must
        // leave the buffer now.
        std::fflush(m_File);
    }
    m_PositionUnknown = 1;
    Unlock();
}

void CViewDispFile::Delete(const char* programFolder) {
    SetPath(programFolder);
    Lock();
    if (m_File) {
        CloseFileShared(m_File);
        // A null handle turns later appends, reads and Finish into no-ops until the next Open.
        m_File = nullptr;
    }
    Unlock();
    // The program folder is held upper-cased; the file was made under its real name.
    std::remove(platform::ResolvePath(m_Path).c_str());
}

bool CViewDispFile::GetExtents(float& xMin, float& yMin, float& xMax, float& yMax) const {
    const float* table = g_TableExtents;  // x min, x max, y min, y max
    const DrawFileHeader& h = m_Header;
    switch (g_ViewExtentsMode) {
        // The union of path and table: a path from 2 to 30 on a table from 0 to 24 gives 0 to 30,
        // and a margin of 1 makes it -1 to 31. An unset box drops out of the min and max.
        case 1:
            xMin = std::min(h.boxMin[0], table[0]);
            yMin = std::min(h.boxMin[1], table[2]);
            xMax = std::max(h.boxMax[0], table[1]);
            yMax = std::max(h.boxMax[1], table[3]);
            break;
        // The path alone; before any move is recorded the limits are still inside out.
        case 2:
            xMin = h.boxMin[0];
            yMin = h.boxMin[1];
            xMax = h.boxMax[0];
            yMax = h.boxMax[1];
            break;
        default:
            xMin = table[0];
            yMin = table[2];
            xMax = table[1];
            yMax = table[3];
            break;
    }
    xMin -= g_TableMargin;
    yMin -= g_TableMargin;
    xMax += g_TableMargin;
    yMax += g_TableMargin;
    return true;
}
