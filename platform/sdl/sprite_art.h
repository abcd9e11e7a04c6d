#pragma once
// Pictures the window paints itself for sprites that the scene names but carries no pixels for:
// the roulette's seven table skins ("rouletteSkin0" to "rouletteSkin6"), each a lit cloth of
// its own colour with a faint diamond weave. Everything else the scenes draw comes with its
// pixels (scene/board_art, the social panels' icons) or is a flat or rounded colour.

#include <memory>
#include <string_view>

#include "engine/components.h"

namespace vd::sdl {

// The picture for `name`, or null when the window has none of that name.
std::shared_ptr<const Picture> PaintNamedSprite(std::string_view name);

}  // namespace vd::sdl
