// Chaining through a grid of end points. The grid's cells are twice the joining distance
// wide, so every end that can join a point lies in the point's cell or one of its eight
// neighbours; among the records found there the lowest file position wins, which is the
// record a pass over the file from its start would meet first.
#include "import/segment_order.h"

#include <cmath>
#include <cstdint>
#include <unordered_map>

#include "import/segment_steps.h"

namespace import {
namespace {

constexpr double kCell = 0.004;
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
        return static_cast<size_t>(h);
    }
};

bool IsFar(float x, float y) { return std::fabs(x) > kFar || std::fabs(y) > kFar; }
bool MayBeNearFar(float x, float y) { return std::fabs(x) > kFar - 1.0f || std::fabs(y) > kFar - 1.0f; }

class EndIndex {
public:
    EndIndex(const std::vector<ImportSegmentRecord>& records, const std::vector<char>& used, bool keepLayers)
        : records_(records), used_(used), keepLayers_(keepLayers) {
        for (uint32_t index = 0; index < records.size(); ++index) {
            Add(index, records[index].startX, records[index].startY);
            Add(index, records[index].endX, records[index].endY);
        }
    }

    // The first record in file order on `layer` that joins (x, y) by its start or its end;
    // -1 when none does.
    int64_t FirstJoining(float x, float y, int32_t layer) {
        int64_t best = -1;
        const auto consider = [&](std::vector<uint32_t>& entries) {
            size_t kept = 0;
            for (uint32_t index : entries) {
                if (used_[index]) continue;
                entries[kept++] = index;
                const ImportSegmentRecord& r = records_[index];
                if (keepLayers_ && r.layer != layer) continue;
                if (best >= 0 && index >= best) continue;
                if (EndsJoin(x, y, r.startX, r.startY) || EndsJoin(x, y, r.endX, r.endY)) best = index;
            }
            entries.resize(kept);
        };
        if (!std::isfinite(x) || !std::isfinite(y)) return -1;
        if (!IsFar(x, y)) {
            const int64_t cx = static_cast<int64_t>(std::floor(x / kCell));
            const int64_t cy = static_cast<int64_t>(std::floor(y / kCell));
            for (int64_t dx = -1; dx <= 1; ++dx) {
                for (int64_t dy = -1; dy <= 1; ++dy) {
                    const auto cell = cells_.find({LayerKey(layer), cx + dx, cy + dy});
                    if (cell != cells_.end()) consider(cell->second);
                }
            }
        }
        if (MayBeNearFar(x, y)) consider(far_);
        return best;
    }

private:
    int32_t LayerKey(int32_t layer) const { return keepLayers_ ? layer : 0; }

    void Add(uint32_t index, float x, float y) {
        if (!std::isfinite(x) || !std::isfinite(y)) return;
        if (IsFar(x, y)) {
            far_.push_back(index);
            return;
        }
        const CellKey key{LayerKey(records_[index].layer), static_cast<int64_t>(std::floor(x / kCell)),
                          static_cast<int64_t>(std::floor(y / kCell))};
        std::vector<uint32_t>& entries = cells_[key];
        // A closed record has both ends in one cell; one entry finds it.
        if (entries.empty() || entries.back() != index) entries.push_back(index);
    }

    const std::vector<ImportSegmentRecord>& records_;
    const std::vector<char>& used_;
    bool keepLayers_;
    std::unordered_map<CellKey, std::vector<uint32_t>, CellKeyHash> cells_;
    std::vector<uint32_t> far_;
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
