// The game-mode screen under its top bar: the avatar, the name and the two balances, the bell
// and the settings, and one tile per way into a table.

#include "scene/layout_kit.h"

namespace vd::layout {

void BuildGameModes(Scene& scene, GameObject& menu, LudoScene& s) {
    s.GameModeObj = &Node(menu, "GameModeObj", {0, -55}, {540, 850});
    GameObject& modes = *s.GameModeObj;
    Label(modes, "title", {0, 320}, {500, 80}, "Vandoro Ludo", type::kDisplay, palette::kGold);
    struct Tile {
        const char* name;
        const char* caption;
        const char* op;
        float y;
    };
    constexpr Tile kTiles[] = {
        {"tournamentTile", "Online Tournaments", "OnlinePlayer", 190},
        {"quickPlayTile", "Quick Play", "callPlayFunc", 80},
        {"friendsTile", "Play with Friends", "ClickPlayWithFriends", -30},
        {"rouletteTile", "Roulette", "clickRoulettePlay", -140},
    };
    // The wallet's own tile comes below these.
    for (const Tile& tile : kTiles) {
        GameObject& o = ButtonBox(scene, modes, tile.name, {0, tile.y}, {420, 100}, palette::kTile, {}, tile.op);
        Label(o, "Text", {0, 0}, {420, 100}, tile.caption, type::kHeading);
    }

    // The top bar stays above the game modes, the lobby and the other menu panels.
    s.topPanel = &Box(menu, "topPanel", {0, 425}, {540, 110}, palette::kBar);
    GameObject& top = *s.topPanel;
    s.mainAvatarBtn =
        Ref<Image>(AvatarPicture(scene, top, "mainAvatarBtn", {-215, 0}, 84, palette::kBar, "ClickProfileBtn"));
    s.notifyButton = Ref<Image>(ButtonBox(scene, top, "notifyButton", {95, 0}, {60, 60}, palette::kGold, {}));
    ButtonBox(scene, top, "settingsBtn", {195, 0}, {110, 52}, palette::kQuiet, "Settings", "ClickSettings");
    // The player's name over the two balances: chips (the text has the currency sign) and winnings.
    s.playerNameTxt = Ref<Text>(Label(top, "playerNameTxt", {-60, 22}, {210, 36}, "", type::kBody));
    Label(top, "chipsLabel", {-135, -22}, {60, 30}, "Chips", type::kCaption, palette::kGold);
    s.playerCashTxt = Ref<Text>(Label(top, "playerCashTxt", {-75, -22}, {70, 30}, "", type::kCaption));
    // The winnings come as a bare number: the sign is the art's.
    Label(top, "winningsLabel", {-20, -22}, {50, 30}, "Won", type::kCaption, palette::kGold);
    s.playerWCashTxt =
        Ref<Text>(RupeeAmount(top, "playerWCashTxt", {38, -22}, {48, 30}, "", type::kCaption, palette::kText));
}

}  // namespace vd::layout
