#pragma once
// The match's pictures, drawn in code: die faces, tokens and the movable-token circles, the
// board's centre and yard spots, the start-cell arrow and the safe-cell star, the avatars' round
// frames, the turn highlight and the turn bar's ring, the bots' faces, the seats' default
// avatars and the empty search slot. Shapes are white where an image's colour should tint them.

#include "engine/components.h"
#include "engine/game_object.h"
#include "routes/bots.h"

namespace vd::layout {

using routes::kBotPictures;  // the server names bot pictures 0 to kBotPictures - 1

// The face showing `pips` (1 to 6): black pips on white.
SpriteRef DieFace(int pips);
// A token seen from above: a domed disc with a rim, a raised centre and a shadow; and a white
// ring of dashes (the movable-token circles, which turn).
SpriteRef TokenDisc();
SpriteRef Ring();
// The board's centre in its own colours: the four seats' home triangles meeting in the middle,
// seat 0's at the bottom and the others clockwise from it (left, top, right).
SpriteRef BoardCentre();
// A token's place in a yard: a disc with a sunken middle.
SpriteRef YardSpot();
// The arrow on a start cell, pointing up (the way a token leaves it in seat 0's quarter).
SpriteRef StartArrow();
// The mark of a safe cell: a white eight-pointed star, alike in every turn of the board.
SpriteRef SafeStar();
// A white five-pointed star, point up (the winner's crown).
SpriteRef Star();
// Bot i's picture, 0 <= i < kBotPictures: a round face.
SpriteRef BotFace(int i);
// The picture of a seat without an avatar: a figure in the seat's colour on a round badge.
SpriteRef SeatAvatar(int seat);
// The picture of a search slot no player has taken yet.
SpriteRef EmptySlot();
// An avatar's round frame, laid over the picture as two of its children: the mask is white
// outside the inscribed circle (tinted like the ground behind, it turns a square picture round),
// the frame a white ring along that circle.
SpriteRef AvatarMask();
SpriteRef AvatarFrame();
// Lays the round frame over `avatar` as its children "mask" (tinted `ground`, the colour behind
// the avatar) and "frame" (tinted `rim`).
void FrameAvatar(GameObject& avatar, Color ground, Color rim);
// The turn highlight: a soft ring of light just outside an avatar's frame.
SpriteRef Halo();
// The turn bar: a white ring around an avatar; its radial fill shows the share of the turn gone.
SpriteRef TurnRing();

// The avatar circle, the turn bar's ring and the highlight in the units of the corner's
// avatar, so the pieces stay concentric: the ring lies between kTurnRingInner and
// kTurnRingOuter times the bar's side.
inline constexpr float kTurnRingInner = 0.39f, kTurnRingOuter = 0.48f;

}  // namespace vd::layout
