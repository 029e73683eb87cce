// The draw file: the tool path of the last job, one record per planned move, and the
// cache that lets an unchanged job show its whole path before the machine moves.
//
// The job thread opens and appends; the screen thread reads, finishes and deletes. They
// share one handle under a spin lock (an int taken by exchange, 1 ms sleeps while held).
// The bounding box and the count are plain values the screen may read one segment old.
#pragma once

#include <atomic>
#include <cstdint>
#include <cstddef>
#include <cstdio>
#include <memory>
#include <string>

inline constexpr int kDrawPathSize = 260;
inline constexpr float kDrawBoxUnset = 1e8f;

// Little-endian, 4-byte cells, 428 bytes at offset 0 of the file.
struct DrawFileHeader {
    char path[kDrawPathSize];
    std::int32_t size;
    std::int32_t created;
    std::int32_t written;
    float boxMin[3];
    float boxMax[3];
    float localOffset[3];
    float workOffset[3];
    float scaleFactor[3];
    float scaleCentre[3];
    float rotation[3];       // centre x, centre y, angle in degrees
    float startPosition[3];
    std::int32_t distanceMode;
    std::int32_t autoView;
    std::int32_t incomplete;
    std::int32_t unit;
    float minRunUp;
    std::int32_t runUp;
    std::int32_t rasterDirection;
    std::int32_t trimBlanks;
    std::int32_t knifeOn;
    std::int32_t knifeMode;
    float knifeA;
    float knifeZ;
    float knifeP;
    std::int32_t tools[2];
};
static_assert(sizeof(DrawFileHeader) == 428);

inline constexpr std::int32_t kDrawRapid = 1;
inline constexpr std::int32_t kDrawFeed = 2;

// 36 bytes; coordinates in inches.
struct DrawSegment {
    std::int32_t kind;
    float start[3];
    float end[3];
    float centreX;
    float centreY;
};
static_assert(sizeof(DrawSegment) == 36);

inline constexpr long kDrawRecordOffset = sizeof(DrawFileHeader);

// A header with the box unset, the incomplete flag set and every other field 0.
DrawFileHeader EmptyDrawHeader();

// False when a recording with `stored` may be reused for a job with `fresh`.
bool HeaderDiffers(const DrawFileHeader& fresh, const DrawFileHeader& stored);

class CViewDispFile {
public:
    CViewDispFile();
    ~CViewDispFile();
    CViewDispFile(const CViewDispFile&) = delete;
    CViewDispFile& operator=(const CViewDispFile&) = delete;

    // Job thread. `fresh` holds the settings that shape the path (see CurrentDrawHeader);
    // its path, size and times are filled here from the job file. True when reused.
    bool Open(const char* jobPath, const DrawFileHeader& fresh);
    void Append(int kind, const float start[4], const float end[4]);
    // Screen thread.
    void Rewind() { m_PositionUnknown = 1; }
    bool Read(int n, DrawSegment& out);
    // Records first, first + 1, ... into out, at most `count` of them, under one take of
    // the lock; the number read (fewer at the file's end), or -1 when no file is open.
    int ReadRange(int first, int count, DrawSegment* out);
    void Finish(int incomplete);
    bool GetExtents(float& xMin, float& yMin, float& xMax, float& yMax) const;
    int GetCount() const { return m_Count.load(); }
    void Delete(const char* programFolder);

    void SetDoNotReuse() { m_DoNotReuse = 1; }
    bool Reused() const { return m_Reused != 0; }
    bool IsOpen() const { return m_File != nullptr; }
    const DrawFileHeader& Header() const { return m_Header; }
    const std::string& Path() const { return m_Path; }
    void SetPath(const char* programFolder);

private:
    void Lock();
    void Unlock() { m_Lock.store(0); }

    static constexpr std::size_t kAppendBufferBytes = std::size_t{1} << 16;

    std::FILE* m_File = nullptr;
    // The buffer of a handle opened for writing; it outlives every handle it serves.
    std::unique_ptr<char[]> m_WriteBuffer;
    std::string m_Path;
    DrawFileHeader m_Header;
    std::atomic<int> m_DoNotReuse{0};
    std::atomic<int> m_Count{0};
    std::atomic<int> m_Lock{0};
    std::atomic<int> m_PositionUnknown{1};
    int m_Reused = 0;
    // The handle sits at the file's end after an append, so the next one needs no seek
    // (a seek would flush the buffer: one write call per move instead of per buffer).
    bool m_AtEnd = false;
};

// The job file's status as the header keeps it; false when it cannot be read. The
// creation time is the birth time where the file system keeps one, else 0.
bool ReadJobFileStatus(const char* jobPath, std::int32_t& size, std::int32_t& created,
                       std::int32_t& written);
