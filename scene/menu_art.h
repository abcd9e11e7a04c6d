#pragma once
// The menus' pictures, drawn in code: the tab and choice-button looks and the bell's two looks.
// Each picture is drawn once per process, at twice the canvas's units so it stays crisp on a
// dense window, and shared by every scene.

#include "engine/components.h"

namespace vd::layout {

// A tab or a choice of a row (the inbox's tabs, the rooms' tabs and seat counts) of `size`
// scene units: a rounded tile with its shadow; the chosen one lit, with a gold rim and a gold
// bar under its caption.
SpriteRef TabLook(Vec2 size, bool chosen);
// The chosen mark alone, clear elsewhere: laid over a tile that keeps its own colour (the
// lobby's filters).
SpriteRef TabMark(Vec2 size);

// The bell: at rest in gold, and its alarm look in red with a white dot.
SpriteRef Bell(bool alarm);

}  // namespace vd::layout
