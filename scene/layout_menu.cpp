// The game-mode screen under its top bar.

#include "scene/layout_kit.h"

namespace vd::layout {

void BuildGameModes(Scene& scene, GameObject& menu, LudoScene& s) {
    s.topPanel = &Box(menu, "topPanel", {0, 425}, {540, 110}, palette::kBar);
    GameObject& top = *s.topPanel;
    s.mainAvatarBtn = Ref<Image>(
        ButtonBox(scene, top, "mainAvatarBtn", {-215, 0}, {84, 84}, palette::kAvatar, {}, "ClickProfileBtn"));
    s.notifyButton = Ref<Image>(ButtonBox(scene, top, "notifyButton", {95, 0}, {60, 60}, palette::kGold, {}));
    ButtonBox(scene, top, "settingsBtn", {195, 0}, {110, 52}, palette::kQuiet, "Settings", "ClickSettings");
    // The player's name over the two balances: chips (with the currency sign) and winnings.
    s.playerNameTxt = Ref<Text>(Label(top, "playerNameTxt", {-60, 22}, {210, 36}, "", 24));
    Label(top, "chipsLabel", {-135, -22}, {60, 30}, "Chips", 16, palette::kGold);
    s.playerCashTxt = Ref<Text>(Label(top, "playerCashTxt", {-75, -22}, {70, 30}, "", 20));
    Label(top, "winningsLabel", {-10, -22}, {50, 30}, "Won", 16, palette::kGold);
    s.playerWCashTxt = Ref<Text>(Label(top, "playerWCashTxt", {35, -22}, {50, 30}, "", 20));

    s.GameModeObj = &Node(menu, "GameModeObj", {0, -55}, {540, 850});
    GameObject& modes = *s.GameModeObj;
    Label(modes, "title", {0, 300}, {500, 80}, "Vandoro Ludo", 48, palette::kGold);
    struct Tile {
        const char* name;
        const char* caption;
        float y;
    };
    constexpr Tile kTiles[] = {
        {"tournamentTile", "Online Tournaments", 120},
        {"friendsTile", "Play with Friends", -20},
        {"rouletteTile", "Roulette", -160},
    };
    for (const Tile& tile : kTiles) {
        GameObject& o = Box(modes, tile.name, {0, tile.y}, {420, 110}, palette::kTile);
        Label(o, "Text", {0, 0}, {420, 110}, tile.caption, 30);
    }
}

}  // namespace vd::layout
