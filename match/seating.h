#pragma once
// Seating and the start of the match: the room handshake, the local seat and the board's turn,
// players arriving at the table, the start of each turn and the match clock.

#include <array>
#include <string_view>

#include "core/ludo_context.h"

namespace vd {

class Seating {
public:
    explicit Seating(LudoContext& ctx) : ctx_(ctx) {}

    void OnRoomConnected(std::string_view data);
    void OnYouConnected(std::string_view data);
    void OnPlayerJoinConnected(std::string_view data);
    void OnStartPlayConnected(std::string_view data);
    void OnStartPlay2Connected(std::string_view data);
    void OntTimerConnected(std::string_view data);

private:
    LudoContext& ctx_;

    // Saved token sets, one slot per token.
    using TokenSet = std::array<GameObject*, 4>;
    TokenSet player111{}, player222{}, player333{}, player444{};

    // Scene positions by seat, saved when the local seat becomes known.
    using SeatPositions = std::array<Vec2, kSeats>;
    SeatPositions avatarPlayerVec2{}, diceBtnVec2{}, boardAnimObjVec2{}, PlayerNameAvatarTxtVec2{},
        scoreTxt2Vec2{}, skipText2Vec2{};
};

}  // namespace vd
