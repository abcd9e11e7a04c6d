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
#include "engine/style.h"

namespace vd::layout {

inline constexpr Vec2 kCanvas{540, 960};

// The one palette, the type scale and the shapes' frames (engine/style.h), shared with the
// desktop's own screens.
namespace palette = style::palette;
namespace type = style::type;
namespace look = style::frame;

// "field[i]", the name of element i of a field array.
std::string Indexed(std::string_view field, int i);

// An empty object.
GameObject& Node(GameObject& parent, std::string name, Vec2 position, Vec2 size, bool active = true);

// A filled rectangle.
GameObject& Box(GameObject& parent, std::string name, Vec2 position, Vec2 size, Color color, bool active = true);

// A panel's card: a filled rectangle with rounded corners and a shadow.
GameObject& Card(GameObject& parent, std::string name, Vec2 position, Vec2 size, Color color, bool active = true);

// A text of the type scale; it wraps at its box's width, centred.
GameObject& Label(GameObject& parent, std::string name, Vec2 position, Vec2 size, std::string text,
                  type::Size textSize = type::kBody, Color color = palette::kText);

// A number written bare after a "₹" that the art draws: the sign ends where the number's box
// begins, and the number starts at that edge, so the two read as one amount at any length.
// Returns the number's text.
GameObject& RupeeAmount(GameObject& parent, std::string name, Vec2 position, Vec2 size, std::string text,
                        type::Size textSize, Color color);

// A button whose tap runs operation `op` (none when empty); its caption is a child "Text".
GameObject& ButtonBox(Scene& scene, GameObject& parent, std::string name, Vec2 position, Vec2 size, Color color,
                      std::string caption, std::string op = {});

// An input field that shows `hint` while it is empty.
GameObject& Field(GameObject& parent, std::string name, Vec2 position, Vec2 size, std::size_t characterLimit,
                  bool digitsOnly, std::string hint = {});

// A switch: the track's colour when off, its child "Checkmark" shown and its colour while on (the
// window draws it as a pill with a sliding knob).
Ref<Toggle> Switch(GameObject& parent, std::string name, Vec2 position);

// A panel over the whole canvas, `panel`, that keeps taps from the screens under it: a shade
// with a card of `cardSize` in the middle. Returns the card.
GameObject& ModalCard(GameObject& parent, std::string name, GameObject*& panel, Vec2 cardSize,
                      Color cardColor = palette::kPanel);

// The picture of a player who has stored no avatar.
SpriteRef DefaultAvatar();

// A square avatar picture: the default avatar until one is stored, shown round in a gold frame
// (the match's avatar frame) on `background`. A button when `op` is given.
GameObject& AvatarPicture(Scene& scene, GameObject& parent, std::string name, Vec2 position, float side,
                          Color background, std::string op = {});

// A list's row as a card of its own.
GameObject& RowCard(GameObject& parent, std::string name, Vec2 position, Vec2 size, Color color, bool active = true);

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
void BuildRecentMatches(Scene& scene, GameObject& canvas, LudoScene& s);

}  // namespace vd::layout
