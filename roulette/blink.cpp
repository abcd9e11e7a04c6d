/*
 * An image blinks through an endless coroutine that the sequencer runs under the image as owner.
 * Set and Blink both stop the running tween first, since it would otherwise overwrite the alpha on
 * its next frame.
 */
#include "roulette/blink.h"

#include <algorithm>

namespace vd {
namespace {

constexpr double kHalfPeriod = 0.1;  // seconds from opaque to clear, and back

Sequence BlinkForever(Image& image, const FrameTime& time) {
    double phase = 0;  // seconds into the current out-and-back
    for (;;) {
        co_await NextFrame{};
        phase += time.deltaTime;
        while (phase >= 2 * kHalfPeriod) phase -= 2 * kHalfPeriod;
        // A triangle wave: at phase 0.15, t is 2 - 1.5 = 0.5, so alpha is half on the way back.
        const double t = phase < kHalfPeriod ? phase / kHalfPeriod : 2 - phase / kHalfPeriod;
        image.color.a = static_cast<float>(std::clamp(1 - t, 0.0, 1.0));
    }
}

}  // namespace

void Blinker::Stop(Image& image) { sequencer_.StopAll(&image); }

void Blinker::Set(Image& image, bool lit) {
    Stop(image);
    image.color = Color{1, 1, 1, 1};
    image.enabled = lit;
}

void Blinker::Blink(Image& image) {
    Set(image, true);
    sequencer_.Start(&image, BlinkForever(image, sequencer_.time()));
}

}  // namespace vd
