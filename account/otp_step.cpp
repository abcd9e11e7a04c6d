/*
 * Draws a one-time code, has it sent by SMS and lets the player on to the registration once the
 * typed digits match. StartCountdown, DrawCode and sendSMS run in that order for a first code and
 * for a resend. AwaitGateway then waits in the background and reports the code to the server,
 * while OtpCountdown advances the timer every frame. The timer's flag is shared state: it drives
 * the resend text and also decides whether submitOTP accepts anything.
 */
#include "account/otp_step.h"

#include <charconv>

#include "account/sms_request.h"
#include "core/format.h"
#include "core/ludo_values.h"
#include "core/outgoing_record.h"
#include "engine/log.h"

namespace vd {
namespace {

// Also the lifetime of a code, since submitOTP refuses once the countdown has ended.
constexpr float kResendAfterSeconds = 60;
// The code is drawn from [100100, 999999): always six digits.
constexpr int kCodeMin = 100100;
// The end is exclusive, so the highest code is 999998.
constexpr int kCodeEnd = 999999;
constexpr std::size_t kCodeLength = 6;
constexpr std::size_t kShortestName = 5;

}  // namespace

// A waiting AwaitGateway still uses this object's context, so it must be stopped before the object
// goes.
OtpStep::~OtpStep() { ctx_.sequencer.StopAll(this); }

void OtpStep::newRegisterOTP() {
    LudoScene& s = ctx_.scene;
    s.otpPanel->SetActive(true);
    s.otpField->text.clear();
    // Cleared along with the field; otherwise a return to the app could put digits typed for an
    // earlier code into the new step.
    otpPauseCode.clear();
    s.enterOTPSentTxt->text = "Enter OTP sent to " + s.phoneNumber->text;
    StartCountdown();
    DrawCode();
    sendSMS();
}

void OtpStep::StartCountdown() {
    resendCode_ = 0;
    resendTimerChe_ = true;
    // No remaining time is ever -1, so the first frame is sure to write the text.
    shownCountdown_ = -1;
    ctx_.scene.verifyBtn->SetActive(true);
    ctx_.scene.resendBtn->SetActive(false);
}

void OtpStep::DrawCode() { LudoValues::instance().otpCode = ctx_.services().secureRandom.Range(kCodeMin, kCodeEnd); }

void OtpStep::clickResend() {
    StartCountdown();
    // Must come before sendSMS, which reads the code from the player record. From here on the
    // previous code no longer matches.
    DrawCode();
    sendSMS();
}

void OtpStep::sendSMS() {
    // Only the latest code is ever reported to the server.
    ctx_.sequencer.StopAll(this);
    const std::string& url = ctx_.settings.addresses.sms_send_url;
    if (url.empty()) {
        log::Warn("sms: no gateway address (sms_send_url) is configured; the code was not sent");
        return;
    }
    // Number and code are copied now, so the report names what was really sent even if the field
    // or the record changes during the wait.
    const std::string number = ctx_.scene.phoneNumber->text;
    const int code = LudoValues::instance().otpCode;
    auto request = ctx_.services().http.PostForm(
        url, SmsRequestForm(ctx_.settings.account.sms_api_key, number, code), kSmsTimeoutSeconds);
    ctx_.sequencer.Start(this, AwaitGateway(std::move(request), number, code));
}

// The arguments are taken by value because the coroutine outlives the call that starts it;
// references to the caller's locals would dangle after the first wait.
Sequence OtpStep::AwaitGateway(std::shared_ptr<HttpRequest> request, std::string number, int code) {
    if (!request) {
        log::Warn("sms: the request could not be made; the code was not reported");
        co_return;
    }
    // The raw pointer is enough for the condition, as `request` lives in the coroutine and keeps
    // the object alive throughout the wait.
    const HttpRequest* pending = request.get();
    co_await WaitUntil{[pending] { return pending->done(); }};

    const HttpResult& answer = request->result();
    if (answer.networkError) {
        log::Warn("sms: the gateway could not be reached (" + answer.error + "); the code was not reported");
        co_return;
    }
    log::Info("sms: the gateway answered " + std::to_string(answer.status) + ": " +
              LoggableAnswer(answer.body, code, ctx_.settings.account.sms_api_key));
    // Any 2xx status counts as taken; everything else ends without a "SendSMS" report.
    if (answer.status < 200 || answer.status > 299) {
        log::Warn("sms: the gateway refused the message; the code was not reported");
        co_return;
    }
    TestObject record;
    record.mobile = std::move(number);
    record.otp = std::to_string(code);
    Emit(ctx_.socket, "SendSMS", record);
}

void OtpStep::OtpCountdown() {
    if (!resendTimerChe_) return;
    resendCode_ += static_cast<float>(ctx_.time().deltaTime);
    LudoScene& s = ctx_.scene;
    // Time is up: the verify button gives way to the resend button, and the cleared flag makes
    // later frames return at the top.
    if (resendCode_ >= kResendAfterSeconds) {
        resendTimerChe_ = false;
        resendCode_ = 0;
        s.verifyBtn->SetActive(false);
        s.resendBtn->SetActive(true);
        s.resendTxt->text.clear();
        return;
    }
    // Truncated toward zero: 59 right after sending, 0 in the last second.
    const int left = static_cast<int>(kResendAfterSeconds - resendCode_);
    // Most frames fall within the same second: with 12.3 and then 12.4 seconds gone, both give 47
    // and the text is left alone.
    if (left == shownCountdown_) return;
    shownCountdown_ = left;
    // Room for any 32-bit int with its sign (11 characters). to_chars writes no terminator, so the
    // text is appended up to `end`.
    char digits[12];
    const auto end = std::to_chars(digits, digits + sizeof digits, left).ptr;
    std::string& text = s.resendTxt->text;
    text.assign("Resend code in ");
    text.append(digits, end);
}

void OtpStep::submitOTP() {
    // The code is good only while its countdown runs: after 60 seconds, or once the number is
    // changed, only a new code opens the registration.
    if (!resendTimerChe_) return;
    const std::string& typed = ctx_.scene.otpField->text;
    // The code is compared as text, so a sign or a space among the digits makes it fail. A wrong
    // code leaves the panel open and the countdown running, and the player can try again.
    if (Utf16Length(typed) != kCodeLength || typed != std::to_string(LudoValues::instance().otpCode)) return;
    ctx_.scene.registerReferPanel->SetActive(true);
    ctx_.scene.otpPanel->SetActive(false);
}

// Leaves the buttons and the resend text as they are; StartCountdown sets them up again for the
// next code.
void OtpStep::StopCountdown() {
    resendTimerChe_ = false;
    resendCode_ = 0;
}

void OtpStep::submitPhoneNumber() {
    // Counted in UTF-16 units: "Anna" with 4 is refused, "Maria" with 5 passes.
    if (Utf16Length(ctx_.scene.regNameField2->text) < kShortestName) {
        ctx_.scene.regNameTxt->text = "Name is too short";
        return;
    }
    CompleteRegister();
}

void OtpStep::CompleteRegister() {
    LudoScene& s = ctx_.scene;
    const LudoValues& player = LudoValues::instance();
    TestObject record;
    record.name = s.regNameField2->text;
    record.email = player.email;
    record.mobile = player.mobile;
    record.refer = s.referField->text;
    record.deviceID = ctx_.services().device.UniqueIdentifier();
    Emit(ctx_.socket, "RegisterAvailable", record);
    ctx_.SetLoading(true);
    s.registerReferPanel->SetActive(false);
    s.otpPanel->SetActive(false);
}

// Touches only the panel and the digits; the countdown and a request still on its way go on.
void OtpStep::CloseCodeStep() {
    ctx_.scene.otpPanel->SetActive(false);
    ctx_.scene.otpField->text.clear();
    otpPauseCode.clear();
}

void OtpStep::OnApplicationFocus(bool focused) {
    InputField& field = *ctx_.scene.otpField;
    if (!focused) {
        // An empty field is remembered too, and in that case nothing is put back on return.
        otpPauseCode = field.text;
        return;
    }
    // Some platforms empty the field while the app is away; put the digits back, but only
    // into the code step the player left.
    if (field.text.empty() && !otpPauseCode.empty() && ctx_.scene.otpPanel->activeInHierarchy())
        field.text = otpPauseCode;
}

}  // namespace vd
