// The vector laser mode: the plug-in told, and the axes' rapid rates held to what the
// laser's step-rate limit allows while it is on.
#include "data/state/machine_busy.h"
#include "data/settings/settings_axes.h"
#include "motion/cardlink/card_link.h"
#include "motion/feed_rate.h"

int CDriverMessage::SetVectorLaserMode(int on) {
    const int32_t state = on != 0 ? 1 : 0;
    if (state == m_VectorLaser) {
        return 1;
    }
    m_VectorLaser = state;
    const uint32_t result = Send(state != 0 ? kKpVectorLaserOn : kKpVectorLaserOff);
    const int axisCount = GetAxisCount();
    for (int axis = 0; axis < axisCount; ++axis) {
        char mask[motion::kFeedMaskLength + 1] = "        ";
        mask[axis] = '1';
        if (state == 0) {
            SetFeedRate(mask, g_AxisVelocity[axis], motion::kFeedRapid);
            continue;
        }
        const float laserVelocity = g_AxisLaserVelocity[axis];
        SetFeedRate(mask, laserVelocity, motion::kFeedRapid);
        if (g_StoredAxisFeed[motion::kFeedNormal][axis] > laserVelocity) {
            SetFeedRate(mask, laserVelocity, motion::kFeedNormal);
        }
    }
    return static_cast<int>(result);
}
