// The notification inbox with its detail panel and the bell's looks, refer-and-earn, the about
// panel with the legal pages and the support chat, the copy notice, their entries on the
// game-mode screen, and the invitations on the room number's notice.
//
// Modal panels are a full-screen shade with a card on it: the shade takes the taps that miss
// the card, so nothing under an open panel can be pressed.

#include "scene/layout_kit.h"
#include "scene/menu_art.h"

namespace vd::layout {
namespace {

void BuildInbox(Scene& scene, GameObject& canvas, LudoScene& s) {
    s.notifyPanel = &Box(canvas, "notifyPanel", {0, 0}, kCanvas, palette::kMenu, false);
    GameObject& panel = *s.notifyPanel;

    // The rows scroll in a list as the lobby's, between the header and the footer (from 300
    // down to -340). A row is a card: the bell and the date over the message, and its view
    // button.
    GameObject& list = Node(panel, "notifyList", {0, -20}, {500, 640});
    list.Add<ScrollRect>();
    s.notifyScrollContent = &Node(list, "notifyScrollContent", {0, 0}, {500, 640});
    GameObject& row = RowCard(panel, "notifyItemTemplate", {0, 220}, {500, 150}, palette::kRow, false);
    Box(row, "bell", {-220, 46}, {34, 34}, palette::kText).Get<Image>()->sprite = Bell(false);
    Label(row, "Date", {-60, 46}, {260, 30}, "", type::kCaption, palette::kGold);
    Label(row, "Description", {0, -26}, {470, 94}, "", type::kCaption);
    ButtonBox(scene, row, "ViewBtn", {190, 44}, {100, 46}, palette::kAction, "View");
    s.notifyItemTemplate = &row;

    GameObject& header = Box(panel, "header", {0, 390}, {540, 180}, palette::kMenu);
    Label(header, "title", {0, 40}, {500, 56}, "Notifications", type::kTitle, palette::kGold);
    // The tabs look like the lobby's filters: the chosen one lit, with a gold rim and bar.
    constexpr Vec2 kTab{230, 60};
    s.notifyBtnSprite = {TabLook(kTab, true), TabLook(kTab, false)};
    constexpr const char* kTabs[2][2] = {{"General", "notifyGeneralBtn"}, {"For You", "notifyYouBtn"}};
    for (int tab = 0; tab < 2; ++tab) {
        GameObject& o = ButtonBox(scene, header, Indexed("notifyBtn", tab), {-125.0f + 250.0f * static_cast<float>(tab), -45},
                                  kTab, palette::kText, kTabs[tab][0], kTabs[tab][1]);
        s.notifyBtn[tab] = Ref<Image>(o);
        s.notifyBtn[tab]->sprite = s.notifyBtnSprite[tab == 0 ? 0 : 1];
    }

    GameObject& footer = Box(panel, "footer", {0, -410}, {540, 140}, palette::kMenu);
    ButtonBox(scene, footer, "notifyBackBtn", {0, 0}, {180, 60}, palette::kQuiet, "Back", "ClickNotifyBack");

    GameObject& view = ModalCard(canvas, "notifyViewPanel", s.notifyViewPanel, {480, 440});
    Label(view, "title", {0, 175}, {440, 50}, "Notification", type::kTitle, palette::kGold);
    s.notifyVerifyDesTxt = Ref<Text>(Label(view, "notifyVerifyDesTxt", {0, 20}, {430, 240}, "", type::kBody));
    ButtonBox(scene, view, "notifyViewBackBtn", {0, -170}, {220, 60}, palette::kQuiet, "Back", "notifyViewBtnBack");
}

void BuildReferEarn(Scene& scene, GameObject& canvas, LudoScene& s) {
    GameObject& card = ModalCard(canvas, "referEarnPanel", s.referEarnPanel, {460, 520});
    Label(card, "title", {0, 210}, {420, 50}, "Refer & Earn", type::kTitle, palette::kGold);
    Label(card, "info", {0, 130}, {420, 70}, "Invite your friends with your code and get upto 100 bonus", type::kBody);
    Label(card, "codeLabel", {0, 55}, {420, 30}, "Your referral code", type::kCaption);
    GameObject& codeBox = Card(card, "codeBox", {0, 0}, {300, 70}, palette::kTile);
    s.referCopyTxt = Ref<Text>(Label(codeBox, "referCopyTxt", {0, 0}, {300, 70}, "", type::kTitle, palette::kGold));
    ButtonBox(scene, card, "referCopyBtn", {-105, -95}, {190, 60}, palette::kTile, "Copy", "CopyClick");
    ButtonBox(scene, card, "referShareBtn", {105, -95}, {190, 60}, palette::kAction, "Share", "ShareReferAndEarn");
    ButtonBox(scene, card, "referBackBtn", {0, -200}, {220, 60}, palette::kQuiet, "Back", "ClickReferEarnBack");
}

void BuildAbout(Scene& scene, GameObject& canvas, LudoScene& s) {
    // Clear of the row of buttons that opens it, as the wallet's card.
    GameObject& card = ModalCard(canvas, "aboutUsPanel", s.aboutUsPanel, {460, 620});
    Label(card, "title", {0, 268}, {420, 50}, "About Vandoro", type::kTitle, palette::kGold);
    Label(card, "info", {0, 178}, {420, 120},
          "Vandoro Ludo: play Ludo with friends and with players across India, in tournaments and private rooms.");
    struct Link {
        const char* name;
        const char* caption;
        const char* op;
    };
    constexpr Link kLinks[] = {
        {"termsBtn", "Terms & Conditions", "termsAndCondiction"},
        {"privacyBtn", "Privacy Policy", "privacyPolicy"},
        {"refundBtn", "Refund & Cancellation", "refund"},
        {"supportChatBtn", "Chat with support", "ClickWhatsMe"},
    };
    float y = 70;
    for (const Link& link : kLinks) {
        ButtonBox(scene, card, link.name, {0, y}, {360, 60}, palette::kTile, link.caption, link.op);
        y -= 80;
    }
    ButtonBox(scene, card, "aboutBackBtn", {0, -255}, {220, 60}, palette::kQuiet, "Back", "aboutUsBack");
}

void BuildEntries(Scene& scene, LudoScene& s) {
    struct Entry {
        const char* name;
        const char* caption;
        const char* op;
        float x;
    };
    constexpr Entry kEntries[] = {
        {"referEarnBtn", "Refer & Earn", "ClickReferEarnBtn", -165},
        {"supportBtn", "Support", "ClickWhatsMe", 0},
        {"aboutBtn", "About", "aboutUs", 165},
    };
    for (const Entry& e : kEntries)
        ButtonBox(scene, *s.GameModeObj, e.name, {e.x, -300}, {150, 64}, palette::kQuiet, e.caption, e.op);

    // The bell opens the inbox; its looks carry their own colours.
    s.notifyIndicatorSprite = {Bell(false), Bell(true)};
    s.notifyButton->color = palette::kText;
    OperationRegistry& ops = scene.operations();
    s.notifyButton.object->Add<Button>().AddListener([&ops] { ops.Run("ClickNotify"); });
}

// The room number's notice over the board also invites the friends: a row under its own.
void BuildInvitations(Scene& scene, LudoScene& s) {
    GameObject& notice = *s.playNotificationPanel;
    constexpr float kRow = 110;
    notice.SetSize({notice.size().x, notice.size().y + kRow});
    const float y = -notice.size().y / 2 + 28;
    ButtonBox(scene, notice, "inviteWhatsAppBtn", {-90, y}, {160, 48}, palette::kAction, "WhatsApp", "ClickWhatsAppBtn");
    ButtonBox(scene, notice, "inviteOthersBtn", {90, y}, {160, 48}, palette::kTile, "Invite", "shareOthersFriends");
}

}  // namespace

void BuildSocial(Scene& scene, GameObject& canvas, LudoScene& s) {
    BuildInbox(scene, canvas, s);
    BuildReferEarn(scene, canvas, s);
    BuildAbout(scene, canvas, s);
    BuildEntries(scene, s);
    BuildInvitations(scene, s);

    // The copy notice stands over every panel.
    // Low on the screen, clear of the panels' buttons and of the board's local corner.
    s.copiedPanel = &Card(canvas, "copiedPanel", {0, -440}, {240, 56}, {0.1f, 0.1f, 0.12f, 0.9f}, false);
    Label(*s.copiedPanel, "Text", {0, 0}, {240, 56}, "Copied", type::kBody);
}

}  // namespace vd::layout
