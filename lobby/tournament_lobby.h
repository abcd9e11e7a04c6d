#pragma once
// lobby/: the game-mode menu's ways into a table. The tournament list the server keeps
// refreshed, its filters, prize tables, joining and the start countdown, quick play and the
// roulette entry (tournament_lobby), and private rooms for friends (private_rooms). The list
// arrives one row per event into fixed slots; a slot number from the server is checked
// against the 15 slots before use.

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

    void OnGetDocumentsConnected(std::string_view data);
    void OnAlreadyJoinedConnected(std::string_view data);
    void OnNoOtherPlayerConnected(std::string_view data);

private:
    LudoContext& ctx_;
    std::string lobbyFilterStr = "All";
};

}  // namespace vd
