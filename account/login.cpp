#include "account/login.h"

#include "core/format.h"
#include "core/ludo_values.h"
#include "core/test_object.h"

namespace vd {

void Login::callRegister() {
    LudoScene& s = ctx_.scene;
    s.otpPanel->SetActive(false);
    s.otpField->text.clear();
    otpPauseCode.clear();

    LudoValues& player = LudoValues::instance();
    const std::string& number = s.phoneNumber->text;
    player.email = number + ctx_.settings.account.mail_suffix;
    player.mobile = number;
    player.name.clear();

    TestObject record;
    record.email = player.email;
    record.deviceID = ctx_.services().device.UniqueIdentifier();
    Emit(ctx_.socket, "UserRegister", record);

    ctx_.SetLoading(true);
}

void Login::ClickLoginSubmit() {
    if (Utf16Length(ctx_.scene.phoneNumber->text) == 10) callRegister();
}

void Login::OtpCountdown() {}

void Login::OnApplicationFocus(bool focused) {
    InputField& field = *ctx_.scene.otpField;
    if (!focused) {
        otpPauseCode = field.text;
        return;
    }
    // Some platforms empty the field while the app is away; put the digits back, but only
    // into the code step the player left.
    if (field.text.empty() && !otpPauseCode.empty() && ctx_.scene.otpPanel->activeInHierarchy())
        field.text = otpPauseCode;
}

// The rest of the sign-in flow is not handled yet: each handler reads its argument and stops.
void Login::OnVerifyUserConnected(std::string_view data) { ReadArgs("VerifyUser", data); }
void Login::OnUserConnected(std::string_view data) { ReadArgs("Server_Started", data); }
void Login::OnAlreadyRegisterdConnected(std::string_view data) { ReadArgs("AlreadyRegisterd", data); }
void Login::OnRegisterAvailableConnected(std::string_view data) { ReadArgs("RegisterAvailable", data); }
void Login::OnOneDeviceOnlyConnected(std::string_view data) { ReadArgs("OneDeviceOnly", data); }

}  // namespace vd
