#pragma once
// The screen as a picture. With a window the program hands in the window's own read-back;
// without one (headless) the scene is painted here in software: every active object's image as
// an axis-aligned rectangle of its colour, or of its sprite's pixels, in drawing order. Texts
// and rotations are left out, which is enough for what reads the screen (the avatar cropper
// cuts a picture out of it).

#include <functional>
#include <memory>

#include "engine/device.h"
#include "engine/game_object.h"

namespace vd {

class DesktopScreenCapture final : public ScreenCapture {
public:
    using Source = std::function<std::shared_ptr<Picture>()>;
    // Where the pixels come from; until it is set the capture answers null.
    void SetSource(Source source) { source_ = std::move(source); }
    std::shared_ptr<Picture> CaptureScreen() override { return source_ ? source_() : nullptr; }

private:
    Source source_;
};

// The tree under `root` painted onto an opaque black canvas of width × height pixels, the
// canvas's centre being the scene's origin, y up.
std::shared_ptr<Picture> PaintInSoftware(const GameObject& root, int width, int height);

}  // namespace vd
