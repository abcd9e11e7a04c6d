#pragma once
// Scrolling a ScrollRect's content. The content is the viewport's first child; at offset 0 its
// top edge meets the viewport's top edge, and it moves up by at most what its active children
// reach below the viewport's bottom edge.

#include "engine/game_object.h"

namespace vd {

// Moves the content of `viewport` up by `dy` scene units (down when negative), clamped to the
// range its active children need. Returns whether the content moved. Does nothing for an
// object without a ScrollRect or without children.
bool ScrollBy(GameObject& viewport, float dy);

// Back to the top.
void ScrollToTop(GameObject& viewport);

}  // namespace vd
