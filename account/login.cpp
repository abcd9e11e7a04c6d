/*
 * Turns a phone number into a signed-in player. callRegister sends the request and raises the
 * waiting image, and the server's answer arrives in one of the On... handlers. VerifyUser either
 * shows the sign-in screen or fills the shared LudoValues record, the labels and the preferences,
 * then asks for the deposit. RegisterAvailable passes control to the code step instead. Each
 * handler gives up at once when ReadArgs yields nothing.
 */
#include "account/login.h"

#include <algorithm>

#include "core/format.h"
#include "core/ludo_values.h"
#include "core/outgoing_record.h"
#include "core/short_notice.h"

namespace vd {
namespace {

constexpr std::size_t kNumberLength = 10;

// Focuses `field` and takes the focus from every other field of the scene.
void FocusOnly(GameObject& object, const GameObject& field) {
    // Focus goes by the object's address, so exactly the given field gets it and every other input
    // is switched off in the same pass. Objects without an input are still walked through for
    // their children.
    if (InputField* input = object.Get<InputField>()) input->focused = &object == &field;
    for (const auto& child : object.children()) FocusOnly(*child, field);
}

// An object without a parent is its own root.
GameObject& SceneRoot(GameObject& object) {
    GameObject* root = &object;
    while (root->parent()) root = root->parent();
    return *root;
}

void EmitWithEmail(net::Socket& socket, std::string_view event, const std::string& email) {
    TestObject record;
    record.email = email;
    Emit(socket, event, record);
}

}  // namespace

// Closes the code step first, so its panel and typed digits do not linger behind the waiting
// image. The address is built from the number plus the configured suffix and kept in the player
// record, where CompleteRegister reads it and the number later.
void Login::callRegister() {
    otp_.CloseCodeStep();

    LudoValues& player = LudoValues::instance();
    const std::string& number = ctx_.scene.phoneNumber->text;
    player.email = number + ctx_.settings.account.mail_suffix;
    player.mobile = number;
    // Emptied so that a name from an earlier sign-in is not carried over to this number;
    // VerifyUser fills it again.
    player.name.clear();

    TestObject record;
    record.email = player.email;
    record.deviceID = ctx_.services().device.UniqueIdentifier();
    Emit(ctx_.socket, "UserRegister", record);

    ctx_.SetLoading(true);
}

void Login::ClickLoginSubmit() {
    // The length is counted in UTF-16 units; with any other length the press has no effect and
    // shows no message.
    if (Utf16Length(ctx_.scene.phoneNumber->text) == kNumberLength) callRegister();
}

void Login::otpLogin() {
    // The "mobile" preference is written when VerifyUser answers "yes", so it holds the number
    // that last signed in on this device.
    if (ctx_.prefs().GetString("mobile") == ctx_.scene.phoneNumber->text) callRegister();
    else otp_.newRegisterOTP();
}

void Login::ClickMobileChangeNumber() {
    ctx_.scene.otpPanel->SetActive(false);
    ctx_.scene.phoneNumber->text.clear();
    setLoginObj1Anim(false);
    // Without this the code drawn for the old number could still be submitted, because submitOTP
    // accepts one as long as the countdown runs.
    otp_.StopCountdown();
}

void Login::ClickLogOut() {
    LudoScene& s = ctx_.scene;
    // Only the "sign" flag changes; the "mobile" preference stays, so otpLogin still takes the
    // direct branch for the same number.
    ctx_.prefs().SetString("sign", "false");
    s.loginScreen->SetActive(true);
    s.settingPanel->SetActive(false);
    s.statusTxt->text.clear();
    s.registerPanel->SetActive(false);
    ctx_.actions.soundPlay(0);
}

void Login::ClickMobileValueChange() {
    GameObject& field = *ctx_.scene.phoneNumber.object;
    // The walk starts at the root because the other inputs may sit in any branch of the scene
    // tree.
    FocusOnly(SceneRoot(field), field);
    setLoginObj1Anim(true);
}

void Login::ClickBackLoginTouch() { setLoginObj1Anim(false); }

// Both animators take the same flag and have to be switched together, which is why callers go
// through here.
void Login::setLoginObj1Anim(bool chValue) {
    ctx_.scene.loginPanelAnim->SetBool("SetLogin", chValue);
    ctx_.scene.loginObj1->SetBool("SetObject1", chValue);
}

void Login::OnVerifyUserConnected(const net::JsonArgs& data) {
    auto args = ReadArgs("VerifyUser", data);
    if (!args) return;
    LudoScene& s = ctx_.scene;
    const std::string status = args->String("status");
    if (status == "no") {
        s.loginScreen->SetActive(true);
        ctx_.SetLoading(false);
        return;
    }
    // Any status other than "yes" or "no" changes nothing, and the waiting image stays as it is.
    if (status != "yes") return;
    s.loginScreen->SetActive(false);

    LudoValues& player = LudoValues::instance();
    player.name = args->String("name");
    player._id = args->String("id");
    ctx_.prefs().SetString("sign", "true");
    // Negative chips count as 0, so -5 is shown as 0; the cash value is taken as it arrives.
    player.points = std::max(0.0f, args->Float("chips"));
    player.cash = args->Float("cash");
    player.email = args->String("email");
    player.referCode = args->String("referral_code");
    player.accountNumber = args->String("account_number");
    player.ifscCode = args->String("ifsc_code");
    player.accName = args->String("account_holder_name");
    player.upiId = args->String("upi_id");
    player.payTm = args->String("paytm");
    player.mobile = args->String("mobile");
    player.played = args->Int("played");

    s.playerCashTxt->text = "₹" + FormatNumber(player.points);
    s.playerNameTxt->text = player.name;
    s.playerWCashTxt->text = FormatNumber(player.cash);
    ctx_.actions.referCommission();
    // The "username" preference holds the e-mail address, not the name. "mobile" is what otpLogin
    // compares with the typed number.
    ctx_.prefs().SetString("username", player.email);
    ctx_.prefs().SetString("mobile", player.mobile);

    // A new account stops here: its waiting image is hidden at once, and it asks for neither
    // notifications nor the roulette lobby.
    if (args->String("new_user") == "new") {
        ctx_.SetLoading(false);
        EmitWithEmail(ctx_.socket, "InsertDeposit", player.email);
        return;
    }
    // The deposit's answer hides the waiting image.
    EmitWithEmail(ctx_.socket, "GetDeposit", player.email);
    TestObject inbox;
    inbox.email = player.email;
    inbox.status = "you";
    Emit(ctx_.socket, "GetNotifications", inbox);
    // Set elsewhere in the shared player record; it makes a returning player land in the roulette
    // lobby instead of the mode choice.
    if (player.enterRouletteChe) {
        s.GameModeObj->SetActive(false);
        s.rouletteLobby->SetActive(true);
    }
}

void Login::OnUserConnected(const net::JsonArgs& data) {
    if (!ReadArgs("Server_Started", data)) return;
    // The tournament values of the player record are never assigned: "0" and an empty table.
    const LudoValues& player = LudoValues::instance();
    TestObject record;
    // The record carries its numbers as decimal text, hence the conversions.
    record.player_count = std::to_string(ctx_.state.player_count);
    record.room = std::to_string(ctx_.state.room);
    record.entry = std::to_string(player.entryFee);
    record.prize1 = std::to_string(player.firstprize);
    record.prize2 = std::to_string(player.secondprize);
    record.prize3 = std::to_string(player.thirdprize);
    record.table_id = player.table_id;
    Emit(ctx_.socket, "Room", record);
}

void Login::OnAlreadyRegisterdConnected(const net::JsonArgs& data) {
    if (!ReadArgs("AlreadyRegisterd", data)) return;
    ctx_.scene.statusRegisterTxt->text = "This email is already register.";
    ctx_.scene.alertPanel->SetActive(true);
}

void Login::OnRegisterAvailableConnected(const net::JsonArgs& data) {
    if (!ReadArgs("RegisterAvailable", data)) return;
    // The waiting image raised by the request has to go before the code step opens, since the
    // player must now type.
    ctx_.SetLoading(false);
    otp_.newRegisterOTP();
}

void Login::OnOneDeviceOnlyConnected(const net::JsonArgs& data) {
    if (!ReadArgs("OneDeviceOnly", data)) return;
    ShowShortNotice(ctx_, "One device one account only!");
    ctx_.SetLoading(false);
}

}  // namespace vd
