#include "lobby/tournament_lobby.h"

#include <string>

namespace vd {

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
    }
}

// The lobby flow is not handled yet: each handler reads its argument and stops.
void TournamentLobby::OnGetDocumentsConnected(std::string_view data) { ReadArgs("GetDocuments", data); }
void TournamentLobby::OnAlreadyJoinedConnected(std::string_view data) { ReadArgs("AlreadyJoined", data); }
void TournamentLobby::OnNoOtherPlayerConnected(std::string_view data) { ReadArgs("NoOtherPlayer", data); }

}  // namespace vd
