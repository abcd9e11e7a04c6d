#pragma once
// The match's pictures, drawn in code until the scene has art of its own: die faces, the round
// token and highlight shapes, the bots' faces, the seats' default avatars and the empty search
// slot. Shapes are white where an image's colour should tint them.

#include "engine/components.h"
#include "routes/bots.h"

namespace vd::layout {

using routes::kBotPictures;  // the server names bot pictures 0 to kBotPictures - 1

// The face showing `pips` (1 to 6): black pips on white.
SpriteRef DieFace(int pips);
// A white disc with a darker rim and a shadow (tokens), and a white ring (the movable-token circles).
SpriteRef TokenDisc();
SpriteRef Ring();
// Bot i's picture, 0 <= i < kBotPictures.
SpriteRef BotFace(int i);
// The picture of a seat without an avatar: a figure in the seat's colour.
SpriteRef SeatAvatar(int seat);
// The mark of a safe cell: a white star.
SpriteRef SafeStar();
// The picture of a search slot no player has taken yet.
SpriteRef EmptySlot();

}  // namespace vd::layout
