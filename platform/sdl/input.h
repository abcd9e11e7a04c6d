#pragma once
// How taps and typing reach the scene, apart from SDL so that it can be tested on its own.
//
// A tap goes to the topmost thing under the finger that can take it: an object with an enabled
// Image, a Button, a Toggle or an InputField (later in drawing order is higher). From there it
// climbs to the nearest object, itself included, that has a control, so a tap on a button's
// icon presses the button; an image with no control above it swallows the tap, so nothing
// under an open panel can be pressed through it. Inside a scrolling list (ScrollRect) only the
// part the list shows takes taps; dragging a list or turning the wheel over it scrolls it.
//
// Scene units: pixels of the 540 × 960 portrait canvas, origin at its centre, y up.

#include <string_view>

#include "engine/game_object.h"
#include "engine/math.h"

namespace vd::sdl {

inline constexpr int kCanvasWidth = 540;
inline constexpr int kCanvasHeight = 960;

// Canvas pixels counted from the top-left corner (y down) to scene units, and back.
inline Vec2 SceneFromCanvas(float x, float y) { return {x - kCanvasWidth / 2.0f, kCanvasHeight / 2.0f - y}; }
inline Vec2 CanvasFromScene(Vec2 p) { return {p.x + kCanvasWidth / 2.0f, kCanvasHeight / 2.0f - p.y}; }

// The control a tap at `point` reaches, or null.
GameObject* ControlAt(GameObject& root, Vec2 point);

// The innermost scrolling list (an object with a ScrollRect) under `point`, or null. Taps on a
// list's rows count only inside the list's rectangle.
GameObject* ScrollRectAt(GameObject& root, Vec2 point);

// True when `object` is still somewhere in the tree under `root` (a pointer kept from the
// press of a tap may have been destroyed before the release).
bool Contains(const GameObject& root, const GameObject* object);

// The focused field of the tree, and focusing one (null: none); at most one field is focused.
GameObject* FocusedField(GameObject& root);
void Focus(GameObject& root, GameObject* field);

// Typed text into a field: whole characters only, digits only for digit fields, and never past
// the character limit (counted in UTF-16 units, as the game counts lengths). Malformed UTF-8 is
// dropped. Returns whether the text changed.
bool TypeText(InputField& field, std::string_view utf8);
// Removes the last whole character.
bool DeleteLastCharacter(InputField& field);

}  // namespace vd::sdl
