#pragma once
// Frame time. The loop reads a Clock once per frame; tests drive a ManualClock.

#include <chrono>
#include <cstdint>

namespace vd {

class Clock {
public:
    virtual ~Clock() = default;
    virtual double Realtime() const = 0;  // monotonic seconds since the clock was made
    virtual std::chrono::system_clock::time_point Now() const = 0;  // local wall time
};

class SteadyClock final : public Clock {
public:
    // `rate` > 1 runs the clock faster than the world's (a replay at its speed): every
    // animation, wait and timer of the game keeps pace with the events.
    explicit SteadyClock(double rate = 1) : rate_(rate) {}
    double Realtime() const override;
    std::chrono::system_clock::time_point Now() const override;

private:
    std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
    std::chrono::system_clock::time_point wallStart_ = std::chrono::system_clock::now();
    double rate_;
};

class ManualClock final : public Clock {
public:
    double Realtime() const override { return realtime_; }
    std::chrono::system_clock::time_point Now() const override {
        return wallStart_ + std::chrono::duration_cast<std::chrono::system_clock::duration>(
                                std::chrono::duration<double>(realtime_));
    }
    void Advance(double seconds) { realtime_ += seconds; }

private:
    double realtime_ = 0;
    std::chrono::system_clock::time_point wallStart_{std::chrono::seconds(1'700'000'000)};
};

// What game code reads during a frame.
struct FrameTime {
    double deltaTime = 0;             // game seconds since the previous frame (capped)
    double time = 0;                  // game seconds since start
    double realtimeSinceStartup = 0;  // unaffected by the cap or any slowing of the game clock
    std::uint64_t frameCount = 0;
    const Clock* clock = nullptr;

    std::chrono::system_clock::time_point Now() const { return clock->Now(); }
};

// Advances a FrameTime from a clock. A long stall counts as at most `maxDelta` game seconds.
class FrameTimer {
public:
    explicit FrameTimer(const Clock& clock, double maxDelta = 1.0 / 3.0);
    const FrameTime& time() const { return time_; }
    void BeginFrame();

private:
    const Clock& clock_;
    double maxDelta_;
    double lastRealtime_;
    FrameTime time_;
};

}  // namespace vd
