// What lies over every screen: the waiting image, the two-second notice and the
// lost-connection notice.

#include "scene/layout_kit.h"

namespace vd::layout {

void BuildNotices(Scene& scene, GameObject& canvas, LudoScene& s) {
    // The waiting image lies over every screen; its turning part carries a dot off its centre
    // so that the turn shows.
    s.loadingImg = &Box(canvas, "loadingImg", {0, 0}, kCanvas, palette::kShade, false);
    s.loadingImg2 = &Box(*s.loadingImg, "loadingImg2", {0, 0}, {110, 110}, palette::kSpinner);
    Box(*s.loadingImg2, "dot", {0, 42}, {22, 22}, palette::kText);

    // The two-second notice (core/short_notice.h) is readable above the waiting image.
    s.alreadyJoinedPanel = &Card(canvas, "alreadyJoinedPanel", {0, -300}, {480, 120}, palette::kPanel, false);
    s.lobbyInfoTxt = Ref<Text>(Label(*s.alreadyJoinedPanel, "lobbyInfoTxt", {0, 0}, {450, 100}, "", type::kBody));

    // The lost-connection notice says why the wait goes on, so it stays readable above it.
    s.internetCheckPanel = &Card(canvas, "internetCheckPanel", {0, 250}, {480, 180}, palette::kAlert, false);
    Label(*s.internetCheckPanel, "Text", {0, 20}, {440, 50}, "No internet connection", type::kHeading);
    Label(*s.internetCheckPanel, "hint", {0, -35}, {440, 40}, "Trying to reconnect...", type::kBody);
}

}  // namespace vd::layout
