#pragma once
// The few helpers every panel of the Ludo scene is built with, and the scene's one palette.
//
// Units are pixels of a 540 x 960 portrait reference canvas with the origin at the screen's
// centre and y up; an object's position is its centre and its size is width x height. Each panel
// group has its own file (layout_*.cpp) with one Build function declared at the end of this
// header; scene/ludo_layout.cpp calls them in drawing order.

#include <string>
#include <string_view>

#include "core/ludo_scene.h"
#include "engine/scene.h"

namespace vd::layout {

inline constexpr Vec2 kCanvas{540, 960};

namespace palette {
inline constexpr Color kBoardScreen{0.09f, 0.27f, 0.20f, 1};
inline constexpr Color kBoard{0.96f, 0.94f, 0.88f, 1};
inline constexpr Color kMenu{0.14f, 0.09f, 0.28f, 1};
inline constexpr Color kBar{0.22f, 0.14f, 0.40f, 1};
inline constexpr Color kPanel{0.20f, 0.13f, 0.36f, 1};
inline constexpr Color kTile{0.30f, 0.20f, 0.52f, 1};
inline constexpr Color kRow{0.25f, 0.18f, 0.45f, 1};
inline constexpr Color kAction{0.16f, 0.62f, 0.34f, 1};
inline constexpr Color kQuiet{0.42f, 0.38f, 0.52f, 1};
inline constexpr Color kField{1, 1, 1, 1};
inline constexpr Color kAvatar{0.86f, 0.86f, 0.90f, 1};
inline constexpr Color kAlert{0.62f, 0.12f, 0.12f, 1};
inline constexpr Color kShade{0, 0, 0, 0.6f};
inline constexpr Color kSpinner{1, 1, 1, 0.18f};
inline constexpr Color kHighlight{1, 0.88f, 0.2f, 0.65f};
inline constexpr Color kText{1, 1, 1, 1};
inline constexpr Color kDarkText{0.1f, 0.1f, 0.12f, 1};
inline constexpr Color kGold{1, 0.82f, 0.3f, 1};
// Seat colours, seat 0 to 3.
inline constexpr Color kSeat[kSeats] = {
    {0.85f, 0.22f, 0.20f, 1}, {0.20f, 0.62f, 0.30f, 1}, {0.95f, 0.78f, 0.18f, 1}, {0.20f, 0.45f, 0.85f, 1}};
}  // namespace palette

// The type scale: every text of the game takes one of these sizes.
namespace type {
inline constexpr int kDisplay = 44;  // the game's name, a winner
inline constexpr int kTitle = 34;    // a screen's or panel's title
inline constexpr int kHeading = 28;  // amounts, names in rows
inline constexpr int kBody = 22;     // captions, labels
inline constexpr int kCaption = 18;  // small print
}  // namespace type

// The frames of the kit's shapes: buttons and fields have rounded corners, buttons and panel
// cards a shadow (drawing only: the objects' images keep their colours).
namespace look {
inline constexpr Rounded kButton{14, 4};
inline constexpr Rounded kField{10, 0};
inline constexpr Rounded kCard{22, 6};
}  // namespace look

// "field[i]", the name of element i of a field array.
std::string Indexed(std::string_view field, int i);

// An empty object.
GameObject& Node(GameObject& parent, std::string name, Vec2 position, Vec2 size, bool active = true);

// A filled rectangle.
GameObject& Box(GameObject& parent, std::string name, Vec2 position, Vec2 size, Color color, bool active = true);

// A panel's card: a filled rectangle with rounded corners and a shadow.
GameObject& Card(GameObject& parent, std::string name, Vec2 position, Vec2 size, Color color, bool active = true);

GameObject& Label(GameObject& parent, std::string name, Vec2 position, Vec2 size, std::string text,
                  int fontSize = 24, Color color = palette::kText);

// A button whose tap runs operation `op` (none when empty); its caption is a child "Text".
GameObject& ButtonBox(Scene& scene, GameObject& parent, std::string name, Vec2 position, Vec2 size, Color color,
                      std::string caption, std::string op = {});

GameObject& Field(GameObject& parent, std::string name, Vec2 position, Vec2 size, std::size_t characterLimit,
                  bool digitsOnly);

// The panel groups, in the order ludo_layout.cpp builds them.
void BuildBoard(Scene& scene, GameObject& canvas, LudoScene& s);
void BuildSearch(Scene& scene, GameObject& canvas, LudoScene& s);
void BuildGameModes(Scene& scene, GameObject& menu, LudoScene& s);
void BuildLobby(Scene& scene, GameObject& menu, LudoScene& s);
void BuildRooms(Scene& scene, GameObject& menu, LudoScene& s);
void BuildRouletteLobby(Scene& scene, GameObject& menu, LudoScene& s);
void BuildProfile(Scene& scene, GameObject& menu, LudoScene& s);
void BuildWallet(Scene& scene, GameObject& menu, LudoScene& s);
void BuildMatchPanels(Scene& scene, GameObject& canvas, LudoScene& s);
void BuildLobbyWaits(Scene& scene, GameObject& menu, LudoScene& s);
void BuildRoomNotice(Scene& scene, GameObject& canvas, LudoScene& s);
void BuildLogin(Scene& scene, GameObject& canvas, LudoScene& s);
void BuildSettings(Scene& scene, GameObject& canvas, LudoScene& s);
void BuildSocial(Scene& scene, GameObject& canvas, LudoScene& s);
void BuildNotices(Scene& scene, GameObject& canvas, LudoScene& s);

}  // namespace vd::layout
