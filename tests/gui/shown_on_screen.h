#pragma once
// What the display itself shows of a window: its pixels read back from the X server once
// everything the window sent has arrived. A capture draws a frame to read it; this sees what a
// player sees, a frame the window chose not to redraw included.

#include <memory>

#include "engine/components.h"
#include "platform/sdl/window.h"

namespace vd::sdl::gui {

// The window's pixels as the display shows them, at its size in pixels; null off X11 or when
// part of the window lies off the screen.
std::shared_ptr<Picture> ShownOnScreen(const Window& window);

}  // namespace vd::sdl::gui
