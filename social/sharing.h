#pragma once
// The scene's outward links: room invitations through the messenger or any app of the share
// sheet, refer-and-earn, the game-over share, the copy notice that other areas use too, the
// support chat, the legal pages and the about panel. Nothing here talks to the game server.
//
// Every share waits until the current frame has been drawn and then hands one text to the
// share sheet. The result the sheet reports is only logged, and its callback holds nothing of
// this area, so a share still open when the scene goes away finishes harmlessly.

#include <string>
#include <string_view>

#include "core/ludo_context.h"
#include "engine/sequence.h"

namespace vd {

class Sharing {
public:
    static constexpr std::string_view kMessengerApp = "com.whatsapp";
    static constexpr std::string_view kClickToChat = "https://api.whatsapp.com/send";
    static constexpr double kCopiedSeconds = 1;  // how long the copy notice stays

    explicit Sharing(LudoContext& ctx) : ctx_(ctx) {}
    ~Sharing();

    // Invitations and shares.
    void shareWhatsApp();
    void ClickWhatsAppBtn() { shareWhatsApp(); }
    void shareOthersFriends();
    void ShareReferAndEarn();
    void GameOverShare();

    // Refer and earn, and the copy notice.
    void ClickReferEarnBtn();
    void ClickReferEarnBack();
    void CopyClick();
    void CopyToClipboard(std::string str);

    // Support chat, legal pages and the about panel.
    void ClickWhatsMe();
    // The messenger's chat with the support number, opening with `text` (the wallet's receipt
    // chat opens with none).
    void WhatsAppMe(std::string_view text);
    void termsAndCondiction();
    void privacyPolicy();
    void refund();
    // The notice of an address nothing opened: its Copy and Close buttons.
    void CopyAddress();
    void CloseAddressNotice();
    void aboutUs();
    void aboutUsBack();

    // The texts the shares hand over.
    static std::string RoomInvitation(int room);
    static std::string FriendsInvitation(std::string_view name, int room);
    static std::string ReferInvitation(std::string_view appUrl);
    static constexpr std::string_view kGameOverText = "Ludo App ";

private:
    Sequence TakeWhatsAppShare();
    Sequence ShareOthers2();
    Sequence shareReferAndEarn();
    Sequence ShareOthers3();
    // Waits for the frame to be drawn, then shares; the last three shares log the outcome.
    Sequence ShareAfterFrame(ShareRequest request, bool logResult);
    Sequence copiedFunc();

    LudoContext& ctx_;
};

}  // namespace vd
