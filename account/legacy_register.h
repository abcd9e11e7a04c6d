#pragma once
// The older registration form with name, username, e-mail, mobile number and password, and
// the alert that tells a player the e-mail is taken. The form checks its fields in a fixed
// order and names the first one that fails; a valid form goes to the server as "UserRegister".

#include "core/ludo_context.h"

namespace vd {

class LegacyRegister {
public:
    explicit LegacyRegister(LudoContext& ctx) : ctx_(ctx) {}

    void ClickRegisterSubmit();
    void ClickRegisterCancel();
    void OkAlreadyRegister();

private:
    LudoContext& ctx_;
};

}  // namespace vd
