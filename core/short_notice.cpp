#include "core/short_notice.h"

namespace vd {

void ShowShortNotice(const LudoContext& ctx, std::string text) {
    GameObject& panel = *ctx.scene.alreadyJoinedPanel;
    panel.SetActive(true);
    ctx.scene.lobbyInfoTxt->text = std::move(text);
    // The panel is the sequence's owner, so a second notice ends the first one's countdown.
    ctx.sequencer.StopAll(&panel);
    ctx.sequencer.Start(&panel, alreadyJoinedPanelFunc(panel, ctx.time()));
}

void OpenAddress(const LudoContext& ctx, const std::string& url) {
    if (ctx.services().urls.OpenURL(url) || !ctx.scene.addressNotice) return;
    ctx.scene.addressNoticeTxt->text = url;
    ctx.scene.addressNotice->SetActive(true);
}

Sequence alreadyJoinedPanelFunc(GameObject& panel, const FrameTime& time) {
    float shown = 0;
    while (shown < 1) {
        co_await NextFrame{};
        shown += 0.5f * static_cast<float>(time.deltaTime);
    }
    panel.SetActive(false);
}

}  // namespace vd
