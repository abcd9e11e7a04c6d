#pragma once
// The controller's own life: the start-up steps that belong to no other area, the connect
// handler that decides what the player sees once the link is up, the turn bar and the waiting
// image of the per-frame update, the settings panel with the sound switch, the update button,
// the server's "Settings" and "ApkVersion", and what is sent when the app quits.

#include <string>
#include <string_view>

#include "core/ludo_context.h"

namespace vd {

class Lifecycle {
public:
    explicit Lifecycle(LudoContext& ctx) : ctx_(ctx) {}

    // Start-up steps, in the order the controller runs them.
    void ShowWaitingImage();   // 1
    void KeepScreenOn();       // 4
    void FillLegacyLogin();    // 5
    void HideSeatObjects();    // 7
    void ApplyStoredMute();    // 9
    void ResetAvatarClick();   // 12, and the one explicit save of the preferences

    // Runs on every "connect": the first one and after each reconnection.
    void ShowSignInFirst();
    void OnConnect();

    // Per-frame steps 2 and 4.
    void TurnBar();
    void TurnWaitingImage();

    void OnApplicationQuit();

    // Operations bound to controls, and the ones other areas call.
    void soundPlay(int bValue);
    void ClickSettings();
    void ClickSettingsBack();
    void ClickSoundSideSettings();
    void ClickUpdate();
    void barChange(float healthValue);
    void closesocket();

    // Server events.
    void OnSettingsConnected(const net::JsonArgs& data);
    void OnApkVersionConnected(const net::JsonArgs& data);

    float loadingCount() const { return loadingCount_; }

private:
    LudoContext& ctx_;
    float loadingCount_ = 0;     // angle of the turning part of the waiting image, degrees
    std::string prefsUsername_;  // the stored "username" as start-up read it
};

}  // namespace vd
