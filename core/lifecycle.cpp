#include "core/lifecycle.h"

#include <cmath>
#include <iterator>

#include "core/ludo_values.h"
#include "core/outgoing_record.h"
#include "core/short_notice.h"

namespace vd {
namespace {

// soundPlay's numbers, in order.
constexpr AudioSource LudoScene::*kEffects[] = {
    &LudoScene::buttonSound, &LudoScene::bubbleSound, &LudoScene::winSound,
    &LudoScene::diceSound,   &LudoScene::cutSound,
};

constexpr float kBarRate = 20;    // bar_value per second: full (200) ten seconds after a reset
constexpr float kSpinRate = 300;  // degrees per second, clockwise

}  // namespace

void Lifecycle::ShowWaitingImage() { ctx_.SetLoading(true); }

void Lifecycle::KeepScreenOn() { ctx_.services().screen.SetNeverSleep(true); }

void Lifecycle::FillLegacyLogin() {
    prefsUsername_ = ctx_.prefs().GetString("username");
    ctx_.scene.loginUsernameField->text = prefsUsername_;
    ctx_.scene.loginPasswordField->text.clear();
}

void Lifecycle::HideSeatObjects() {
    LudoScene& s = ctx_.scene;
    for (int seat = 0; seat < kSeats; ++seat) {
        s.heroRotateCircle[seat]->SetActive(false);
        s.avatarPlayer[seat].SetActive(false);
        if (seat != 0) s.boardAnimObj[seat]->SetActive(false);  // seat 0 keeps its scene state
        s.diceBtn[seat]->SetActive(false);
    }
}

void Lifecycle::ApplyStoredMute() {
    // Set as a tap would, so the switch's look follows; the store this triggers writes back
    // the value just read.
    ctx_.scene.muteAllToggle->Set(ctx_.prefs().GetInt("MuteAll") == 1);
}

void Lifecycle::ResetAvatarClick() {
    ctx_.prefs().SetString("AvatarClick", "non");
    ctx_.prefs().Save();
}

// A player not signed in sees the sign-in screen from the first frame, not the home screen
// until the link comes up.
void Lifecycle::ShowSignInFirst() {
    if (ctx_.prefs().GetString("sign") != "true") ctx_.scene.loginScreen->SetActive(true);
}

void Lifecycle::OnConnect() {
    ctx_.state.previousTime = ctx_.time().Now();
    // While the internet check is failing, its recovery rejoins instead of a new sign-in.
    if (!ctx_.state.ConnectChe) return;

    Preferences& prefs = ctx_.prefs();
    if (prefs.GetString("sign") != "true") {
        ctx_.scene.loginScreen->SetActive(true);
        ctx_.SetLoading(false);
    } else if (std::string username = prefs.GetString("username"); !username.empty()) {
        // The stored name is the account key, number and mail suffix; the sign-in appends the
        // suffix to the number again, so the field gets the number alone.
        const std::string& suffix = ctx_.settings.account.mail_suffix;
        if (!suffix.empty() && username.size() > suffix.size() && username.ends_with(suffix))
            username.resize(username.size() - suffix.size());
        ctx_.scene.phoneNumber->text = std::move(username);
        ctx_.actions.callRegister();  // the waiting image stays until the reply
    } else {
        ctx_.SetLoading(false);
    }

    if (ctx_.state.backLoadingChe) {
        ctx_.scene.GameModeObj->SetActive(true);
        ctx_.state.backLoadingChe = false;
        ctx_.SetLoading(false);
    }
}

void Lifecycle::TurnBar() {
    ctx_.state.bar_value += kBarRate * static_cast<float>(ctx_.time().deltaTime);
    barChange(ctx_.state.bar_value);
}

void Lifecycle::TurnWaitingImage() {
    if (!ctx_.state.loadingChe) return;
    ctx_.scene.loadingImg2->SetRotation(loadingCount_);
    // Kept within one turn so that a long wait never costs the angle its precision.
    loadingCount_ = std::fmod(loadingCount_ - kSpinRate * static_cast<float>(ctx_.time().deltaTime), 360.0f);
}

void Lifecycle::OnApplicationQuit() {
    Emit(ctx_.socket, "RemoveUser", TestObject{});
    Emit(ctx_.socket, "CheckInternet", TestObject{});
    ctx_.socket.Close();
}

void Lifecycle::soundPlay(int bValue) {
    if (ctx_.prefs().GetInt("MuteAll") != 0) return;
    if (bValue < 0 || bValue >= static_cast<int>(std::size(kEffects))) return;
    (ctx_.scene.*kEffects[bValue]).Play();
}

void Lifecycle::ClickSettings() {
    ctx_.scene.settingPanel->SetActive(true);
    soundPlay(0);
}

void Lifecycle::ClickSettingsBack() {
    ctx_.scene.settingPanel->SetActive(false);
    soundPlay(0);
}

void Lifecycle::ClickSoundSideSettings() {
    ctx_.prefs().SetInt("MuteAll", ctx_.scene.muteAllToggle->isOn() ? 1 : 0);
}

// An Android package is no update for this program: there is nothing to install, and it says so.
void Lifecycle::ClickUpdate() {
    const std::string& address = ctx_.settings.addresses.apk_url;
    if (address.empty() || address.ends_with(".apk")) return ShowShortNotice(ctx_, "You have the newest version");
    OpenAddress(ctx_, address);
}

void Lifecycle::barChange(float healthValue) {
    ctx_.scene._bar->fillAmount = healthValue / 100 * 180 / 360;
}

void Lifecycle::closesocket() { ctx_.socket.Close(); }

void Lifecycle::OnSettingsConnected(const net::JsonArgs& data) {
    auto args = ReadArgs("Settings", data);
    if (!args) return;
    LudoValues& player = LudoValues::instance();
    player.commission = args->Int("commission");
    player.upgrade_url = args->String("upgrade_url");
}

void Lifecycle::OnApkVersionConnected(const net::JsonArgs& data) { ReadArgs("ApkVersion", data); }

}  // namespace vd
