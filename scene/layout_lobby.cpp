// The tournament lobby: its bar, the category filters, the scrolling list with its row
// template, and the prize table; then the waits for a joined tournament, drawn above every
// menu panel.

#include "scene/layout_kit.h"

namespace vd::layout {

namespace {

constexpr Vec2 kListAt{0, -65};
constexpr Vec2 kListSize{520, 700};
constexpr Vec2 kRowSize{500, 110};

// A panel over the whole canvas that keeps taps from the screens under it, with a card.
GameObject& Overlay(GameObject& parent, std::string name, Vec2 card, Color cardColor = palette::kPanel) {
    GameObject& shade = Box(parent, std::move(name), {0, 0}, kCanvas, palette::kShade, false);
    Card(shade, "card", {0, 0}, card, cardColor);
    return shade;
}

void BuildRowTemplate(GameObject& lobby, LudoScene& s) {
    // The template sits at the first row's place in the list's own coordinates.
    const Vec2 firstRow{0, kListSize.y / 2 - kRowSize.y / 2};
    GameObject& row = Box(lobby, "scrollItemTemplate", firstRow, kRowSize, palette::kRow, false);
    Label(row, "EntryAmt", {-175, 22}, {130, 40}, "FREE", 26, palette::kGold);
    Label(row, "WinAmt", {-175, -22}, {130, 36}, "", 20);
    Label(row, "name", {0, 30}, {200, 36}, "", 24);
    Label(row, "Timer", {0, -4}, {200, 30}, "00:00", 22);
    Label(row, "usertxt", {0, -36}, {200, 28}, "", 18);
    GameObject& play = Box(row, "play", {185, 22}, {110, 44}, palette::kAction);
    play.Add<Button>();
    Label(play, "Text", {0, 0}, {110, 44}, "Play", 22);
    GameObject& prize = Box(row, "prize", {185, -28}, {110, 36}, palette::kQuiet);
    prize.Add<Button>();
    Label(prize, "Text", {0, 0}, {110, 36}, "Prizes", 18);
    s.scrollItemTemplate = &row;
}

void BuildFilters(Scene& scene, GameObject& lobby, LudoScene& s) {
    struct FilterButton {
        const char* name;  // the name the filter action reads
        const char* caption;
    };
    constexpr FilterButton kButtons[kLobbyFilters] = {
        {"All", "All"}, {"1v1", "1v1"}, {"1winner", "1 Win"}, {"2winner", "2 Win"}, {"3winner", "3 Win"}};
    for (int i = 0; i < kLobbyFilters; ++i) {
        const Vec2 at{-216 + 108 * static_cast<float>(i), 320};
        GameObject& b = ButtonBox(scene, lobby, kButtons[i].name, at, {100, 50}, palette::kTile, kButtons[i].caption,
                                  "clickFilterLobby");
        Box(b, "selected", {0, -21}, {84, 6}, palette::kGold, false);
        s.lobbyFilterBtn[i] = &b;
    }
}

void BuildPrizeTable(Scene& scene, GameObject& menu, LudoScene& s) {
    s.priceDistriPanel = &Overlay(menu, "priceDistriPanel", {440, 520});
    GameObject& card = *s.priceDistriPanel->Find("card");
    Label(card, "title", {0, 215}, {400, 40}, "Prize Distribution", 26, palette::kGold);
    s.prizePlayerTxt = Ref<Text>(Label(card, "prizePlayerTxt", {0, 160}, {400, 40}, "", 28));
    s.prizeEntryTxt = Ref<Text>(Label(card, "prizeEntryTxt", {0, 105}, {400, 36}, "", 22));
    s.prizeFirstTxt = Ref<Text>(Label(card, "prizeFirstTxt", {0, 45}, {400, 36}, "", 24));
    s.prizeSecondTxt = Ref<Text>(Label(card, "prizeSecondTxt", {0, -5}, {400, 36}, "", 24));
    s.prizeThirdTxt = Ref<Text>(Label(card, "prizeThirdTxt", {0, -55}, {400, 36}, "", 24));
    s.prizeFourTxt = Ref<Text>(Label(card, "prizeFourTxt", {0, -105}, {400, 36}, "", 24));
    ButtonBox(scene, card, "prizeOkBtn", {0, -200}, {240, 60}, palette::kAction, "OK", "prizeDisOK");
}

}  // namespace

void BuildLobby(Scene& scene, GameObject& menu, LudoScene& s) {
    s.LobbyPanel = &Box(menu, "LobbyPanel", {0, -55}, {540, 850}, palette::kMenu, false);
    GameObject& lobby = *s.LobbyPanel;
    ButtonBox(scene, lobby, "lobbyBackBtn", {-210, 385}, {100, 50}, palette::kQuiet, "Back", "ClickBackSelectPlayer");
    Label(lobby, "title", {0, 385}, {260, 50}, "Tournaments", 32, palette::kGold);
    ButtonBox(scene, lobby, "privateTablesBtn", {200, 385}, {120, 50}, palette::kQuiet, "Private",
              "ClickLobbyPrivateTables");
    BuildFilters(scene, lobby, s);

    GameObject& list = Node(lobby, "lobbyList", kListAt, kListSize);
    list.Add<ScrollRect>();
    s.scrollContent = &Node(list, "scrollContent", {0, 0}, kListSize);
    BuildRowTemplate(lobby, s);
    BuildPrizeTable(scene, menu, s);  // over the whole menu, top bar included

}

void BuildLobbyWaits(Scene& scene, GameObject& menu, LudoScene& s) {
    s.stayPanel = &Overlay(menu, "stayPanel", {460, 360});
    GameObject& stay = *s.stayPanel->Find("card");
    Label(stay, "title", {0, 120}, {420, 44}, "You have joined!", 32, palette::kGold);
    Label(stay, "Text", {0, 30}, {420, 100}, "Your tournament starts soon. Stay on this page to take your seat.", 22);
    ButtonBox(scene, stay, "stayBackBtn", {0, -110}, {240, 60}, palette::kQuiet, "Leave", "StayOnThePage");
    s.stayAlertPanel = &Box(stay, "stayAlertPanel", {0, -230}, {460, 80}, palette::kAlert, false);
    Label(*s.stayAlertPanel, "Text", {0, 0}, {440, 70}, "Please stay here until your tournament starts", 20);

    s.tournamentStartPage = &Overlay(menu, "tournamentStartPage", {460, 240});
    GameObject& start = *s.tournamentStartPage->Find("card");
    Label(start, "title", {0, 40}, {420, 50}, "Get ready!", 36, palette::kGold);
    Label(start, "Text", {0, -30}, {420, 60}, "Your tournament is about to start", 24);

    s.startingGamePanel = &Overlay(menu, "startingGamePanel", {460, 420});
    GameObject& starting = *s.startingGamePanel->Find("card");
    Label(starting, "title", {0, 160}, {420, 44}, "Starting in", 30);
    s.startTimerTxt = Ref<Text>(Label(starting, "startTimerTxt", {0, 50}, {200, 140}, "", 110, palette::kGold));
    Label(starting, "prizeCaption", {0, -80}, {420, 36}, "Prize pool", 22);
    s.boardPrizePoolTxt = Ref<Text>(Label(starting, "boardPrizePoolTxt", {0, -135}, {420, 60}, "", 40, palette::kGold));
}

}  // namespace vd::layout
