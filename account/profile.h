#pragma once
// The profile: the player's identity and balance, and the payout details that withdrawals use.
// A detail is changed on the server: the client sends the new value and applies what the
// server answers, so until the answer the label and the player record keep the old value.

#include <string>
#include <string_view>

#include "account/avatar.h"
#include "core/ludo_context.h"

namespace vd {

class Profile {
public:
    Profile(LudoContext& ctx, const Avatar& avatar) : ctx_(ctx), avatar_(avatar) {}

    void ClickProfileBtn();
    void ClickProfileBtnCancel();
    void profileEdit();  // by the pressed edit button's tag
    void profileEditSubmit();
    void profileEditBack();

    void OnProfileEditConnected(const net::JsonArgs& data);

private:
    LudoContext& ctx_;
    const Avatar& avatar_;
    std::string profileEditStr;  // the tag being edited
};

}  // namespace vd
