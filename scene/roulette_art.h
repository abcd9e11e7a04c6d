#pragma once
// The roulette's pictures, drawn in code: the wheel's disc with its thirteen coloured pockets
// round a dark hub, the light that walks over the pockets and the multipliers, the glow at the
// wheel's heart, and the chip that marks a stake on the table. The lights, the glow and the
// chip carry their own colours: the wheel's blinking makes them white, which shows them as
// painted.

#include <array>

#include "engine/components.h"

namespace vd::layout {

inline constexpr int kWheelPockets = 13;

// The disc of the wheel: pocket k (clockwise from the top) in `pocketColours[k]`, with gold
// seams, a gold rim and a dark hub inside kWheelHub of the side. Scenes are built on the frame
// loop's thread only.
SpriteRef WheelDisc(const std::array<Color, kWheelPockets>& pocketColours);
inline constexpr float kWheelHub = 0.33f;
// The pockets' ring runs from the hub to kWheelRing of the side from the centre.
inline constexpr float kWheelRing = 0.48f;

SpriteRef WheelLight();  // a golden ring of light with a warm middle
SpriteRef WheelGlow();   // a soft golden sun
SpriteRef Chip();        // a gold chip with white edge spots, seen from above

}  // namespace vd::layout
