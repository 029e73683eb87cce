// The square-mark ramp arithmetic against a reference written here from its description,
// step by step, and against values worked out by hand.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "motion/speed/ramp.h"

namespace {

using i64 = long long;
using u64 = unsigned long long;

// ---- Reference, one line per step of the description.

struct RefAccel {
    i64 vk, n, gap, inc, lin;
};
struct RefDecel {
    i64 vm, m, rest, gapD;
};

RefAccel RefAccelRamp(i64 s0, i64 a, i64 cap) {
    RefAccel r{};
    const u64 vlin = std::max<u64>(u64(s0), u64(a) / u64(cap));  // 1
    const u64 n0 = vlin * vlin / (2 * u64(a));                     // 2
    i64 k = i64(std::sqrt(double(n0))) + 1;
    if (k < 2) k = 2;
    r.n = k * k;
    r.vk = i64(std::sqrt(2.0 * double(a)) * double(k));  // 3
    r.gap = 2 * k + 1;
    r.inc = (r.vk - s0) * 65536 / (r.gap - 2);  // 4
    if (r.inc > cap * 65536) r.inc = cap * 65536;
    // Held to the rise the engine's speed limiter follows at vk: a / vk + 1 a tick.
    if (r.inc > (a / r.vk + 1) * 65536) r.inc = (a / r.vk + 1) * 65536;
    if (r.inc < 65536) r.inc = 65536;
    r.lin = i64(u64((r.vk - s0) * 65536) / u64(r.inc)) + 1;  // 5
    return r;
}

RefDecel RefDecelRamp(i64 v, i64 a) {
    RefDecel r{};
    const i64 nv = v * v / (2 * a);  // 1
    const i64 m = i64(std::sqrt(double(nv)));
    r.m = m * m;
    r.vm = i64(std::sqrt(2.0 * double(a)) * double(m));
    if (r.m == 0) {  // 2
        r.m = -999999;
        r.vm = 20;
    }
    r.rest = nv - r.m + 1;  // 3
    r.gapD = 2 * m + 1;
    return r;
}

i64 RefSpeedAfter(i64 s0, i64 a, i64 n, i64 cap) {
    if (n == 0) return s0;  // 1
    const RefAccel up = RefAccelRamp(s0, a, cap);  // 2
    const i64 s = i64(std::sqrt(2.0 * double(a)) * 65536.0);
    i64 speed;
    const i64 rest = n - up.lin;  // 3
    if (rest > 0) {
        const i64 p = up.n + rest;
        const i64 m = i64(std::sqrt(double(p)));
        speed = s * m + (p - m * m) * (s / (2 * m + 1));
    } else {
        speed = s0 * 65536 + up.inc * n;
    }
    return speed / 65536 <= 20 ? 20 : speed / 65536;  // 4
}

i64 RefTickCount(i64 sa, i64 sb, i64 a, i64 cap) {
    if (sa == sb) return 0;  // 1
    const RefAccel up = RefAccelRamp(sa, a, cap);  // 2
    const RefDecel down = RefDecelRamp(sb, a);
    if (up.vk > down.vm) return (sb - sa) * 65536 / up.inc + 1;  // 3
    return up.lin + down.m - up.n + down.rest;
}

// The record's ramp fields; fields no step writes stay 0.
RampState RefRecordRamp(i64 s, i64 c, i64 e, i64 a, i64 at, i64 dt, i64 cap) {
    RampState st;
    auto word = [](double x) { return std::uint32_t(i64(x)); };
    auto tFor = [&](i64 vHigh, i64 nHigh, i64 vLow, i64 nLow) {
        const i64 t = nLow == nHigh ? a : (vHigh * vHigh - vLow * vLow) / ((nHigh - nLow) * 2);
        return word(std::sqrt(2.0 * double(t)) * 65536.0);
    };
    const RefDecel top = RefDecelRamp(c, a);  // 1
    if (at > 0) {                             // 2
        const RefAccel up = RefAccelRamp(s, a, cap);
        if (up.vk < c && (up.vk < top.vm || top.vm < s)) {
            st.count = std::int32_t(up.n - up.lin);
            st.nextSquare = std::int32_t(up.n);
            st.base = up.vk * 65536;
            st.gap = std::uint16_t(up.gap);
            st.inc = std::uint32_t(up.inc);
            st.step = tFor(top.vm, top.m, up.vk, up.n);
        } else {
            st.count = std::int32_t(top.m + top.rest - at);
            st.nextSquare = std::int32_t(top.m);
            st.base = top.vm * 65536;
            st.gap = std::uint16_t(top.gapD);
            st.inc = word(double(c - s) / double(at) * 65536.0);
            st.step = std::uint32_t(i64(std::sqrt(2.0 * double(a))) * 65536);
        }
    }
    if (dt > 0) {  // 3, the end's ramp with no speed step: the engine puts none on a fall
        const RefAccel end = RefAccelRamp(e, a, motion::kFallStep);
        if (at > 0) {
            st.linearMark = end.vk < top.vm ? std::int32_t(end.n) : 0;
        } else if (top.vm > e) {
            st.count = std::int32_t(top.m + top.rest - 1);
            st.nextSquare = std::int32_t(top.m + top.gapD);
            st.gap = std::uint16_t(top.gapD + 2);
            st.step = tFor(top.vm, top.m, end.vk, end.n);
            st.base = top.vm * 65536 + st.step;
            st.inc = word(double(st.step) / double(top.gapD) * double(top.rest) - double((c - top.vm) * 65536));
            st.linearMark = end.vk < top.vm ? std::int32_t(end.n) : 0;
        } else if (end.vk < s) {
            st.count = std::int32_t(end.n + end.lin - 1);
            st.nextSquare = std::int32_t(end.n + end.gap);
            st.gap = std::uint16_t(end.gap + 2);
            st.step = tFor(top.vm, top.m, end.vk, end.n);
            st.base = end.vk * 65536 + st.step;
            st.inc = word(double(st.step) / double(end.gap) * double(end.lin) - double((s - end.vk) * 65536));
            st.linearMark = std::int32_t(end.n);
        }
    }
    return st;
}

// ---- Tests.

const i64 kSpeeds[] = {20, 21, 57, 400, 999, 1000, 4999, 12'345, 30'000};
const i64 kAccels[] = {100, 2000, 20'000, 123'457, 2'000'000};
const i64 kCaps[] = {1, 10, 50, 200};

TEST(RampReference, WorkedByHand) {
    // 20 steps/s, 20,000 steps/s², 50 per tick: Vlin = 400, N0 = 4, k = 3, N = 9,
    // Vk = 600, gap 7, inc = 580 x 65536 / 5 capped at 50 x 65536 and at what the
    // engine's limiter follows at 600, 20,000 / 600 + 1 = 34; lin = 580 / 34 + 1.
    const AccelRamp up = ComputeAccelRamp(20, 20'000, 50);
    EXPECT_EQ(up.vk, 600);
    EXPECT_EQ(up.n, 9);
    EXPECT_EQ(up.gap, 7);
    EXPECT_EQ(up.inc, 34 * 65536);
    EXPECT_EQ(up.lin, 18);
    // 1968 steps/s: Nv = 96, m = 9, M = 81, Vm = 1800, rest 16, gap 19.
    const DecelRamp down = ComputeDecelRamp(1968, 20'000);
    EXPECT_EQ(down.vm, 1800);
    EXPECT_EQ(down.m, 81);
    EXPECT_EQ(down.rest, 16);
    EXPECT_EQ(down.gapD, 19);
    // Inside the linear start: 20 + 5 x 34; past it: P = 91, m = 9, 1800 + 10 x 200 / 19.
    EXPECT_EQ(RampSpeedAfter(20, 20'000, 5, 50), 190);
    EXPECT_EQ(RampSpeedAfter(20, 20'000, 100, 50), 1905);
    EXPECT_EQ(RampTickCount(20, 1968, 20'000, 50), 106);  // 18 + 81 - 9 + 16
    // Below the first mark speed a/cap: a speed of 300 is reached on the straight run.
    EXPECT_EQ(RampTickCount(20, 300, 20'000, 50), 9);
}

TEST(RampReference, EdgeCases) {
    for (i64 v : kSpeeds) EXPECT_EQ(RampSpeedAfter(v, 20'000, 0, 50), v);
    EXPECT_EQ(RampSpeedAfter(0, 1, 1, 50), 20);  // 1 step/s is returned as the minimum
    for (i64 v : kSpeeds) EXPECT_EQ(RampTickCount(v, v, 20'000, 50), 0);
    EXPECT_EQ(ComputeDecelRamp(100, 20'000).m, -999999);  // no mark below 200 steps/s
    EXPECT_EQ(ComputeDecelRamp(100, 20'000).vm, 20);
}

TEST(RampReference, ShapesSpeedsAndTickCountsAgree) {
    for (i64 a : kAccels) {
        for (i64 cap : kCaps) {
            for (i64 s0 : kSpeeds) {
                SCOPED_TRACE(testing::Message() << "s0 " << s0 << " a " << a << " cap " << cap);
                const RefAccel ref = RefAccelRamp(s0, a, cap);
                const AccelRamp up = ComputeAccelRamp(s0, a, cap);
                EXPECT_EQ(up.vk, ref.vk);
                EXPECT_EQ(up.n, ref.n);
                EXPECT_EQ(up.gap, ref.gap);
                EXPECT_EQ(up.inc, ref.inc);
                EXPECT_EQ(up.lin, ref.lin);
                const RefDecel refDown = RefDecelRamp(s0, a);
                const DecelRamp down = ComputeDecelRamp(s0, a);
                EXPECT_EQ(down.vm, refDown.vm);
                EXPECT_EQ(down.m, refDown.m);
                EXPECT_EQ(down.rest, refDown.rest);
                EXPECT_EQ(down.gapD, refDown.gapD);
                for (i64 n : {1, 2, 5, 13, 100, 1000, 54'321}) {
                    EXPECT_EQ(RampSpeedAfter(s0, a, n, cap), RefSpeedAfter(s0, a, n, cap)) << "n " << n;
                }
                for (i64 sb : kSpeeds) {
                    if (sb < s0) continue;
                    EXPECT_EQ(RampTickCount(s0, sb, a, cap), RefTickCount(s0, sb, a, cap)) << "to " << sb;
                }
            }
        }
    }
}

TEST(RampReference, RecordRampFieldsAgree) {
    struct Move {
        i64 s, c, e, a, cap;
        i64 ticks;  // 0: a pure ramp in each direction, no cruise
    };
    const Move moves[] = {
        {20, 10'000, 20, 20'000, 50, 0},       // square marks up and down, straight to the end
        {20, 300, 20, 20'000, 50, 0},          // cruise before the first square mark
        {500, 2000, 300, 20'000, 50, 0},
        {1000, 1500, 1000, 50'000, 50, 0},
        {20, 600, 20, 2000, 10, 0},
        {2989, 53'915, 2989, 500'000, 200, 0},
        {5000, 5000, 20, 20'000, 50, 0},       // deceleration only
        {5000, 5000, 4000, 20'000, 50, 0},
        {1390, 1390, 1210, 20'000, 50, 0},     // end speed within the last square step
        {20, 8017, 8017, 20'000, 200, 0},      // acceleration only
        {743, 7571, 3984, 2000, 10, 0},
    };
    for (const Move& m : moves) {
        SCOPED_TRACE(testing::Message() << m.s << " -> " << m.c << " -> " << m.e << " a " << m.a);
        const i64 at = RefTickCount(m.s, m.c, m.a, m.cap);
        const i64 dt = RefTickCount(m.e, m.c, m.a, motion::kFallStep);
        const RampPlan plan{int(m.s), int(m.c), int(m.e), int(m.a), int(at), int(dt), int(at + dt)};
        const RampState ref = RefRecordRamp(m.s, m.c, m.e, m.a, at, dt, m.cap);
        EXPECT_EQ(ComputeRecordRamp(plan, std::uint16_t(m.cap)), ref);
    }
}

}  // namespace
