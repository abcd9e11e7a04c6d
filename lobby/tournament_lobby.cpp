#include "lobby/tournament_lobby.h"

#include <algorithm>
#include <string>

#include "core/format.h"
#include "core/short_notice.h"
#include "core/ludo_values.h"
#include "core/outgoing_record.h"
#include "engine/log.h"
#include "engine/scroll.h"

namespace vd {
namespace {

constexpr Color kOpen{0, 1, 0, 1};
constexpr Color kClosed{1, 0, 0, 1};
constexpr double kRefreshRate = 4;  // the refresh wait per second: a quarter second

// The filter buttons by object name, and the category each selects.
struct Filter {
    std::string_view button;
    std::string_view category;
};
constexpr Filter kFilters[kLobbyFilters] = {
    {"All", "All"}, {"1v1", "1v1 Battle"}, {"1winner", "1 Winners"}, {"2winner", "2 Winners"}, {"3winner", "3 Winners"},
};

// A panel shown for two seconds, counted as the short notice counts them; showing it again
// restarts the two seconds.
void ShowForTwoSeconds(const LudoContext& ctx, GameObject& panel) {
    panel.SetActive(true);
    ctx.sequencer.StopAll(&panel);
    ctx.sequencer.Start(&panel, alreadyJoinedPanelFunc(panel, ctx.time()));
}

template <class C>
C* ChildComponent(GameObject& row, std::string_view child) {
    GameObject* o = row.Find(child);
    return o ? o->Get<C>() : nullptr;
}

}  // namespace

void TournamentLobby::CreateRows() {
    LudoScene& s = ctx_.scene;
    const GameObject& rowTemplate = *s.scrollItemTemplate;
    const float pitch = rowTemplate.size().y + kRowSpacing;
    for (int slot = 0; slot < kLobbySlots; ++slot) {
        // A copy keeps the template's local layout inside the list, one row under the other.
        GameObject& row = GameObject::Instantiate(rowTemplate, *s.scrollContent, false);
        row.SetName("lobbyTableObj[" + std::to_string(slot) + "]");
        row.SetLocalPosition(rowTemplate.localPosition() - Vec2{0, pitch * static_cast<float>(slot)});
        row.SetActive(false);
        s.lobbyTableObj[slot] = &row;
        slots_[slot] = Slot{ChildComponent<Text>(row, "EntryAmt"), ChildComponent<Text>(row, "WinAmt"),
                            ChildComponent<Text>(row, "name"),     ChildComponent<Text>(row, "Timer"),
                            ChildComponent<Text>(row, "usertxt"),  ChildComponent<Button>(row, "play"),
                            ChildComponent<Button>(row, "prize")};
    }
    const Slot& first = slots_[0];
    if (!first.EntryAmt || !first.WinAmt || !first.name || !first.Timer || !first.usertxt || !first.play || !first.prize)
        log::Error("lobby: the row template lacks one of its seven children; tournament rows will not show");
    ShowFilter();
}

void TournamentLobby::OnlinePlayer() {
    LudoScene& s = ctx_.scene;
    s.GameModeObj->SetActive(false);
    s.LobbyPanel->SetActive(true);
    s.GameOverPanel->SetActive(false);
    ClickNormalTables();
    ctx_.actions.soundPlay(0);
    LudoValues::instance().enterRouletteChe = false;
}

void TournamentLobby::ClickNormalTables() {
    Emit(ctx_.socket, "GetDocuments", TestObject{});
    ctx_.SetLoading(true);
    lobbyScreenChe_ = true;
}

void TournamentLobby::ClickBackSelectPlayer() {
    LudoScene& s = ctx_.scene;
    s.GameModeObj->SetActive(true);
    s.topPanel->SetActive(true);
    s.LobbyPanel->SetActive(false);
    ctx_.actions.soundPlay(0);
    // The refresh goes on behind the menu: reopening the lobby shows a list already current.
}

void TournamentLobby::clickFilterLobby() {
    const std::string_view pressed = ctx_.events.selectedName();
    for (const Filter& f : kFilters)
        if (f.button == pressed) lobbyFilterStr_ = f.category;
    ShowFilter();
    HideSlotsFrom(0);
    if (GameObject* list = ctx_.scene.scrollContent->parent()) ScrollToTop(*list);  // a new list starts at its top
    Emit(ctx_.socket, "GetDocuments", TestObject{});
}

void TournamentLobby::prizeDisOK() { ctx_.scene.priceDistriPanel->SetActive(false); }

void TournamentLobby::StayOnThePage() { ShowForTwoSeconds(ctx_, *ctx_.scene.stayAlertPanel); }

// The way out of every wait for a tournament: the join stands, and its countdown still takes
// the player to the table from wherever they are, since the lobby's refresh goes on.
void TournamentLobby::LeaveWaitToMenu() {
    EndWaits();
    ClickBackSelectPlayer();
}

// A countdown in progress holds the player; one the server stopped sending lets them go.
void TournamentLobby::LeaveStaleCountdown() {
    constexpr double kQuietSeconds = 3;  // the server sends a "starting" row every second
    if (ctx_.time().realtimeSinceStartup - lastStartingRowAt_ >= kQuietSeconds) LeaveWaitToMenu();
}

// A refusal or a start that seated nobody ends the waits for it; the lobby stays as it was.
void TournamentLobby::EndWaits() {
    LudoScene& s = ctx_.scene;
    for (GameObject* panel : {s.stayPanel, s.stayAlertPanel, s.tournamentStartPage, s.startingGamePanel})
        panel->SetActive(false);
    if (!s.MenuScreenObj->activeSelf()) {  // the countdown's end had closed the menu
        s.MenuScreenObj->SetActive(true);
        s.GameModeObj->SetActive(!s.LobbyPanel->activeSelf());
    }
    s.topPanel->SetActive(true);
}

// The server's refusals carry nothing the notice needs; an argument that is no object fails
// the event as for every handler.
void TournamentLobby::OnAlreadyJoinedConnected(const net::JsonArgs& data) {
    if (!ReadArgs("AlreadyJoined", data)) return;
    EndWaits();
    ShowShortNotice(ctx_, "Already you joined!  Only one tournament allowed at a time.");
}

void TournamentLobby::OnEntriesClosedConnected(const net::JsonArgs& data) {
    if (!ReadArgs("EntriesClosed", data)) return;
    EndWaits();
    ShowShortNotice(ctx_, "Entries for this start have closed: join the next one");
}

void TournamentLobby::OnNoOtherPlayerConnected(const net::JsonArgs& data) {
    if (!ReadArgs("NoOtherPlayer", data)) return;
    EndWaits();
    ShowShortNotice(ctx_, "No Opponent Players");
}

void TournamentLobby::callGetDocuments(const net::JsonArgs& data) {
    auto args = ReadArgs("GetDocuments", data);
    if (!args) return;
    const net::JsonArgs& row = *args;
    const int slot = row.Int("tCount");
    const std::string status = row.String("status");
    const std::string running = row.String("running");

    if (status == "yes" && running != "starting") FillSlot(slot, row);
    else if (running == "starting") DriveCountdown(row);

    if (status == "complete") {
        HideSlotsFrom(slot);
        // A shorter list than before must not leave the list scrolled past its last row.
        if (GameObject* list = ctx_.scene.scrollContent->parent()) ScrollBy(*list, 0);
        StartRefresh();
        ctx_.SetLoading(false);
    }
}

void TournamentLobby::FillSlot(int slot, const net::JsonArgs& row) {
    const std::string name = row.String("name");
    // Under a category filter, a row of another category leaves its slot as it was.
    if (lobbyFilterStr_ != "All" && name != lobbyFilterStr_) return;
    if (slot < 0 || slot >= kLobbySlots) {
        log::Warn("GetDocuments: a tournament row for slot " + std::to_string(slot) + " is outside the list, ignored");
        return;
    }
    const Slot& texts = slots_[slot];
    if (!texts.EntryAmt || !texts.WinAmt || !texts.name || !texts.Timer || !texts.usertxt || !texts.play || !texts.prize)
        return;
    ctx_.scene.lobbyTableObj[slot]->SetActive(true);

    const std::string running = row.String("running");
    if (running == "reconnect") texts.EntryAmt->text = "Close";
    else if (row.String("chJoined") == "yes") texts.EntryAmt->text = "Joined";
    else if (row.Double("entry") != 0) texts.EntryAmt->text = "₹" + row.String("entry");
    else texts.EntryAmt->text = "FREE";
    texts.WinAmt->text = "₹" + row.String("pricePool");
    texts.name->text = name;
    if (running == "reconnect") {
        texts.Timer->text = "00:00";
        texts.Timer->color = kClosed;
    } else {
        texts.Timer->text = row.String("cMinutes");
        texts.Timer->color = kOpen;
    }
    texts.usertxt->text = row.String(row.String("bot") == "Yes" ? "totalPlayers" : "realTotalPlayers") + " Joined";

    // The buttons act on the slot's latest row: rebinding replaces their one listener, and the
    // listener reads what the row left in the slot's binding.
    Binding& binding = bindings_[slot];
    binding.tournamentID = row.String("tournamentID");
    binding.running = running;
    binding.chJoined2 = row.String("chJoined2");
    binding.entry = row.Int("entry");
    binding.message.clear();  // its capacity serves the next refresh
    row.AppendText(binding.message);
    texts.play->RemoveAllListeners();
    texts.play->AddListener([this, slot] {
        const Binding& b = bindings_[slot];
        buttonCallBack(b.tournamentID, b.running, b.chJoined2, b.entry);
    });
    texts.prize->RemoveAllListeners();
    texts.prize->AddListener([this, slot] { buttonPrizePool(bindings_[slot].message); });
}

void TournamentLobby::DriveCountdown(const net::JsonArgs& row) {
    LudoScene& s = ctx_.scene;
    lastStartingRowAt_ = ctx_.time().realtimeSinceStartup;
    const int left = row.Int("cMinutes2");
    if (left > 8) {
        s.tournamentStartPage->SetActive(true);
        // The page covers the lobby: it carries the countdown the row showed.
        if (s.startPageTimerTxt.component) s.startPageTimerTxt->text = "Starts in " + row.String("cMinutes");
        return;
    }
    s.boardPrizePoolTxt->text = "₹" + row.String("pricePool");
    s.tournamentStartPage->SetActive(false);
    s.startTimerTxt->text = std::to_string(left);
    s.startingGamePanel->SetActive(true);
    s.topPanel->SetActive(false);
    if (left > 1) return;
    // The match is about to begin; its seating events take over from here.
    lobbyScreenChe_ = false;
    for (GameObject* panel : {s.LobbyPanel, s.MenuScreenObj, s.searchPanel, s.startingGamePanel, s.stayPanel})
        panel->SetActive(false);
}

void TournamentLobby::HideSlotsFrom(int first) {
    for (int slot = std::max(first, 0); slot < kLobbySlots; ++slot) ctx_.scene.lobbyTableObj[slot]->SetActive(false);
}

void TournamentLobby::ShowFilter() {
    // The selected category's button carries a mark.
    for (int i = 0; i < kLobbyFilters; ++i)
        if (GameObject* button = ctx_.scene.lobbyFilterBtn[i])
            if (GameObject* mark = button->Find("selected")) mark->SetActive(kFilters[i].category == lobbyFilterStr_);
}

void TournamentLobby::StartRefresh() {
    if (reconnectTimeLimit_ || !lobbyScreenChe_) return;
    ctx_.sequencer.Start(this, reconnectTournamentsFunc());
}

Sequence TournamentLobby::reconnectTournamentsFunc() {
    reconnectTimeLimit_ = 0.0;
    double counter = 0;
    while (counter < 1) {
        co_await NextFrame{};
        counter += kRefreshRate * ctx_.time().deltaTime;
        reconnectTimeLimit_ = counter;
    }
    reconnectTimeLimit_.reset();
    Emit(ctx_.socket, "GetDocuments", TestObject{});
}

void TournamentLobby::buttonCallBack(const std::string& tId, const std::string& rStr, const std::string& chJoined2,
                                     int EntryAmt) {
    if (rStr != "running" || chJoined2 != "no") return;
    LudoScene& s = ctx_.scene;
    const LudoValues& player = LudoValues::instance();
    if (static_cast<double>(player.points) < static_cast<double>(EntryAmt)) {
        s.inAppPanel->SetActive(true);
        s.topPanel->SetActive(false);
        s.LobbyPanel->SetActive(false);
        return;
    }
    TestObject record;
    record.tournamentID = tId;
    record.email = player.email;
    record.name = player.name;
    record.points = FormatNumber(player.points);
    record.played = std::to_string(player.played);
    record.avatarStr = ctx_.prefs().GetString("AvatarTex");
    Emit(ctx_.socket, "AddUserTournaments", record);
    // Up until the joined tournament's countdown closes the lobby.
    s.stayPanel->SetActive(true);
}

void TournamentLobby::buttonPrizePool(std::string_view jStr) {
    const auto args = net::JsonArgs::Parse(jStr);  // the row's text, kept when it filled the slot
    if (!args) return;
    LudoScene& s = ctx_.scene;
    s.priceDistriPanel->SetActive(true);
    s.prizePlayerTxt->text = args->String("name");
    s.prizeEntryTxt->text = "Entry Fee ₹" + args->String("entry");
    s.prizeFirstTxt->text = "Rank 1   ₹" + args->String("firstprize");
    s.prizeSecondTxt->text = "Rank 2   ₹" + args->String("secondprize");
    s.prizeThirdTxt->text = "Rank 3   ₹" + args->String("thirdprize");
    s.prizeFourTxt->text = "Rank 4   ₹0";
    if (args->Int("players") == 2) {
        s.prizeThirdTxt->text.clear();
        s.prizeFourTxt->text.clear();
    }
}

}  // namespace vd
