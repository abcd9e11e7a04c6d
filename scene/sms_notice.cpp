/*
 * Builds the notice card once, then finds it again by name for each message, fills its text and
 * restarts its countdown.
 */
#include "scene/sms_notice.h"

#include <string>

#include "scene/layout_kit.h"

namespace vd {
namespace {

constexpr Color kNotice{0.96f, 0.96f, 0.98f, 0.97f};

Sequence HideAfter(GameObject& notice, double seconds) {
    co_await WaitSeconds{seconds};
    notice.SetActive(false);
}

}  // namespace

GameObject& BuildSmsNotice(GameObject& canvas) {
    using namespace layout;
    GameObject& notice = Card(canvas, "smsNotice", {0, 395}, {510, 140}, kNotice, false);
    Label(notice, "from", {-120, 45}, {240, 30}, "Messages · KARVEN", type::kCaption, palette::kQuiet);
    Label(notice, "smsNoticeTxt", {0, -12}, {480, 84}, "", type::kBody, palette::kDarkText);
    return notice;
}

void ShowSmsNotice(Scene& scene, std::string_view message) {
    GameObject* notice = scene.root().Find("smsNotice");
    // A missing notice, line or Text passes null down the chain, so one check covers all three.
    GameObject* line = notice ? notice->Find("smsNoticeTxt") : nullptr;
    Text* text = line ? line->Get<Text>() : nullptr;
    if (!text) return;
    text->text = std::string(message);
    notice->SetActive(true);
    // Without this, a message arriving 4 seconds into the 6 would be hidden by the earlier
    // countdown after only 2.
    scene.sequencer().StopAll(notice);
    scene.sequencer().Start(notice, HideAfter(*notice, kSmsNoticeSeconds));
}

}  // namespace vd
