#pragma once
// The Ludo scene's object tree under "Canvas", built once when the controller is made.
//
// Units are pixels of a 540 × 960 portrait reference canvas with the origin at the screen's
// centre and y up; an object's position is its centre and its size is width × height. Panels
// start as a player first sees them: everything closed, the game-mode screen underneath, the
// board behind the menus. Controls run operations by name from the scene's registry, so a tap
// and the automation's `call` do the same thing.

#include "core/ludo_scene.h"
#include "engine/scene.h"

namespace vd {

// Builds the tree under `scene.root()`, fills `objects` with the named objects and loads the
// effect sounds' clips.
void BuildLudoLayout(Scene& scene, LudoScene& objects);

// Tells the back button which panels it closes and with which operation, and lets those panels
// ease in when they open (ludo_back.cpp).
void ListBackButtonPanels(const LudoScene& objects, BackButton& back);

}  // namespace vd
