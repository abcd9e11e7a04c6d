#pragma once
// The roulette's one tween: an image's alpha fades to 0 over 0.1 s and back, again and again,
// until it is stopped. Each image has at most one; the image is the tween's owner.

#include "engine/components.h"
#include "engine/sequence.h"

namespace vd {

class Blinker {
public:
    explicit Blinker(Sequencer& sequencer) : sequencer_(sequencer) {}

    // Stops the image's tween, makes it white and opaque, and shows it (`lit`) or hides it.
    void Set(Image& image, bool lit);
    // As Set(image, true), then starts the blinking.
    void Blink(Image& image);
    // Stops the image's tween where it is.
    void Stop(Image& image);

private:
    Sequencer& sequencer_;
};

}  // namespace vd
