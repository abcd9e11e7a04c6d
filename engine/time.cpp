// Frame time from a clock.

#include "engine/time.h"

namespace vd {

double SteadyClock::Realtime() const {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count() * rate_;
}

std::chrono::system_clock::time_point SteadyClock::Now() const {
    if (rate_ == 1) return std::chrono::system_clock::now();
    return wallStart_ + std::chrono::duration_cast<std::chrono::system_clock::duration>(
                            std::chrono::duration<double>(Realtime()));
}

FrameTimer::FrameTimer(const Clock& clock, double maxDelta)
    : clock_(clock), maxDelta_(maxDelta), lastRealtime_(clock.Realtime()) {
    time_.clock = &clock;
    time_.realtimeSinceStartup = lastRealtime_;
}

void FrameTimer::BeginFrame() {
    const double now = clock_.Realtime();
    double delta = now - lastRealtime_;
    if (delta < 0) delta = 0;  // a clock never runs back, but a bad one must not rewind the game
    if (delta > maxDelta_) delta = maxDelta_;
    lastRealtime_ = now;
    time_.deltaTime = delta;
    time_.time += delta;
    time_.realtimeSinceStartup = now;
    ++time_.frameCount;
}

}  // namespace vd
