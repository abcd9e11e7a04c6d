#pragma once
// account/: who the player is. Sign-in by mobile number, the one-time password step and the
// registration of a new number, the one-device rule and log-out (login); the profile with its
// payout details (profile); the avatar kept on the device (avatar). The server alone decides
// whether a number is signed in; the client never stores a password, a one-time password or
// a payout detail on the device.

#include <string>
#include <string_view>

#include "core/ludo_context.h"

namespace vd {

class Login {
public:
    explicit Login(LudoContext& ctx) : ctx_(ctx) {}

    // The sign-in request: the number in `phoneNumber` with the device's identifier.
    void callRegister();
    // Submit control of the sign-in screen: only a ten-digit number is sent.
    void ClickLoginSubmit();

    // Per-frame step 5: the resend countdown of the code step.
    void OtpCountdown();
    // Keeps the code being typed across a focus change.
    void OnApplicationFocus(bool focused);

    void OnVerifyUserConnected(std::string_view data);
    void OnUserConnected(std::string_view data);  // "Server_Started"
    void OnAlreadyRegisterdConnected(std::string_view data);
    void OnRegisterAvailableConnected(std::string_view data);
    void OnOneDeviceOnlyConnected(std::string_view data);

private:
    LudoContext& ctx_;
    std::string otpPauseCode;  // the code field's text when the app lost the focus
};

}  // namespace vd
