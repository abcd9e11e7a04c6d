#pragma once
// lobby/: the game-mode menu's ways into a table. The tournament list the server keeps
// refreshed, its filters, prize tables, joining and the start countdown (tournament_lobby),
// quick play's search (quick_play), the roulette lobby and its chip entries (roulette_lobby),
// and private rooms for friends (private_rooms).
//
// Rules of the lobby:
//   - The list arrives one row per "GetDocuments" event into 15 fixed slots, made once at
//     start-up; a row refills the texts, the colour and the two buttons' listeners of its
//     slot in place, so refreshing four times a second grows nothing. A slot number from the
//     server is checked against the 15 slots before use.
//   - Each closing message starts one quarter-second wait and then asks again, while the
//     lobby's refresh flag stays set; a wait in progress swallows a second start.
//   - The server decides every join: the client only checks the row's state and the balance
//     before it asks, and shows the server's refusals for two seconds. A refusal ends the wait
//     it answers, and every wait has a way back to the menu.

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "core/ludo_context.h"

namespace vd {

class TournamentLobby {
public:
    static constexpr float kRowSpacing = 8;  // between the list's rows, scene units

    explicit TournamentLobby(LudoContext& ctx) : ctx_(ctx) {}

    // Start-up step 8: the 15 hidden slots, copies of the row template inside the list.
    void CreateRows();

    // Controls of the game-mode menu and the lobby.
    void OnlinePlayer();
    void ClickNormalTables();
    void ClickBackSelectPlayer();
    void clickFilterLobby();  // reads the pressed button's name
    void prizeDisOK();
    void StayOnThePage();
    void LeaveWaitToMenu();
    void LeaveStaleCountdown();

    void OnGetDocumentsConnected(const net::JsonArgs& data) { callGetDocuments(data); }
    void OnAlreadyJoinedConnected(const net::JsonArgs& data);
    void OnNoOtherPlayerConnected(const net::JsonArgs& data);
    // The local server's refusal of a join that came after entries closed for the row's start.
    void OnEntriesClosedConnected(const net::JsonArgs& data);

    // One tournament row, one "starting" countdown step or the closing message.
    void callGetDocuments(const net::JsonArgs& data);
    // The join attempt behind a slot's "play" button.
    void buttonCallBack(const std::string& tId, const std::string& rStr, const std::string& chJoined2,
                        int EntryAmt);
    // Fills and shows the prize table from one tournament row.
    void buttonPrizePool(std::string_view jStr);

    bool lobbyScreenChe() const { return lobbyScreenChe_; }
    const std::string& lobbyFilterStr() const { return lobbyFilterStr_; }

private:
    // A slot's children, found once when the slot is made.
    struct Slot {
        Text* EntryAmt = nullptr;
        Text* WinAmt = nullptr;
        Text* name = nullptr;
        Text* Timer = nullptr;
        Text* usertxt = nullptr;
        Button* play = nullptr;
        Button* prize = nullptr;
    };
    // What the slot's buttons act on: the latest row that filled it.
    struct Binding {
        std::string tournamentID;
        std::string running;
        std::string chJoined2;
        int entry = 0;
        std::string message;  // the row's whole JSON text, for the prize table
    };

    void EndWaits();
    void FillSlot(int slot, const net::JsonArgs& row);
    void DriveCountdown(const net::JsonArgs& row);
    void HideSlotsFrom(int first);
    void ShowFilter();
    void StartRefresh();
    Sequence reconnectTournamentsFunc();

    LudoContext& ctx_;
    std::string lobbyFilterStr_ = "All";
    bool lobbyScreenChe_ = false;  // the refresh cycle is on
    // Progress of the refresh wait, 0 to 1; empty while no wait is in progress.
    std::optional<double> reconnectTimeLimit_;
    double lastStartingRowAt_ = 0;  // real time of the latest "starting" row
    std::array<Slot, kLobbySlots> slots_{};
    std::array<Binding, kLobbySlots> bindings_;
};

}  // namespace vd
