#pragma once
// account/: who the player is. Sign-in by mobile number, the one-time password step and the
// registration of a new number, the one-device rule and log-out (login, otp_step,
// sms_request); the legacy registration form (legacy_register); the profile with its payout
// details (profile); the avatar kept on the device (avatar). The server alone decides whether
// a number is signed in; the client never stores a password, a one-time password or a payout
// detail on the device.

#include <string_view>

#include "account/otp_step.h"
#include "core/ludo_context.h"

namespace vd {

class Login {
public:
    Login(LudoContext& ctx, OtpStep& otp) : ctx_(ctx), otp_(otp) {}

    // The sign-in request: the number in `phoneNumber` with the device's identifier.
    void callRegister();
    // Submit control of the sign-in screen: only a ten-digit number is sent.
    void ClickLoginSubmit();
    // The stored number signs in at once; any other goes through the code step first.
    void otpLogin();
    void ClickMobileChangeNumber();
    void ClickLogOut();

    // The sign-in screen's slide.
    void ClickMobileValueChange();
    void ClickBackLoginTouch();
    void setLoginObj1Anim(bool chValue);

    void OnVerifyUserConnected(const net::JsonArgs& data);
    void OnUserConnected(const net::JsonArgs& data);  // "Server_Started"
    void OnAlreadyRegisterdConnected(const net::JsonArgs& data);
    void OnRegisterAvailableConnected(const net::JsonArgs& data);
    void OnOneDeviceOnlyConnected(const net::JsonArgs& data);

private:
    LudoContext& ctx_;
    OtpStep& otp_;
};

}  // namespace vd
