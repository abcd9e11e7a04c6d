/*
 * Builds the share card once, hidden, and reuses it for each request. Open fills in the text and
 * shows the tree; a button performs its action and then goes through Finish, which hides the panel
 * and reports the outcome to the stored callback. The buttons capture this, so the panel must stay
 * at one address.
 */
#include "platform/desktop/share_panel.h"

#include "platform/desktop/panel_kit.h"

#include <utility>

#include "engine/log.h"

namespace vd {
namespace {

using namespace desktop;

constexpr Vec2 kActionSize{360, 60};

}  // namespace

SharePanel::SharePanel(Clipboard& clipboard, UrlOpener& urls, ChatAddress chatAddress)
    : clipboard_(clipboard), urls_(urls), chatAddress_(std::move(chatAddress)) {
    root_.SetSize(kCanvas);
    root_.Add<Image>().color = palette::kShade;  // takes the taps that miss the card
    root_.SetActive(false);
    GameObject& card = Framed(root_, "card", {0, -150}, {480, 480}, palette::kPanel, style::frame::kCard);
    Label(card, "title", {0, 200}, {440, 44}, "Share", type::kTitle, palette::kGold);
    text_ = &Label(card, "shareText", {0, 90}, {430, 150}, {}, type::kBody);
    Action(card, "copyBtn", {0, -40}, kActionSize, palette::kAction, "Copy text", [this] {
        clipboard_.SetText(sharing_);
        Finish(ShareResult::Shared, "clipboard");
    });
    Action(card, "chatBtn", {0, -115}, kActionSize, palette::kAction, "Send with WhatsApp", [this] {
        urls_.OpenURL(chatAddress_(sharing_));
        Finish(ShareResult::Shared, std::string(kMessengerApp));
    });
    Action(card, "cancelBtn", {0, -190}, kActionSize, palette::kQuiet, "Cancel",
           [this] { Finish(ShareResult::NotShared, {}); });
}

void SharePanel::Open(const ShareRequest& request, ShareSheet::Done done) {
    // The earlier request is answered before its callback and text are overwritten below.
    if (isOpen()) Finish(ShareResult::NotShared, {});
    // Only the text is copied or sent; the subject is just displayed. Subject "Hi" with text "abc"
    // shows two lines, but the buttons pass on "abc".
    sharing_ = request.text;
    text_->text = request.subject.empty() ? request.text : request.subject + "\n" + request.text;
    done_ = std::move(done);
    root_.SetActive(true);
}

void SharePanel::Finish(ShareResult result, std::string app) {
    // Hidden before the callback runs, so a share opened from inside it finds the panel closed and
    // stays visible afterwards.
    root_.SetActive(false);
    log::Info("share panel: " + std::string(ShareResultName(result)) + (app.empty() ? "" : " with " + app));
    // Taken out first: the callback may open the next share.
    ShareSheet::Done done = std::move(done_);
    // A moved-from std::function has an unspecified value, so it is emptied explicitly.
    done_ = nullptr;
    if (done) done(result, std::move(app));
}

}  // namespace vd
