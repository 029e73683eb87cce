// Chaining through a grid of end points. An end that can join a point lies within the
// joining distance of it, so only the cells that square reaches are searched: one cell
// for most points, up to four near a cell's corner. Among the records found there the
// lowest file position wins, which is the record a pass over the file from its start
// would meet first.
#include "import/segment_order.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <tuple>
#include <unordered_map>

#include "import/segment_steps.h"

namespace import {
namespace {

constexpr double kCell = 0.05;
// A little over the joining distance (0.002), so rounding never leaves a cell out.
constexpr double kReach = 0.0025;
// Points farther out than this are kept in one list of their own: their cell numbers
// would not fit, and at that size only equal points can join.
constexpr float kFar = 1e9f;

struct CellKey {
    int32_t layer;
    int64_t x;
    int64_t y;
    bool operator==(const CellKey&) const = default;
};

struct CellKeyHash {
    size_t operator()(const CellKey& key) const {
        uint64_t h = static_cast<uint64_t>(key.x) * 0x9E3779B97F4A7C15ull;
        h ^= static_cast<uint64_t>(key.y) + 0x7F4A7C159E3779B9ull + (h << 6) + (h >> 2);
        h ^= static_cast<uint64_t>(static_cast<uint32_t>(key.layer)) * 0xC2B2AE3D27D4EB4Full;
        h ^= h >> 31;
        h *= 0xBF58476D1CE4E5B9ull;
        h ^= h >> 29;
        return static_cast<size_t>(h);
    }
};

bool IsFar(float x, float y) { return std::fabs(x) > kFar || std::fabs(y) > kFar; }
bool MayBeNearFar(float x, float y) { return std::fabs(x) > kFar - 1.0f || std::fabs(y) > kFar - 1.0f; }

// End points grouped by cell in one sorted array, and an open-addressing table from a
// cell to its run of the array: no allocation per cell, few cache misses per lookup.
class EndIndex {
public:
    EndIndex(const std::vector<ImportSegmentRecord>& records, const std::vector<char>& used, bool keepLayers)
        : records_(records), used_(used), keepLayers_(keepLayers) {
        std::vector<Entry> entries;
        entries.reserve(records.size() * 2);
        for (uint32_t index = 0; index < records.size(); ++index) {
            Add(entries, index, records[index].startX, records[index].startY);
            Add(entries, index, records[index].endX, records[index].endY);
        }
        std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
            return std::tie(a.key.layer, a.key.x, a.key.y, a.index) < std::tie(b.key.layer, b.key.x, b.key.y, b.index);
        });
        size_t capacity = 16;
        while (capacity < entries.size() * 2) capacity *= 2;
        slots_.assign(capacity, Slot{});
        indexes_.reserve(entries.size());
        for (size_t k = 0; k < entries.size(); ++k) {
            // Both ends of a closed record in one cell: one entry finds it.
            if (k > 0 && entries[k].key == entries[k - 1].key && entries[k].index == entries[k - 1].index) continue;
            if (k == 0 || !(entries[k].key == entries[k - 1].key)) {
                Slot& slot = FindSlot(entries[k].key);
                slot.key = entries[k].key;
                slot.begin = slot.end = static_cast<uint32_t>(indexes_.size());
                slot.filled = true;
                current_ = &slot;
            }
            indexes_.push_back(entries[k].index);
            ++current_->end;
        }
    }

    // The first record in file order on `layer` that joins (x, y) by its start or its end;
    // -1 when none does.
    int64_t FirstJoining(float x, float y, int32_t layer) {
        int64_t best = -1;
        const auto consider = [&](Slot& slot) {
            uint32_t kept = slot.begin;
            for (uint32_t k = slot.begin; k < slot.end; ++k) {
                const uint32_t index = indexes_[k];
                if (used_[index]) continue;
                indexes_[kept++] = index;
                const ImportSegmentRecord& r = records_[index];
                if (keepLayers_ && r.layer != layer) continue;
                if (best >= 0 && index >= best) continue;
                if (EndsJoin(x, y, r.startX, r.startY) || EndsJoin(x, y, r.endX, r.endY)) best = index;
            }
            slot.end = kept;
        };
        if (!std::isfinite(x) || !std::isfinite(y)) return -1;
        if (!IsFar(x, y)) {
            const int64_t x0 = CellOf(x - kReach);
            const int64_t x1 = CellOf(x + kReach);
            const int64_t y0 = CellOf(y - kReach);
            const int64_t y1 = CellOf(y + kReach);
            for (int64_t cx = x0; cx <= x1; ++cx) {
                for (int64_t cy = y0; cy <= y1; ++cy) {
                    Slot& slot = FindSlot({LayerKey(layer), cx, cy});
                    if (slot.filled) consider(slot);
                }
            }
        }
        if (MayBeNearFar(x, y)) {
            Slot& far = FindSlot(kFarKey);
            if (far.filled) consider(far);
        }
        return best;
    }

private:
    struct Entry {
        CellKey key;
        uint32_t index;
    };
    struct Slot {
        CellKey key{};
        uint32_t begin = 0;
        uint32_t end = 0;
        bool filled = false;
    };
    // Points too far out for a cell number share one run of their own.
    static constexpr CellKey kFarKey{INT32_MIN, INT64_MIN, INT64_MIN};

    int32_t LayerKey(int32_t layer) const { return keepLayers_ ? layer : 0; }
    static int64_t CellOf(double value) { return static_cast<int64_t>(std::floor(value / kCell)); }

    void Add(std::vector<Entry>& entries, uint32_t index, float x, float y) const {
        if (!std::isfinite(x) || !std::isfinite(y)) return;
        if (IsFar(x, y)) {
            entries.push_back({kFarKey, index});
            return;
        }
        entries.push_back({{LayerKey(records_[index].layer), CellOf(x), CellOf(y)}, index});
    }

    // The slot of `key`, or the empty slot where it would go.
    Slot& FindSlot(const CellKey& key) {
        const size_t mask = slots_.size() - 1;
        for (size_t at = CellKeyHash{}(key) & mask;; at = (at + 1) & mask) {
            if (!slots_[at].filled || slots_[at].key == key) return slots_[at];
        }
    }

    const std::vector<ImportSegmentRecord>& records_;
    const std::vector<char>& used_;
    bool keepLayers_;
    std::vector<Slot> slots_;
    std::vector<uint32_t> indexes_;
    Slot* current_ = nullptr;
};

// The records of each layer in file order, and how far each list is used up.
class ChainStarts {
public:
    ChainStarts(const std::vector<ImportSegmentRecord>& records, const std::vector<char>& used, bool keepLayers)
        : used_(used) {
        for (uint32_t index = 0; index < records.size(); ++index) {
            if (keepLayers) byLayer_[records[index].layer].indexes.push_back(index);
        }
        count_ = records.size();
    }

    int64_t FirstOnLayer(int32_t layer) {
        const auto found = byLayer_.find(layer);
        if (found == byLayer_.end()) return -1;
        Queue& queue = found->second;
        while (queue.next < queue.indexes.size() && used_[queue.indexes[queue.next]]) ++queue.next;
        return queue.next < queue.indexes.size() ? static_cast<int64_t>(queue.indexes[queue.next]) : -1;
    }

    int64_t FirstOfAll() {
        while (next_ < count_ && used_[next_]) ++next_;
        return next_ < count_ ? static_cast<int64_t>(next_) : -1;
    }

private:
    struct Queue {
        std::vector<uint32_t> indexes;
        size_t next = 0;
    };
    const std::vector<char>& used_;
    std::unordered_map<int32_t, Queue> byLayer_;
    size_t count_ = 0;
    size_t next_ = 0;
};

}  // namespace

std::vector<ImportSegmentRecord> OrderSegments(const std::vector<ImportSegmentRecord>& records,
                                               bool keepLayers) {
    std::vector<ImportSegmentRecord> ordered;
    ordered.reserve(records.size());
    std::vector<char> used(records.size(), 0);
    EndIndex ends(records, used, keepLayers);
    ChainStarts starts(records, used, keepLayers);
    int32_t layer = 0;
    for (;;) {
        int64_t next = keepLayers ? starts.FirstOnLayer(layer) : -1;
        if (next < 0) next = starts.FirstOfAll();
        if (next < 0) break;
        layer = records[next].layer;
        ImportSegmentRecord current = records[next];
        used[next] = 1;
        current.used = 1;
        ordered.push_back(current);
        for (;;) {
            const int64_t follower = ends.FirstJoining(current.endX, current.endY, layer);
            if (follower < 0) break;
            ImportSegmentRecord record = records[follower];
            used[follower] = 1;
            record.used = 1;
            if (!EndsJoin(current.endX, current.endY, record.startX, record.startY)) ReverseSegment(record);
            ordered.push_back(record);
            current = record;
        }
    }
    return ordered;
}

}  // namespace import
