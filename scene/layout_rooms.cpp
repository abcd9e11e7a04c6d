// Play with friends: the private-room panel with its join and create tabs and their forms;
// and the copy and close buttons of the room-number notice the creator sees once seated.

#include "scene/layout_kit.h"
#include "scene/menu_art.h"

namespace vd::layout {

namespace {

constexpr Vec2 kTabSize{210, 64};
constexpr Vec2 kSeatButtonSize{190, 64};

// A tab or choice button showing `look`, its image white so the look shows its own colours.
Ref<Image> LookButton(Scene& scene, GameObject& parent, std::string name, Vec2 at, Vec2 size, std::string caption,
                      std::string op, const SpriteRef& look) {
    Ref<Image> b(ButtonBox(scene, parent, std::move(name), at, size, palette::kText, std::move(caption), std::move(op)));
    b->sprite = look;
    return b;
}

Ref<InputField> DigitsField(GameObject& parent, std::string name, Vec2 at, std::size_t limit, std::string hint) {
    return Ref<InputField>(Field(parent, std::move(name), at, {320, 64}, limit, true, std::move(hint)));
}

}  // namespace

void BuildRooms(Scene& scene, GameObject& menu, LudoScene& s) {
    // The looks of a chosen tab (sprite 2, friend2Sprite) and of the other one.
    s.friendsBtnSprite1 = TabLook(kTabSize, false);
    s.friendsBtnSprite2 = TabLook(kTabSize, true);
    s.friend2Sprite = TabLook(kSeatButtonSize, true);
    s.friend4Sprite = TabLook(kSeatButtonSize, false);

    s.privateTablePanel = &Box(menu, "privateTablePanel", {0, -55}, {540, 850}, palette::kMenu, false);
    GameObject& panel = *s.privateTablePanel;
    ButtonBox(scene, panel, "friendsBackBtn", {-210, 385}, {100, 50}, palette::kQuiet, "Back", "ClickPlayWithFriendBack");
    Label(panel, "title", {40, 385}, {340, 50}, "Play with Friends", type::kTitle, palette::kGold);

    // The panel opens on the join tab; the create tab sets two seats when it is opened.
    s.friendsJoinBtn = LookButton(scene, panel, "friendsJoinBtn", {-110, 290}, kTabSize, "Join Room", "FriendsJoinBtn",
                                  s.friendsBtnSprite2);
    s.friendsCreateBtn = LookButton(scene, panel, "friendsCreateBtn", {110, 290}, kTabSize, "Create Room",
                                    "FriendsCreateBtn", s.friendsBtnSprite1);

    s.friendsJoinPanel = &Card(panel, "friendsJoinPanel", {0, -20}, {480, 520}, palette::kPanel);
    GameObject& join = *s.friendsJoinPanel;
    Label(join, "caption", {0, 180}, {440, 40}, "Room number from your friend", type::kBody);
    s.friendsRoomIdField = DigitsField(join, "friendsRoomIdField", {0, 100}, 5, "Room number");
    ButtonBox(scene, join, "joinRoomBtn", {0, -10}, {260, 64}, palette::kAction, "Join", "ClickJoinRoom");

    s.friendsCreatePanel = &Card(panel, "friendsCreatePanel", {0, -20}, {480, 520}, palette::kPanel, false);
    GameObject& create = *s.friendsCreatePanel;
    Label(create, "seatsCaption", {0, 200}, {440, 40}, "Players", type::kBody);
    s.friends2Btn = LookButton(scene, create, "friends2Btn", {-105, 130}, kSeatButtonSize, "2 Players", "FriendsSelectPlayer2",
                               s.friend2Sprite);
    s.friends4Btn = LookButton(scene, create, "friends4Btn", {105, 130}, kSeatButtonSize, "4 Players", "FriendsSelectPlayer4",
                               s.friend4Sprite);
    Label(create, "entryCaption", {0, 40}, {440, 40}, "Entry amount", type::kBody);
    s.friendsEntryAmountField = DigitsField(create, "friendsEntryAmountField", {0, -30}, 6, "Entry amount");
    ButtonBox(scene, create, "createRoomBtn", {0, -150}, {260, 64}, palette::kAction, "Create", "ClickCreateTable");
    // Under both forms: a refused create comes back to its form with the message too.
    s.roomNotAvailableTxt = Ref<Text>(Label(panel, "roomNotAvailableTxt", {0, -330}, {440, 40}, "", type::kBody, palette::kGold));
}

void BuildRoomNotice(Scene& scene, GameObject& canvas, LudoScene& s) {
    // The match lays out the notice over the board; copying and closing it are the rooms'.
    GameObject& notice = *s.playNotificationPanel;
    notice.SetSize({notice.size().x, notice.size().y + 90});
    const float y = -notice.size().y / 2 + 28;
    ButtonBox(scene, notice, "copyRoomIdBtn", {-90, y}, {160, 48}, palette::kAction, "Copy", "friendsCopyRoomID");
    ButtonBox(scene, notice, "playNotificationBackBtn", {90, y}, {160, 48}, palette::kQuiet, "Close",
              "playNotificationBack");
}

}  // namespace vd::layout
