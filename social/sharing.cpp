/*
 * Builds the texts and addresses that leave the app and passes them to the share sheet, the
 * clipboard or the address opener. The public share methods only start a sequence; its body
 * resumes at the end of the frame, composes the text from the state of that moment and hands it
 * over. Sequences are started with this object as their owner, and the destructor stops them by
 * that same key. Copying follows one path for all callers: set the clipboard, then start a timed
 * notice.
 */
#include "social/sharing.h"

#include <string>

#include "core/format.h"
#include "core/ludo_values.h"
#include "core/short_notice.h"
#include "engine/log.h"

namespace vd {
namespace {

// Hands one text to the share sheet. The callback captures nothing that the scene owns.
void Hand(ShareSheet& sheet, const ShareRequest& request, bool logResult) {
    // Stays empty when no logging is wanted, so the sheet then receives a request without a
    // callback.
    ShareSheet::Done done;
    if (logResult) {
        done = [](ShareResult result, std::string selectedApp) {
            std::string line = "Share result: ";
            line += ShareResultName(result);
            line += ", selected app: ";
            line += selectedApp;
            log::Info(line);
        };
    }
    sheet.Share(request, std::move(done));
}

}  // namespace

// A suspended sequence still uses `ctx_` through this object when it resumes, so none may outlive
// it.
Sharing::~Sharing() { ctx_.sequencer.StopAll(this); }

std::string Sharing::RoomInvitation(int room) { return "Play With Friend Room ID " + std::to_string(room); }

std::string Sharing::FriendsInvitation(std::string_view name, int room) {
    std::string text = "Hi, This is ";
    text += name;
    text += " from Vandoro App and sent to  Room ID ";
    text += std::to_string(room);
    return text;
}

std::string Sharing::ReferInvitation(std::string_view appUrl) {
    std::string text = "Hi, I love playing on Vandoro.  Try it and get upto 100 bonus.  Download now at ";
    text += appUrl;
    return text;
}

// --- shares --------------------------------------------------------------------------------

void Sharing::shareWhatsApp() { ctx_.sequencer.Start(this, TakeWhatsAppShare()); }
void Sharing::shareOthersFriends() { ctx_.sequencer.Start(this, ShareOthers2()); }
void Sharing::ShareReferAndEarn() { ctx_.sequencer.Start(this, shareReferAndEarn()); }
void Sharing::GameOverShare() { ctx_.sequencer.Start(this, ShareOthers3()); }

Sequence Sharing::TakeWhatsAppShare() {
    co_await EndOfFrame{};
    // Without the messenger the invitation does nothing, and says nothing.
    ShareSheet& sheet = ctx_.services().share;
    // Checked after the wait, right before the handover, so the answer is current when the share
    // goes out.
    if (!sheet.IsAppInstalled(kMessengerApp)) co_return;
    // The last field names the app that is to receive the text; the other shares leave it empty
    // and so name none.
    Hand(sheet, {RoomInvitation(ctx_.state.playFriendsRoom), {}, std::string(kMessengerApp)}, false);
}

Sequence Sharing::ShareOthers2() {
    co_await EndOfFrame{};
    // Name and room are read after the wait: a change made later in the frame of the press still
    // reaches the text.
    Hand(ctx_.services().share, {FriendsInvitation(LudoValues::instance().name, ctx_.state.playFriendsRoom), {}, {}},
         true);
}

Sequence Sharing::shareReferAndEarn() {
    co_await EndOfFrame{};
    Hand(ctx_.services().share, {ReferInvitation(ctx_.settings.addresses.app_url), {}, {}}, true);
}

Sequence Sharing::ShareOthers3() {
    co_await EndOfFrame{};
    Hand(ctx_.services().share, {std::string(kGameOverText), {}, {}}, true);
}

// --- refer and earn, copy notice -----------------------------------------------------------

void Sharing::ClickReferEarnBtn() {
    ctx_.scene.referCopyTxt->text = LudoValues::instance().referCode;
    ctx_.scene.referEarnPanel->SetActive(true);
}

void Sharing::ClickReferEarnBack() { ctx_.scene.referEarnPanel->SetActive(false); }

void Sharing::CopyClick() {
    const std::string& code = LudoValues::instance().referCode;
    ctx_.scene.referCopyTxt->text = code;
    // The parameter is taken by value, so the clipboard path works on its own copy of the code.
    CopyToClipboard(code);
}

void Sharing::CopyToClipboard(std::string str) {
    ctx_.services().clipboard.SetText(str);
    ctx_.sequencer.Start(this, copiedFunc());
}

// Each copy runs its own notice; the first to finish hides it.
Sequence Sharing::copiedFunc() {
    ctx_.scene.copiedPanel->SetActive(true);
    // Copies at 0 s and 0.6 s start two notices: the first hides the panel at 1.0 s, and the
    // second hides it again at 1.6 s, which changes nothing.
    co_await WaitSeconds{kCopiedSeconds};
    ctx_.scene.copiedPanel->SetActive(false);
}

// --- links ---------------------------------------------------------------------------------

void Sharing::ClickWhatsMe() { WhatsAppMe("Hello!! Vandoro"); }

void Sharing::WhatsAppMe(std::string_view text) {
    // Both values are percent-encoded, so no text can change what the address asks for.
    std::string url(kClickToChat);
    url += "?phone=";
    // A bare plus sign in a query is commonly read as a space, so the country prefix is encoded
    // together with the number and its plus becomes %2B. Likewise "a&b" as text becomes "a%26b"
    // and stays one parameter. An empty text leaves the address ending in "&text=".
    url += PercentEncode("(+91)" + ctx_.settings.account.support_phone);
    url += "&text=";
    url += PercentEncode(text);
    OpenAddress(ctx_, url);
}

void Sharing::termsAndCondiction() { OpenAddress(ctx_, ctx_.settings.addresses.terms_url); }
void Sharing::privacyPolicy() { OpenAddress(ctx_, ctx_.settings.addresses.privacy_url); }
void Sharing::refund() { OpenAddress(ctx_, ctx_.settings.addresses.refund_url); }

// Copies what the notice currently displays, so the text field itself is the only record of the
// address used here.
void Sharing::CopyAddress() { CopyToClipboard(ctx_.scene.addressNoticeTxt->text); }
void Sharing::CloseAddressNotice() { ctx_.scene.addressNotice->SetActive(false); }

void Sharing::aboutUs() { ctx_.scene.aboutUsPanel->SetActive(true); }
void Sharing::aboutUsBack() { ctx_.scene.aboutUsPanel->SetActive(false); }

}  // namespace vd
