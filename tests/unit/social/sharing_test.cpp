// Sharing and links: the texts each share hands to the share sheet, after the frame is drawn;
// refer-and-earn and the copy notice; the support chat, the legal pages and the about panel.

#include "unit/scene/ludo_fixture.h"

namespace vd::test {
namespace {

// Runs the share, copy and link operations of a started scene and compares what reaches the fakes
// for the share sheet, the clipboard and the browser. Operations are started by name or by
// pressing a scene button. A share reaches its fake at the next frame, so those tests call Frame()
// before they look, while copies and opened addresses can be checked straight after the call.
// Settings and the player record are shared state: a test that changes a setting after SetUp calls
// Make().Start() before relying on it.
class SharingTest : public LudoFixture {
protected:
    // Settings and player values are filled in before Start(), so the scene starts with them. The
    // expected texts below are built from these values: name, code, app address and phone.
    void SetUp() override {
        settings.addresses.app_url = "https://vandoro.example/app";
        settings.account.support_phone = "9000000000";
        LudoValues::instance().name = "Asha";
        LudoValues::instance().referCode = "ASHA50";
        Start();
        Frame();
    }
    // The ASSERT leaves this helper alone, not the test that called it, so after an unknown
    // operation the test goes on and its later checks may fail as well.
    void Run(const char* op) { ASSERT_TRUE(ludo->operations().Run(op)) << op; }
};

// One scene serves all the cases, so each case first resets the recorded requests, the installed
// apps, the room and the log. The two messenger operations share a text and a target; the others
// leave the choice of app open.
TEST_F(SharingTest, EachShareHandsItsTextOverOnceTheFrameIsDrawn) {
    const struct {
        const char* op;
        bool messengerInstalled;
        int room;
        const char* text;    // null: nothing is shared
        const char* target;  // the only app that may take it; empty: any
        // Whether finishing the share writes the result line to the log. The shares aimed at the
        // messenger write none.
        bool logsResult;
    } cases[] = {
        {"shareWhatsApp", true, 30512, "Play With Friend Room ID 30512", "com.whatsapp", false},
        {"ClickWhatsAppBtn", true, 30512, "Play With Friend Room ID 30512", "com.whatsapp", false},
        {"shareWhatsApp", false, 30512, nullptr, "", false},
        {"ClickWhatsAppBtn", false, 7, nullptr, "", false},
        {"shareOthersFriends", false, 12, "Hi, This is Asha from Vandoro App and sent to  Room ID 12", "", true},
        {"ShareReferAndEarn", true, 0,
         "Hi, I love playing on Vandoro.  Try it and get upto 100 bonus.  Download now at https://vandoro.example/app",
         "", true},
        {"GameOverShare", true, 0, "Ludo App ", "", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.op) + (c.messengerInstalled ? ", messenger installed" : ""));
        fake.share.requests.clear();
        fake.share.installed.clear();
        if (c.messengerInstalled) fake.share.installed.insert("com.whatsapp");
        ludo->state().playFriendsRoom = c.room;
        logLines.clear();

        Run(c.op);
        EXPECT_TRUE(fake.share.requests.empty()) << "the share waits for the end of the frame";
        Frame();
        // Checked after the frame, since before it the list is empty for a working share too.
        // Without the messenger the operation still runs, but no request is made and no share
        // stays open.
        if (!c.text) {
            EXPECT_TRUE(fake.share.requests.empty());
            EXPECT_EQ(fake.share.openCount(), 0u);
            continue;
        }
        ASSERT_EQ(fake.share.requests.size(), 1u);
        EXPECT_EQ(fake.share.requests[0].text, c.text);
        EXPECT_EQ(fake.share.requests[0].subject, "");
        EXPECT_EQ(fake.share.requests[0].targetApp, c.target);

        // The fake keeps the share open until it is completed here. The log line is counted in
        // both directions: once for the general shares, zero times for the messenger ones.
        ASSERT_TRUE(fake.share.Complete(ShareResult::Shared, "org.example.chat"));
        EXPECT_EQ(CountLog("Share result: Shared, selected app: org.example.chat"), c.logsResult ? 1 : 0);
    }
}

// The notice's buttons must lead to the same shares as the named operations, with the room number
// taken from the state when they are pressed.
TEST_F(SharingTest, TheRoomNumbersNoticeInvitesTheFriends) {
    fake.share.installed.insert("com.whatsapp");
    ludo->state().playFriendsRoom = 30512;
    GameObject& notice = *objects().playNotificationPanel;
    notice.SetActive(true);
    objects().MenuScreenObj->SetActive(false);  // at the table, the menus put away
    for (const char* button : {"inviteWhatsAppBtn", "inviteOthersBtn"})
        ASSERT_TRUE(ludo->events().Press(*notice.FindDescendant(button))) << button;
    // Both presses wait for this one frame, and their requests come out in the order of the
    // presses: messenger first, any app second.
    Frame();
    ASSERT_EQ(fake.share.requests.size(), 2u);
    EXPECT_EQ(fake.share.requests[0].targetApp, "com.whatsapp");
    EXPECT_EQ(fake.share.requests[1].text, "Hi, This is Asha from Vandoro App and sent to  Room ID 30512");
}

// The result of a share can come back after the scene is destroyed. Its handler must therefore not
// touch the scene, yet it still logs the result once, with an empty app name when nothing was
// chosen.
TEST_F(SharingTest, AShareStillOpenWhenTheSceneGoesAwayFinishesHarmlessly) {
    Run("GameOverShare");
    Frame();
    // Makes sure the share is really pending; otherwise destroying the scene would prove nothing.
    ASSERT_EQ(fake.share.openCount(), 1u);
    ludo.reset();
    ASSERT_TRUE(fake.share.Complete(ShareResult::NotShared));
    EXPECT_EQ(CountLog("Share result: NotShared, selected app: "), 1);
}

TEST_F(SharingTest, ReferAndEarnShowsTheCurrentCodeAndCopiesIt) {
    LudoScene& s = objects();
    ASSERT_TRUE(ludo->events().Press(*s.GameModeObj->FindDescendant("referEarnBtn")));
    EXPECT_TRUE(s.referEarnPanel->activeSelf());
    EXPECT_EQ(s.referCopyTxt->text, "ASHA50");

    // Opening again refreshes the code from the player record.
    Run("ClickReferEarnBack");
    EXPECT_FALSE(s.referEarnPanel->activeSelf());
    LudoValues::instance().referCode = "NEW77";
    Run("ClickReferEarnBtn");
    EXPECT_EQ(s.referCopyTxt->text, "NEW77");

    // A wrong label shows where the copied code comes from: the button reads the player record,
    // puts the label right and copies NEW77, not the text on screen.
    s.referCopyTxt->text = "stale";
    ASSERT_TRUE(ludo->events().Press(*s.referEarnPanel->FindDescendant("referCopyBtn")));
    EXPECT_EQ(s.referCopyTxt->text, "NEW77");
    EXPECT_EQ(fake.clipboard.copies, std::vector<std::string>{"NEW77"});
    EXPECT_TRUE(s.copiedPanel->activeSelf());
}

// The notice is timed by the frame steps passed in, not by the clock, so the test can stop one
// frame short of the second.
TEST_F(SharingTest, TheCopyNoticeStaysOneSecondOfFrameTime) {
    LudoScene& s = objects();
    constexpr double k60 = 1.0 / 60;
    // Empty text too: the notice shows all the same.
    for (const char* text : {"30512", ""}) {
        SCOPED_TRACE(text);
        ludo->CopyToClipboard(text);
        EXPECT_EQ(fake.clipboard.GetText(), text);
        EXPECT_TRUE(s.copiedPanel->activeSelf());
        // 59 frames of 1/60 s are just under a second and the notice still shows; the 60th
        // completes it.
        Frames(59, k60);
        EXPECT_TRUE(s.copiedPanel->activeSelf());
        Frame(k60);
        EXPECT_FALSE(s.copiedPanel->activeSelf());
    }

    // Two copies half a second apart: the first to finish hides the notice.
    ludo->CopyToClipboard("a");
    Frames(30, k60);
    ludo->CopyToClipboard("b");
    Frames(30, k60);
    EXPECT_FALSE(s.copiedPanel->activeSelf());
    Frames(30, k60);
    EXPECT_FALSE(s.copiedPanel->activeSelf());
    EXPECT_EQ(fake.clipboard.copies.back(), "b");
}

TEST_F(SharingTest, LinksOpenTheirAddressesWithEncodedQueries) {
    const struct {
        const char* op;
        // Values are percent-encoded: "(+91)" becomes %28%2B91%29 and "!!" becomes %21%21. A bare
        // plus sign could be read as a space in a query.
        const char* url;
    } cases[] = {
        {"ClickWhatsMe", "https://api.whatsapp.com/send?phone=%28%2B91%299000000000&text=Hello%21%21%20Vandoro"},
        {"termsAndCondiction", "https://example.test/terms"},
        {"privacyPolicy", "https://example.test/privacy"},
        {"refund", "https://example.test/refund"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.op);
        fake.urls.opened.clear();
        Run(c.op);
        EXPECT_EQ(fake.urls.opened, std::vector<std::string>{c.url});
    }

    // The wallet's receipt chat opens with an empty text; a setting cannot add query keys.
    settings.account.support_phone = "900&text=spam";
    Make().Start();
    fake.urls.opened.clear();
    ludo->WhatsAppMe("");
    EXPECT_EQ(fake.urls.opened, std::vector<std::string>{
                                    "https://api.whatsapp.com/send?phone=%28%2B91%29900%26text%3Dspam&text="});
}

// Without a browser every address the game opens shows whole in a notice that copies it: the
// payment page, the receipt and support chats, the legal pages.
TEST_F(SharingTest, AnAddressNothingOpensShowsInANoticeThatCopiesIt) {
    // The fake still records an address it fails to open, which gives the notice something to be
    // compared with.
    fake.urls.opens = false;
    settings.addresses.domain_url = "127.0.0.1:3000";
    LudoValues::instance().email = "9876543210@vandoro.test";
    Make().Start();
    objects().loginScreen->SetActive(false);
    // Taken after Make().Start(), so that it refers to the scene now in use.
    LudoScene& s = objects();
    const struct {
        const char* op;
        const char* start;  // how the address shown begins
    } cases[] = {
        {"termsAndCondiction", "https://example.test/terms"},
        {"ClickWhatsMe", "https://api.whatsapp.com/send?phone="},
        {"addMoney", "http://127.0.0.1:3000/payments?email=9876543210%40vandoro.test&amount=100"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.op);
        // Hidden before each case, so that a notice left by the case before cannot pass for a new
        // one.
        s.addressNotice->SetActive(false);
        // Matters to addMoney alone, which puts it in the address as amount=100.
        s.moneyInput->text = "100";
        Run(c.op);
        ASSERT_TRUE(s.addressNotice->activeSelf());
        EXPECT_TRUE(s.addressNoticeTxt->text.starts_with(c.start)) << s.addressNoticeTxt->text;
        EXPECT_EQ(s.addressNoticeTxt->text, fake.urls.opened.back()) << "the whole address";
    }
    // The notice still holds the last case's address, the payment page, so the copy must equal the
    // last address opened.
    ASSERT_TRUE(ludo->events().Press(*s.addressNotice->FindDescendant("addressCopyBtn")));
    ASSERT_FALSE(fake.clipboard.copies.empty());
    EXPECT_EQ(fake.clipboard.copies.back(), fake.urls.opened.back());
    EXPECT_EQ(ludo->backButton().Press(ludo->root(), ludo->operations()), BackButton::Result::Ran);
    EXPECT_FALSE(s.addressNotice->activeSelf()) << "the back button closes it";

    fake.urls.opens = true;  // with a browser nothing shows
    Run("termsAndCondiction");
    EXPECT_FALSE(s.addressNotice->activeSelf());
}

TEST_F(SharingTest, AboutPanelOpensAndClosesAndOffersTheLegalPages) {
    LudoScene& s = objects();
    ASSERT_TRUE(ludo->events().Press(*s.GameModeObj->FindDescendant("aboutBtn")));
    EXPECT_TRUE(s.aboutUsPanel->activeSelf());
    // Cleared so that the count of four below comes from the four buttons, one address each.
    fake.urls.opened.clear();
    for (const char* button : {"termsBtn", "privacyBtn", "refundBtn", "supportChatBtn"})
        ASSERT_TRUE(ludo->events().Press(*s.aboutUsPanel->FindDescendant(button))) << button;
    EXPECT_EQ(fake.urls.opened.size(), 4u);
    ASSERT_TRUE(ludo->events().Press(*s.aboutUsPanel->FindDescendant("aboutBackBtn")));
    EXPECT_FALSE(s.aboutUsPanel->activeSelf());
}

}  // namespace
}  // namespace vd::test
