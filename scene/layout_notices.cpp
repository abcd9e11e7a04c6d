// What lies over every screen: the waiting image, the two-second notice, the notice of an
// address nothing opened and the lost-connection notice.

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

    // An address nothing on this machine opens: shown whole, to copy into a browser elsewhere.
    s.addressNotice = &Card(canvas, "addressNotice", {0, 0}, {500, 360}, palette::kPanel, false);
    Label(*s.addressNotice, "title", {0, 130}, {460, 44}, "No browser opened this page", type::kHeading, palette::kGold);
    Label(*s.addressNotice, "hint", {0, 80}, {460, 36}, "Copy the address into a browser:", type::kBody);
    s.addressNoticeTxt = Ref<Text>(Label(*s.addressNotice, "addressNoticeTxt", {0, 0}, {460, 110}, "", type::kCaption));
    ButtonBox(scene, *s.addressNotice, "addressCopyBtn", {-110, -120}, {190, 60}, palette::kAction, "Copy", "CopyAddress");
    ButtonBox(scene, *s.addressNotice, "addressCloseBtn", {110, -120}, {190, 60}, palette::kQuiet, "Close",
              "CloseAddressNotice");

    // The lost-connection notice says why the wait goes on, so it stays readable above it.
    s.internetCheckPanel = &Card(canvas, "internetCheckPanel", {0, 250}, {480, 180}, palette::kAlert, false);
    Label(*s.internetCheckPanel, "Text", {0, 20}, {440, 50}, "No internet connection", type::kHeading);
    Label(*s.internetCheckPanel, "hint", {0, -35}, {440, 40}, "Trying to reconnect...", type::kBody);
}

}  // namespace vd::layout
