#pragma once
// The profile: the player's identity and balance, and the payout details that withdrawals use,
// changed on the server and applied when it confirms.

#include <string_view>

#include "core/ludo_context.h"

namespace vd {

class Profile {
public:
    explicit Profile(LudoContext& ctx) : ctx_(ctx) {}

    void OnProfileEditConnected(std::string_view data);

private:
    LudoContext& ctx_;
};

}  // namespace vd
