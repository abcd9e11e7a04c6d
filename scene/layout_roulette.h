#pragma once
// The roulette scene's object tree under "Canvas", built once when the scene is made: the wheel
// above the table of stakes, the spin, cancel and menu controls, the start menu with the skins
// and the sound switch, the leave screen, the game-over overlay and the loading cover.

#include "engine/scene.h"
#include "roulette/roulette_objects.h"

namespace vd {

void BuildRouletteLayout(Scene& scene, RouletteObjects& objects);

}  // namespace vd
