// The operations the Ludo scene's controls run, by the names the controls and the automation
// use, each bound to the area that owns it. One block per area, in the order of the areas.

#include "scene/ludo_manager.h"

namespace vd {

// Called once from the constructor, after the layout is built, so a control can't find its
// operation while the tree is still being made. An entry takes no argument and returns nothing: a
// method that needs typed text or a choice has to read it from the scene or the state. Renaming a
// method is caught by the compiler, but renaming an operation isn't, and the controls that use the
// old name have to change with it.
void LudoManager::RegisterOperations() {
    // Has to be a reference, since entries added to a copy would never reach the scene's controls.
    OperationRegistry& ops = operations();

    // Lifecycle: settings panel, sound switch, update, link.
    ops.Add("ClickSettings", [this] { lifecycle.ClickSettings(); });
    ops.Add("ClickSettingsBack", [this] { lifecycle.ClickSettingsBack(); });
    ops.Add("ClickSoundSideSettings", [this] { lifecycle.ClickSoundSideSettings(); });
    ops.Add("ClickUpdate", [this] { lifecycle.ClickUpdate(); });
    // Runs the lifecycle area's own closing step; connectivity, which runs the internet and lapse
    // checks, isn't called from here.
    ops.Add("closesocket", [this] { lifecycle.closesocket(); });

    // Sign-in.
    ops.Add("ClickLoginSubmit", [this] { login.ClickLoginSubmit(); });
    ops.Add("otpLogin", [this] { login.otpLogin(); });
    ops.Add("ClickMobileValueChange", [this] { login.ClickMobileValueChange(); });
    ops.Add("ClickBackLoginTouch", [this] { login.ClickBackLoginTouch(); });
    ops.Add("ClickMobileChangeNumber", [this] { login.ClickMobileChangeNumber(); });
    ops.Add("ClickLogOut", [this] { login.ClickLogOut(); });
    // The login area is handed this otpStep in the constructor, so a change to these methods can
    // affect sign-in as well.
    ops.Add("submitOTP", [this] { otpStep.submitOTP(); });
    ops.Add("clickResend", [this] { otpStep.clickResend(); });
    ops.Add("submitPhoneNumber", [this] { otpStep.submitPhoneNumber(); });
    ops.Add("CompleteRegister", [this] { otpStep.CompleteRegister(); });
    // Registration has two entries: this form in legacyRegister and CompleteRegister in otpStep.
    // They are separate components, so a change to one isn't carried over to the other.
    ops.Add("ClickRegisterSubmit", [this] { legacyRegister.ClickRegisterSubmit(); });
    ops.Add("ClickRegisterCancel", [this] { legacyRegister.ClickRegisterCancel(); });
    ops.Add("OkAlreadyRegister", [this] { legacyRegister.OkAlreadyRegister(); });

    // Tournament lobby, quick play and the roulette lobby.
    ops.Add("OnlinePlayer", [this] { lobby.OnlinePlayer(); });
    ops.Add("ClickNormalTables", [this] { lobby.ClickNormalTables(); });
    ops.Add("ClickBackSelectPlayer", [this] { lobby.ClickBackSelectPlayer(); });
    ops.Add("clickFilterLobby", [this] { lobby.clickFilterLobby(); });
    ops.Add("prizeDisOK", [this] { lobby.prizeDisOK(); });
    ops.Add("StayOnThePage", [this] { lobby.StayOnThePage(); });
    ops.Add("LeaveWaitToMenu", [this] { lobby.LeaveWaitToMenu(); });
    ops.Add("LeaveStaleCountdown", [this] { lobby.LeaveStaleCountdown(); });
    ops.Add("callPlayFunc", [this] { quickPlay.callPlayFunc(); });
    ops.Add("CancelSearch", [this] { quickPlay.CancelSearch(); });
    ops.Add("clickRoulettePlay", [this] { roulette.clickRoulettePlay(); });
    ops.Add("clickRoulettePlayBack", [this] { roulette.clickRoulettePlayBack(); });
    ops.Add("HowToPlayRoulette", [this] { roulette.HowToPlayRoulette(); });
    ops.Add("HowToPlayRouletteBack", [this] { roulette.HowToPlayRouletteBack(); });
    // No amount comes with the press, so the roulette area has to find the chosen fee itself.
    ops.Add("chooseEntryFeeBtn", [this] { roulette.chooseEntryFeeBtn(); });

    // Private rooms.
    ops.Add("ClickPlayWithFriends", [this] { privateRooms.ClickPlayWithFriends(); });
    ops.Add("ClickPlayWithFriendBack", [this] { privateRooms.ClickPlayWithFriendBack(); });
    ops.Add("FriendsJoinBtn", [this] { privateRooms.FriendsJoinBtn(); });
    ops.Add("FriendsCreateBtn", [this] { privateRooms.FriendsCreateBtn(); });
    // The number is part of the name because an operation can't carry one. Each choice thus has
    // its own method, and a further table size would need another entry.
    ops.Add("FriendsSelectPlayer2", [this] { privateRooms.FriendsSelectPlayer2(); });
    ops.Add("FriendsSelectPlayer4", [this] { privateRooms.FriendsSelectPlayer4(); });
    ops.Add("ClickCreateTable", [this] { privateRooms.ClickCreateTable(); });
    ops.Add("ClickJoinRoom", [this] { privateRooms.ClickJoinRoom(); });
    ops.Add("friendsCopyRoomID", [this] { privateRooms.friendsCopyRoomID(); });
    ops.Add("playNotificationBack", [this] { privateRooms.playNotificationBack(); });
    ops.Add("ClickLobbyPrivateTables", [this] { privateRooms.ClickLobbyPrivateTables(); });

    // Match: the dice buttons, the token choice, leaving the table.
    ops.Add("ClickDiceRotate", [this] { turns.ClickDiceRotate(); });
    // These three names and ClickDiceRotate run one method, so Turns isn't told which button was
    // pressed. Whether the press counts has to be decided from the state of the match.
    ops.Add("ClickDiceRotate2", [this] { turns.ClickDiceRotate(); });
    ops.Add("ClickDiceRotate3", [this] { turns.ClickDiceRotate(); });
    ops.Add("ClickDiceRotate4", [this] { turns.ClickDiceRotate(); });
    // The press doesn't say which token was chosen; Turns has to get that from elsewhere.
    ops.Add("ClickDiceSelect", [this] { turns.ClickDiceSelect(); });
    ops.Add("ClickBackInGame", [this] { gameOver.ClickBackInGame(); });
    ops.Add("ClickInGameClose", [this] { gameOver.ClickInGameClose(); });
    // Other areas reach the same gameOver method through LudoActions. Work added in this lambda
    // would be missed by those callers, so it belongs in the method. ClickBackMenu is shared in
    // the same way.
    ops.Add("ClickInGameLeaveRoom", [this] { gameOver.ClickInGameLeaveRoom(); });
    ops.Add("ClickLeaveRoom", [this] { gameOver.ClickLeaveRoom(); });
    ops.Add("ClickBackMenu", [this] { gameOver.ClickBackMenu(); });
    // The registry is shared by the whole scene, so this general name is taken for gameOver; a
    // reset in another area needs a different name.
    ops.Add("Reset", [this] { gameOver.Reset(); });

    // Profile and avatar.
    ops.Add("ClickProfileBtn", [this] { profile.ClickProfileBtn(); });
    ops.Add("ClickProfileBtnCancel", [this] { profile.ClickProfileBtnCancel(); });
    ops.Add("profileEdit", [this] { profile.profileEdit(); });
    ops.Add("profileEditSubmit", [this] { profile.profileEditSubmit(); });
    ops.Add("profileEditBack", [this] { profile.profileEditBack(); });
    // The profile prefix covers two areas: opening and submitting the form is profile's work, the
    // picture is avatar's. The profile area is handed avatar when it is constructed.
    ops.Add("profileAvatarSelect", [this] { avatar.profileAvatarSelect(); });
    ops.Add("profileAvatarBack", [this] { avatar.profileAvatarBack(); });
    ops.Add("profileCameraOpen", [this] { avatar.profileCameraOpen(); });
    ops.Add("profileCameraOpenBack", [this] { avatar.profileCameraOpenBack(); });
    ops.Add("PickImage", [this] { avatar.PickImage(); });
    ops.Add("profileEditPhotoOpen", [this] { avatar.profileEditPhotoOpen(); });
    ops.Add("profileEditPhotoBack", [this] { avatar.profileEditPhotoBack(); });
    ops.Add("Crop", [this] { avatarCrop.Crop(); });
    // These two only react to presses; the preview itself is refreshed by webCam.Refresh at the
    // end of each Update.
    ops.Add("StartStopCam_Clicked", [this] { webCam.StartStopCam_Clicked(); });
    ops.Add("SwapCam_Clicked", [this] { webCam.SwapCam_Clicked(); });

    // Wallet, withdrawal, history.
    ops.Add("ClickWalletBtn", [this] { wallet.ClickWalletBtn(); });
    ops.Add("ClickWalletBtnCancel", [this] { wallet.ClickWalletBtnCancel(); });
    ops.Add("ClickInApp", [this] { wallet.ClickInApp(); });
    ops.Add("addMoneyInInput", [this] { wallet.addMoneyInInput(); });
    ops.Add("addMoney", [this] { wallet.addMoney(); });
    ops.Add("ClickBackInApp", [this] { wallet.ClickBackInApp(); });
    ops.Add("copyUPIID", [this] { wallet.copyUPIID(); });
    ops.Add("shareReceipt", [this] { wallet.shareReceipt(); });
    ops.Add("ClickWithdrawBtn", [this] { withdrawal.ClickWithdrawBtn(); });
    ops.Add("ClickWithDrawSubmit", [this] { withdrawal.ClickWithDrawSubmit(); });
    ops.Add("ClickWithDrawBack", [this] { withdrawal.ClickWithDrawBack(); });
    ops.Add("clickTransactionHistory", [this] { history.clickTransactionHistory(); });
    // Next and Previous carry no page number, so history has to keep its own position between
    // presses.
    ops.Add("NextHistory", [this] { history.NextHistory(); });
    ops.Add("PreviousHistory", [this] { history.PreviousHistory(); });
    ops.Add("clickTransactionHistoryBack", [this] { history.clickTransactionHistoryBack(); });

    // Notifications and sharing.
    ops.Add("ClickNotify", [this] { notifications.ClickNotify(); });
    ops.Add("ClickNotifyBack", [this] { notifications.ClickNotifyBack(); });
    ops.Add("notifyGeneralBtn", [this] { notifications.notifyGeneralBtn(); });
    ops.Add("notifyYouBtn", [this] { notifications.notifyYouBtn(); });
    ops.Add("notifyViewBtnBack", [this] { notifications.notifyViewBtnBack(); });
    ops.Add("shareWhatsApp", [this] { sharing.shareWhatsApp(); });
    ops.Add("ClickWhatsAppBtn", [this] { sharing.ClickWhatsAppBtn(); });
    ops.Add("shareOthersFriends", [this] { sharing.shareOthersFriends(); });
    ops.Add("ShareReferAndEarn", [this] { sharing.ShareReferAndEarn(); });
    ops.Add("GameOverShare", [this] { sharing.GameOverShare(); });
    ops.Add("ClickReferEarnBtn", [this] { sharing.ClickReferEarnBtn(); });
    ops.Add("ClickReferEarnBack", [this] { sharing.ClickReferEarnBack(); });
    ops.Add("CopyClick", [this] { sharing.CopyClick(); });
    ops.Add("ClickWhatsMe", [this] { sharing.ClickWhatsMe(); });
    // The spelling here is the lookup name, so it has to match the control's text letter for
    // letter.
    ops.Add("termsAndCondiction", [this] { sharing.termsAndCondiction(); });
    ops.Add("privacyPolicy", [this] { sharing.privacyPolicy(); });
    ops.Add("refund", [this] { sharing.refund(); });
    ops.Add("aboutUs", [this] { sharing.aboutUs(); });
    ops.Add("aboutUsBack", [this] { sharing.aboutUsBack(); });
    ops.Add("CopyAddress", [this] { sharing.CopyAddress(); });
    ops.Add("CloseAddressNotice", [this] { sharing.CloseAddressNotice(); });
    // These four go to recentMatches, not sharing. It is built with the match record settings, the
    // same that matchWatch gets.
    ops.Add("ClickRecentMatches", [this] { recentMatches.ClickRecentMatches(); });
    ops.Add("ClickRecentClose", [this] { recentMatches.ClickRecentClose(); });
    ops.Add("ClickRecentReplay", [this] { recentMatches.ClickRecentReplay(); });
    ops.Add("ClickRecentShare", [this] { recentMatches.ClickRecentShare(); });
}

}  // namespace vd
