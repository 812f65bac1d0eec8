#include "core/g_pace.h"

void pacerReset(FramePacer& p, int64_t periodNs, int64_t now) {
    p = FramePacer{periodNs, now + periodNs, now, 0, 0, 0};
}

int64_t pacerFrame(FramePacer& p, int64_t now, bool vsyncOn) {
    // A frame whose work (drawing plus a blocking present) took one period, give or take 8%,
    // means the display's vertical sync is pacing us at the right rate.
    const int64_t work = now - p.lastWake;
    const int64_t slack = p.period * 8 / 100;
    const bool onRate = vsyncOn && work >= p.period - slack && work <= p.period + slack;
    if (onRate) {
        p.onRate++;
        p.offRate = 0;
    } else {
        p.offRate++;
        p.onRate = 0;
    }
    if (!p.trustVsync && p.onRate >= PACE_TRUST_AFTER) p.trustVsync = 1;
    if (p.trustVsync && p.offRate >= PACE_DISTRUST_AFTER) p.trustVsync = 0;

    int64_t sleep = 0;
    if (p.trustVsync && vsyncOn) {
        p.deadline = now + p.period;
    } else if (now < p.deadline) {
        sleep = p.deadline - now;
        p.deadline += p.period;
    } else if (now - p.deadline > 2 * p.period) {
        // far behind (a stall, a loading pause): start afresh rather than rush to catch up
        p.deadline = now + p.period;
    } else {
        p.deadline += p.period;
    }
    p.lastWake = now + sleep;
    return sleep;
}

int32_t pacerFramesDue(FramePacer& p, int64_t now) {
    int32_t due = 0;
    while (now >= p.deadline && due <= PACE_MAX_BURST) {
        p.deadline += p.period;
        due++;
    }
    if (due > PACE_MAX_BURST) {
        p.deadline = now + p.period;
        due = 1;
    }
    p.lastWake = now;
    return due;
}
