// Frame pacing decisions, kept free of clocks and sleeps so they can be tested as a table.
#pragma once
#include <cstdint>

struct FramePacer {
    int64_t period;      // nanoseconds per frame: 1e9/60, or 1e9/50 in 50 Hz mode
    int64_t deadline;    // when the next frame is due
    int64_t lastWake;    // when the previous frame's pacing ended
    int32_t onRate;      // consecutive frames whose own work took one period (vsync blocking at our rate)
    int32_t offRate;     // consecutive frames that did not
    int32_t trustVsync;  // 1 while the present alone keeps the pace
};

// Frames of steady vsync at our rate before the timer steps aside, and misses before it steps back in.
constexpr int32_t PACE_TRUST_AFTER = 30;
constexpr int32_t PACE_DISTRUST_AFTER = 3;

void pacerReset(FramePacer& p, int64_t periodNs, int64_t now);
// Called once per frame; returns how long to sleep (0 for none). `vsyncOn` says whether the
// frame was presented with vsync: a frame that presented nothing (or without vsync) was held
// back by nothing, so the timer paces it.
int64_t pacerFrame(FramePacer& p, int64_t now, bool vsyncOn);

// Where the display calls us on every refresh and nothing may sleep (a browser page), the pace
// is kept by running as many frames as fell due since the last call: none on the in-between
// refreshes of a 120 or 144 Hz display, two on a 30 Hz one. Beyond PACE_MAX_BURST behind (a
// hidden tab, a stall) the count starts afresh rather than racing to catch up.
constexpr int32_t PACE_MAX_BURST = 4;
int32_t pacerFramesDue(FramePacer& p, int64_t now);
