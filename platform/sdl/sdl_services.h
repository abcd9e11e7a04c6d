#pragma once
// Device services that need SDL: the clipboard and keeping the screen awake.

#include <string>
#include <string_view>

#include "engine/device.h"

namespace vd {

// The system clipboard while SDL's video is up; before that (and headless) an in-process one,
// so copy and paste still work within the game.
class SdlClipboard final : public Clipboard {
public:
    void SetText(std::string_view text) override;
    std::string GetText() const override;

private:
    std::string local_;
};

// Keeps the screen saver off while a window is open; without a window there is nothing to keep
// awake.
class SdlScreenSleep final : public ScreenSleep {
public:
    void SetNeverSleep(bool never) override;
};

}  // namespace vd
