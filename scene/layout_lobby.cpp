// The tournament lobby: its bar, the category filters, the scrolling list with its row
// template, and the prize table; then the waits for a joined tournament, drawn above every
// menu panel.

#include <tuple>

#include "scene/layout_kit.h"
#include "scene/menu_art.h"

namespace vd::layout {

namespace {

// Centred at -65 and 700 high, the list runs from y = 285 down to -415 in the lobby. That leaves
// 10 pixels under the filter buttons, which end at 295, and 10 above the panel's bottom edge at
// -425. Change the position and the height together.
constexpr Vec2 kListAt{0, -65};
constexpr Vec2 kListSize{520, 700};
constexpr Vec2 kRowSize{500, 110};

// Lays out one row in three columns: amounts on the left (x from -240 to -110), name, timer and
// players in the middle (-100 to 100), buttons on the right (130 to 240). A wider text box in one
// column soon runs into the next.
void BuildRowTemplate(GameObject& lobby, LudoScene& s) {
    // The template sits at the first row's place in the list's own coordinates.
    const Vec2 firstRow{0, kListSize.y / 2 - kRowSize.y / 2};
    // The centre comes to 350 - 55 = 295, which is right for a parent centred like the list. Here
    // the parent is the lobby, whose centre is 65 higher, so the template would be out of place if
    // it were switched on where it stands.
    GameObject& row = RowCard(lobby, "scrollItemTemplate", firstRow, kRowSize, palette::kRow, false);
    // Each amount under a small caption of its own: what it costs, what it pays.
    Label(row, "entryCaption", {-175, 39}, {130, 22}, "Entry", type::kCaption, palette::kSoftText);
    Label(row, "EntryAmt", {-175, 15}, {130, 34}, "FREE", type::kHeading, palette::kGold);
    Label(row, "prizeCaption", {-175, -14}, {130, 22}, "Prize pool", type::kCaption, palette::kSoftText);
    Label(row, "WinAmt", {-175, -37}, {130, 28}, "", type::kBody);
    Label(row, "name", {0, 30}, {200, 36}, "", type::kBody);
    Label(row, "Timer", {0, -4}, {200, 30}, "00:00", type::kBody);
    Label(row, "usertxt", {0, -36}, {200, 28}, "", type::kCaption);
    // The lobby binds the row's buttons when it fills the row.
    for (const auto& [name, caption, y, height, color] :
         {std::tuple{"play", "Play", 22.0f, 44.0f, palette::kAction}, {"prize", "Prizes", -28.0f, 36.0f, palette::kQuiet}}) {
        // Put together by hand because ButtonBox needs the scene, which this function is not
        // given; no listener is attached here. "Play" covers y from 0 to 44 and "Prizes" from -46
        // to -10, which leaves 10 pixels between them.
        GameObject& b = Box(row, name, {185, y}, {110, height}, color);
        b.Add<Rounded>() = look::kButton;
        b.Add<Button>();
        // The height also picks the type size: 44 gives "Play" the body size, 36 gives "Prizes"
        // the caption size.
        Label(b, "Text", {0, 0}, {110, height}, caption, height > 40 ? type::kBody : type::kCaption);
    }
    s.scrollItemTemplate = &row;
}

void BuildFilters(Scene& scene, GameObject& lobby, LudoScene& s) {
    struct FilterButton {
        const char* name;  // the name the filter action reads
        const char* caption;
    };
    // The array's length is kLobbyFilters, so an entry too many does not compile, but one too few
    // leaves null pointers that the loop would turn into strings. Change the constant and the list
    // together.
    constexpr FilterButton kButtons[kLobbyFilters] = {
        {"All", "All"}, {"1v1", "1v1"}, {"1winner", "1 Win"}, {"2winner", "2 Win"}, {"3winner", "3 Win"}};
    for (int i = 0; i < kLobbyFilters; ++i) {
        // The centres run -216, -108, 0, 108, 216, with 8 pixels between buttons 100 wide. The
        // start value centres exactly five of them; another count needs another start.
        const Vec2 at{-216 + 108 * static_cast<float>(i), 320};
        // The filters share one operation and differ by object name, so renaming a button changes
        // what the operation reads.
        GameObject& b = ButtonBox(scene, lobby, kButtons[i].name, at, {100, 50}, palette::kTile, kButtons[i].caption,
                                  "clickFilterLobby");
        // Every mark starts hidden, so no filter looks chosen until other code switches one on.
        Box(b, "selected", {0, 0}, {100, 50}, palette::kText, false).Get<Image>()->sprite = TabMark({100, 50});
        s.lobbyFilterBtn[i] = &b;
    }
}

void BuildPrizeTable(Scene& scene, GameObject& menu, LudoScene& s) {
    // ModalCard stores the outer panel in s.priceDistriPanel, the object to switch on and off,
    // while the texts go on the card it returns. They start empty and are reached later through
    // the handles in s.
    GameObject& card = ModalCard(menu, "priceDistriPanel", s.priceDistriPanel, {440, 520});
    Label(card, "title", {0, 215}, {400, 40}, "Prize Distribution", type::kHeading, palette::kGold);
    s.prizePlayerTxt = Ref<Text>(Label(card, "prizePlayerTxt", {0, 160}, {400, 40}, "", type::kHeading));
    s.prizeEntryTxt = Ref<Text>(Label(card, "prizeEntryTxt", {0, 105}, {400, 36}, "", type::kBody));
    s.prizeFirstTxt = Ref<Text>(Label(card, "prizeFirstTxt", {0, 45}, {400, 36}, "", type::kBody));
    s.prizeSecondTxt = Ref<Text>(Label(card, "prizeSecondTxt", {0, -5}, {400, 36}, "", type::kBody));
    s.prizeThirdTxt = Ref<Text>(Label(card, "prizeThirdTxt", {0, -55}, {400, 36}, "", type::kBody));
    s.prizeFourTxt = Ref<Text>(Label(card, "prizeFourTxt", {0, -105}, {400, 36}, "", type::kBody));
    ButtonBox(scene, card, "prizeOkBtn", {0, -200}, {240, 60}, palette::kAction, "OK", "prizeDisOK");
}

}  // namespace

void BuildLobby(Scene& scene, GameObject& menu, LudoScene& s) {
    // Its top edge, -55 + 425 = 370, meets the lower edge of the menu's top bar, so the bar stays
    // visible over the lobby.
    s.LobbyPanel = &Box(menu, "LobbyPanel", {0, -55}, {540, 850}, palette::kMenu, false);
    GameObject& lobby = *s.LobbyPanel;
    ButtonBox(scene, lobby, "lobbyBackBtn", {-210, 385}, {100, 50}, palette::kQuiet, "Back", "ClickBackSelectPlayer");
    Label(lobby, "title", {0, 385}, {260, 50}, "Tournaments", type::kTitle, palette::kGold);
    ButtonBox(scene, lobby, "privateTablesBtn", {200, 385}, {120, 50}, palette::kQuiet, "Private",
              "ClickLobbyPrivateTables");
    BuildFilters(scene, lobby, s);

    GameObject& list = Node(lobby, "lobbyList", kListAt, kListSize);
    list.Add<ScrollRect>();
    // The content starts exactly as large as the list around it; rows belong under this node, not
    // under the list.
    s.scrollContent = &Node(list, "scrollContent", {0, 0}, kListSize);
    BuildRowTemplate(lobby, s);
    BuildPrizeTable(scene, menu, s);  // over the whole menu, top bar included

}

void BuildLobbyWaits(Scene& scene, GameObject& menu, LudoScene& s) {
    GameObject& stay = ModalCard(menu, "stayPanel", s.stayPanel, {460, 360});
    Label(stay, "title", {0, 120}, {420, 44}, "You have joined!", type::kTitle, palette::kGold);
    Label(stay, "Text", {0, 30}, {420, 100}, "Your tournament starts soon. Stay on this page to take your seat.", type::kBody);
    ButtonBox(scene, stay, "stayBackBtn", {0, -110}, {240, 60}, palette::kQuiet, "Leave", "StayOnThePage");
    // As a child of the waiting card it disappears with stayPanel, whatever its own state. Its top
    // edge at -175 overlaps the card's bottom edge at -180 by 5 pixels, so the two read as one
    // piece.
    s.stayAlertPanel = &Card(stay, "stayAlertPanel", {0, -250}, {460, 150}, palette::kAlert, false);
    Label(*s.stayAlertPanel, "Text", {0, 35}, {440, 70}, "Please stay here until your tournament starts", type::kBody);
    // The way out for a player who still wants to go: the seat is kept, the countdown still calls.
    ButtonBox(scene, *s.stayAlertPanel, "stayMenuBtn", {0, -35}, {300, 56}, palette::kQuiet, "Wait from the menu",
              "LeaveWaitToMenu");

    // This page and the countdown below have no button, so the player cannot close them; the code
    // that shows them must also hide them.
    GameObject& start = ModalCard(menu, "tournamentStartPage", s.tournamentStartPage, {460, 240});
    Label(start, "title", {0, 40}, {420, 50}, "Get ready!", type::kTitle, palette::kGold);
    Label(start, "Text", {0, -20}, {420, 50}, "Your tournament is about to start", type::kBody);
    s.startPageTimerTxt = Ref<Text>(Label(start, "startPageTimerTxt", {0, -75}, {420, 44}, "", type::kHeading, palette::kGold));

    GameObject& starting = ModalCard(menu, "startingGamePanel", s.startingGamePanel, {460, 420});
    Label(starting, "title", {0, 160}, {420, 44}, "Starting in", type::kHeading);
    s.startTimerTxt = Ref<Text>(Label(starting, "startTimerTxt", {0, 50}, {200, 140}, "", type::kDisplay, palette::kGold));
    Label(starting, "prizeCaption", {0, -80}, {420, 36}, "Prize pool", type::kBody);
    s.boardPrizePoolTxt = Ref<Text>(Label(starting, "boardPrizePoolTxt", {0, -135}, {420, 60}, "", type::kTitle, palette::kGold));
}

}  // namespace vd::layout
