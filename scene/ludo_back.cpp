// The phone's back button in the Ludo scene: each panel it closes, with the operation of that
// panel's own back or close control. The open panel drawn on top wins, so the order here does
// not matter. The menu and the sign-in screen take the press and stay (nothing closes the home
// screen by accident); a joined player's waits lead back to the menu, the countdown only once the
// server has stopped sending it; the board opens the leave-the-table question, as its back control does.
// These are the scene's panels, and each also eases in when it opens and out when it closes.

#include "scene/ludo_layout.h"

namespace vd {

void ListBackButtonPanels(const LudoScene& s, BackButton& back) {
    const struct {
        GameObject* LudoScene::*panel;
        const char* operation;  // "": the press is taken and nothing happens
    } rows[] = {
        {&LudoScene::gameBoard, "ClickBackInGame"},
        {&LudoScene::backPanel, "ClickInGameClose"},
        {&LudoScene::GameOverPanel, "ClickBackMenu"},
        {&LudoScene::searchPanel, "CancelSearch"},  // under the menus unless searching
        {&LudoScene::playNotificationPanel, "playNotificationBack"},
        {&LudoScene::MenuScreenObj, ""},
        {&LudoScene::LobbyPanel, "ClickBackSelectPlayer"},
        {&LudoScene::priceDistriPanel, "prizeDisOK"},
        {&LudoScene::stayPanel, "StayOnThePage"},  // joined: the player is asked to stay
        {&LudoScene::stayAlertPanel, "LeaveWaitToMenu"},  // asked and pressed again: the menu
        {&LudoScene::tournamentStartPage, "LeaveStaleCountdown"},  // held while the countdown runs
        {&LudoScene::startingGamePanel, "LeaveStaleCountdown"},
        {&LudoScene::rouletteLobby, "clickRoulettePlayBack"},
        {&LudoScene::rouletteHowtoPay, "HowToPlayRouletteBack"},
        {&LudoScene::privateTablePanel, "ClickPlayWithFriendBack"},
        {&LudoScene::profilePanel, "ClickProfileBtnCancel"},
        {&LudoScene::profileEditPanel, "profileEditBack"},
        {&LudoScene::profileAvatarPanel, "profileAvatarBack"},
        {&LudoScene::cameraScreenPanel, "profileCameraOpenBack"},
        {&LudoScene::editPhotoPanel, "profileEditPhotoBack"},
        {&LudoScene::walletPanel, "ClickWalletBtnCancel"},
        {&LudoScene::inAppPanel, "ClickBackInApp"},
        {&LudoScene::withdrawPanel, "ClickWithDrawBack"},
        {&LudoScene::TransactionHistoryPanel, "clickTransactionHistoryBack"},
        {&LudoScene::settingPanel, "ClickSettingsBack"},
        {&LudoScene::notifyPanel, "ClickNotifyBack"},
        {&LudoScene::notifyViewPanel, "notifyViewBtnBack"},
        {&LudoScene::referEarnPanel, "ClickReferEarnBack"},
        {&LudoScene::aboutUsPanel, "aboutUsBack"},
        {&LudoScene::loginScreen, "ClickBackLoginTouch"},
        {&LudoScene::otpPanel, "ClickMobileChangeNumber"},
        {&LudoScene::registerPanel, "ClickRegisterCancel"},
        {&LudoScene::alertPanel, "OkAlreadyRegister"},
        {&LudoScene::addressNotice, "CloseAddressNotice"},
    };
    for (const auto& row : rows)
        if (GameObject* panel = s.*row.panel) {
            back.Add(*panel, row.operation);
            panel->Add<PanelEase>();
        }
    // The device's picture picker and crop screen, laid over the scene while the avatar is
    // chosen: the press is their Cancel, and the panel under them stays.
    back.AddScreen("galleryPicker", "galleryCancel");
    back.AddScreen("cropScreen", "cropCancel");
}

}  // namespace vd
