#pragma once
// The game's one look as plain values: the palette, the type scale and the frames of the kit's
// shapes. The scene's layout (scene/layout_kit.h) and the screens the desktop services lay over
// a scene (the gallery, the crop screen, the share panel) draw with the same values, so every
// screen reads as one game.

#include "engine/components.h"

namespace vd::style {

namespace palette {
inline constexpr Color kBoardScreen{0.09f, 0.27f, 0.20f, 1};
inline constexpr Color kBoard{0.96f, 0.94f, 0.88f, 1};
inline constexpr Color kMenu{0.14f, 0.09f, 0.28f, 1};
inline constexpr Color kBar{0.22f, 0.14f, 0.40f, 1};
inline constexpr Color kPanel{0.20f, 0.13f, 0.36f, 1};
inline constexpr Color kTile{0.30f, 0.20f, 0.52f, 1};
inline constexpr Color kRow{0.25f, 0.18f, 0.45f, 1};
inline constexpr Color kRowAlt{0.29f, 0.22f, 0.50f, 1};  // every other row of a table
inline constexpr Color kAction{0.16f, 0.62f, 0.34f, 1};
inline constexpr Color kQuiet{0.42f, 0.38f, 0.52f, 1};
inline constexpr Color kField{1, 1, 1, 1};
inline constexpr Color kAlert{0.62f, 0.12f, 0.12f, 1};
inline constexpr Color kShade{0, 0, 0, 0.6f};
inline constexpr Color kSpinner{1, 1, 1, 0.18f};
inline constexpr Color kHighlight{1, 0.88f, 0.2f, 0.65f};
inline constexpr Color kText{1, 1, 1, 1};
inline constexpr Color kSoftText{0.78f, 0.74f, 0.88f, 1};  // hints and empty states on dark panels
inline constexpr Color kDarkText{0.1f, 0.1f, 0.12f, 1};
inline constexpr Color kGold{1, 0.82f, 0.3f, 1};
// Seat colours, seat 0 to 3.
inline constexpr Color kSeat[4] = {
    {0.85f, 0.22f, 0.20f, 1}, {0.20f, 0.62f, 0.30f, 1}, {0.95f, 0.78f, 0.18f, 1}, {0.20f, 0.45f, 0.85f, 1}};
}  // namespace palette

// The type scale: every text of the game takes one of these sizes. A size is its own type, so
// a text given a bare point size does not compile.
namespace type {
enum class Size : int {};
inline constexpr Size kDisplay{44};  // the game's name, a winner, a countdown
inline constexpr Size kTitle{34};    // a screen's or panel's title
inline constexpr Size kHeading{28};  // amounts, names in rows, big captions
inline constexpr Size kBody{22};     // captions, labels, buttons
inline constexpr Size kCaption{18};  // small print, table cells
constexpr int Points(Size s) { return static_cast<int>(s); }
}  // namespace type

// The frames of the kit's shapes: buttons and fields have rounded corners, buttons and panel
// cards a shadow (drawing only: the objects' images keep their colours).
namespace frame {
inline constexpr Rounded kButton{14, 4};
inline constexpr Rounded kField{10, 0};
inline constexpr Rounded kCard{22, 6};
inline constexpr Rounded kRow{12, 0};  // a row of a list, inside a card
}  // namespace frame

// A text of the scale.
inline Text Styled(std::string text, type::Size size, Color color = palette::kText) {
    return Text{std::move(text), color, type::Points(size)};
}

}  // namespace vd::style
