#pragma once
// The code step for a number the server does not know, and the registration that follows it.
// The client draws a six-digit code from the secure random source, sends it by SMS through the
// gateway and checks what the player types against it; the server hears of the code only once
// the gateway has taken it ("SendSMS"). The code is never stored and never logged.
//
// The SMS request runs in the background while the frame loop goes on: the code step stays
// open with its countdown, and a request that fails or takes longer than its time limit ends
// without a report. A newer code (a resend, another number) supersedes the report of an older
// request that is still on its way.

#include <memory>
#include <string>

#include "core/ludo_context.h"
#include "engine/device.h"
#include "engine/sequence.h"

namespace vd {

class OtpStep {
public:
    explicit OtpStep(LudoContext& ctx) : ctx_(ctx) {}
    ~OtpStep();
    OtpStep(const OtpStep&) = delete;
    OtpStep& operator=(const OtpStep&) = delete;

    // Opens the code step for the number in `phoneNumber`: a fresh code, sent by SMS.
    void newRegisterOTP();
    void sendSMS();
    void clickResend();
    void submitOTP();
    // Ends the countdown; the code can no longer be submitted.
    void StopCountdown();

    // Registration: the name is checked, then the new account is asked for.
    void submitPhoneNumber();
    void CompleteRegister();

    // The sign-in request leaves the code step: it hides the panel and forgets the typed code.
    void CloseCodeStep();

    // Per-frame step 5: the resend countdown.
    void OtpCountdown();
    // Keeps the code being typed across a focus change.
    void OnApplicationFocus(bool focused);

    bool resendTimerChe() const { return resendTimerChe_; }
    float resendCode() const { return resendCode_; }

private:
    void StartCountdown();
    void DrawCode();
    Sequence AwaitGateway(std::shared_ptr<HttpRequest> request, std::string number, int code);

    LudoContext& ctx_;
    bool resendTimerChe_ = false;
    float resendCode_ = 0;    // seconds since the code was sent
    int shownCountdown_ = -1; // the number in `resendTxt`, so the text is written once a second
    std::string otpPauseCode; // the code field's text when the app lost the focus
};

}  // namespace vd
