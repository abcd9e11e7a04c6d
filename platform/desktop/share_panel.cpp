#include "platform/desktop/share_panel.h"

#include "platform/desktop/panel_kit.h"

#include <utility>

#include "engine/log.h"

namespace vd {
namespace {

using desktop::Box;
using desktop::Label;

constexpr Vec2 kCanvas{540, 960};
constexpr Color kShade{0, 0, 0, 0.6f};
constexpr Color kCard{0.96f, 0.96f, 0.97f, 1};
constexpr Color kInk{0.1f, 0.1f, 0.12f, 1};
constexpr Color kAction{0.16f, 0.62f, 0.34f, 1};
constexpr Color kQuiet{0.42f, 0.38f, 0.52f, 1};
constexpr Color kWhite{1, 1, 1, 1};

void Action(GameObject& parent, std::string name, Vec2 position, Color color, std::string caption,
            std::function<void()> onPress) {
    GameObject& o = Box(parent, std::move(name), position, {360, 60}, color);
    o.Add<Button>().AddListener(std::move(onPress));
    Label(o, "Text", {0, 0}, {360, 60}, std::move(caption), 22, kWhite);
}

}  // namespace

SharePanel::SharePanel(Clipboard& clipboard, UrlOpener& urls, ChatAddress chatAddress)
    : clipboard_(clipboard), urls_(urls), chatAddress_(std::move(chatAddress)) {
    root_.SetSize(kCanvas);
    root_.Add<Image>().color = kShade;  // takes the taps that miss the card
    root_.SetActive(false);
    GameObject& card = Box(root_, "card", {0, -150}, {480, 480}, kCard);
    Label(card, "title", {0, 200}, {440, 44}, "Share", 30, kInk);
    text_ = &Label(card, "shareText", {0, 90}, {430, 150}, {}, 20, kInk);
    Action(card, "copyBtn", {0, -40}, kAction, "Copy text", [this] {
        clipboard_.SetText(sharing_);
        Finish(ShareResult::Shared, "clipboard");
    });
    Action(card, "chatBtn", {0, -115}, kAction, "Send with WhatsApp", [this] {
        urls_.OpenURL(chatAddress_(sharing_));
        Finish(ShareResult::Shared, std::string(kMessengerApp));
    });
    Action(card, "cancelBtn", {0, -190}, kQuiet, "Cancel", [this] { Finish(ShareResult::NotShared, {}); });
}

void SharePanel::Open(const ShareRequest& request, ShareSheet::Done done) {
    if (isOpen()) Finish(ShareResult::NotShared, {});
    sharing_ = request.text;
    text_->text = request.subject.empty() ? request.text : request.subject + "\n" + request.text;
    done_ = std::move(done);
    root_.SetActive(true);
}

void SharePanel::Finish(ShareResult result, std::string app) {
    root_.SetActive(false);
    log::Info("share panel: " + std::string(ShareResultName(result)) + (app.empty() ? "" : " with " + app));
    // Taken out first: the callback may open the next share.
    ShareSheet::Done done = std::move(done_);
    done_ = nullptr;
    if (done) done(result, std::move(app));
}

}  // namespace vd
