// The notification inbox: requests per tab, rows in arrival order with their own view buttons,
// the detail panel and the read report, and the bell that blinks on the server's alarm.

#include "engine/scroll.h"
#include "unit/scene/ludo_fixture.h"

namespace vd::test {
namespace {

constexpr const char* kEmail = "9876543210@vandoro.test";

class NotificationsTest : public LudoFixture {
protected:
    void SetUp() override {
        LudoValues::instance().email = kEmail;
        StartLinked();
    }
    void Press(GameObject& object) {
        ASSERT_TRUE(ludo->events().Press(object)) << object.path();
        Frame();
    }
    GameObject& Tab(int i) { return *objects().notifyBtn[i].object; }
    GameObject& Row(std::size_t i) { return *ludo->inbox().rows().at(i); }
    GameObject& ViewButton(std::size_t i) { return *Row(i).Find("ViewBtn"); }
    std::string RowText(std::size_t i, const char* child) { return Row(i).Find(child)->Get<Text>()->text; }
    // The email and status of the last "GetNotifications" request.
    std::pair<std::string, std::string> LastRequest() const {
        auto sent = LastSent("GetNotifications");
        if (!sent) return {};
        return {sent->String("email"), sent->String("status")};
    }
    void Arrive(const std::string& json) {
        wire->Event("GetNotifications", json);
        Frame();
    }
};

TEST_F(NotificationsTest, BellAndTabsAskForTheirKindAndClearTheRows) {
    LudoScene& s = objects();
    Press(*s.notifyButton.object);
    EXPECT_TRUE(s.notifyPanel->activeSelf());
    EXPECT_EQ(LastRequest(), std::make_pair(std::string(kEmail), std::string("other")));
    EXPECT_EQ(s.notifyBtn[0]->sprite, s.notifyBtnSprite[0]);
    EXPECT_EQ(s.notifyBtn[1]->sprite, s.notifyBtnSprite[1]);

    Arrive(R"({"id":1,"message":"Welcome to Vandoro","created_at":"2024-05-01 10:00","forYou":"other"})");
    Arrive(R"({"id":2,"message":"Weekend tournament","created_at":"2024-05-02 10:00"})");
    Arrive(R"({"id":3,"message":"New rooms","created_at":"2024-05-03 10:00"})");
    ASSERT_EQ(ludo->inbox().rows().size(), 3u);
    const char* messages[] = {"Welcome to Vandoro", "Weekend tournament", "New rooms"};
    for (std::size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(RowText(i, "Description"), messages[i]);
        EXPECT_EQ(Row(i).parent(), s.notifyScrollContent);
        EXPECT_TRUE(Row(i).activeInHierarchy());
        EXPECT_EQ(Row(i).name(), "notifyListObjects[" + std::to_string(i) + "]");
        if (i > 0) EXPECT_LT(Row(i).position().y, Row(i - 1).position().y) << "each row under the one before";
    }
    EXPECT_EQ(RowText(2, "Date"), "2024-05-03 10:00");

    // The personal tab removes the rows before its own answers arrive.
    Press(Tab(1));
    EXPECT_TRUE(ludo->inbox().rows().empty());
    EXPECT_EQ(s.notifyScrollContent->children().size(), 0u);
    EXPECT_EQ(LastRequest(), std::make_pair(std::string(kEmail), std::string("you")));
    EXPECT_EQ(s.notifyBtn[0]->sprite, s.notifyBtnSprite[1]);
    EXPECT_EQ(s.notifyBtn[1]->sprite, s.notifyBtnSprite[0]);

    // The general tab asks without the player's key.
    Arrive(R"({"id":4,"message":"Your prize","forYou":"you"})");
    Press(Tab(0));
    EXPECT_TRUE(ludo->inbox().rows().empty());
    EXPECT_EQ(LastRequest(), std::make_pair(std::string(), std::string("other")));
    EXPECT_EQ(s.notifyBtn[0]->sprite, s.notifyBtnSprite[0]);
    EXPECT_EQ(CountSent("GetNotifications"), 3);

    // Closing keeps the rows; opening again clears them.
    Arrive(R"({"id":5,"message":"kept"})");
    ludo->operations().Run("ClickNotifyBack");
    EXPECT_FALSE(s.notifyPanel->activeSelf());
    EXPECT_EQ(ludo->inbox().rows().size(), 1u);
    Press(*s.notifyButton.object);
    EXPECT_TRUE(ludo->inbox().rows().empty());
}

TEST_F(NotificationsTest, EachRowOpensItsOwnMessageAndOnlyPersonalOnesAreReported) {
    LudoScene& s = objects();
    Press(*s.notifyButton.object);
    Arrive(R"({"id":7,"message":"You won 18 in 1v1 Battle","created_at":"today","forYou":"you"})");
    Arrive(R"({"id":"9","message":"Maintenance tonight","created_at":"today","forYou":"other"})");
    Arrive(R"({"message":"no id","forYou":"You"})");  // compared exactly: not personal

    Press(ViewButton(1));
    EXPECT_TRUE(s.notifyViewPanel->activeSelf());
    EXPECT_EQ(s.notifyVerifyDesTxt->text, "Maintenance tonight");
    EXPECT_EQ(ludo->inbox().notifuVerifyId(), 9);
    EXPECT_EQ(CountSent("NotificationsRead"), 0);

    Press(ViewButton(2));
    EXPECT_EQ(s.notifyVerifyDesTxt->text, "no id");
    EXPECT_EQ(ludo->inbox().notifuVerifyId(), 0);
    EXPECT_EQ(CountSent("NotificationsRead"), 0);

    // A personal one is reported every time it is opened, with the player's key only.
    for (int view = 1; view <= 2; ++view) {
        Press(ViewButton(0));
        EXPECT_EQ(s.notifyVerifyDesTxt->text, "You won 18 in 1v1 Battle");
        EXPECT_EQ(ludo->inbox().notifuVerifyId(), 7);
        ASSERT_EQ(CountSent("NotificationsRead"), view);
    }
    EXPECT_EQ(LastSent("NotificationsRead")->String("email"), kEmail);
    EXPECT_EQ(LastSent("NotificationsRead")->String("status"), "") << "the id is not sent";

    Press(*s.notifyViewPanel->FindDescendant("notifyViewBackBtn"));
    EXPECT_FALSE(s.notifyViewPanel->activeSelf());
}

TEST_F(NotificationsTest, RowsWithoutKeysShowEmptyTextsAndMalformedOnesAddNone) {
    Arrive("{}");
    Arrive("not json");
    Arrive(R"(["message"])");
    ASSERT_EQ(ludo->inbox().rows().size(), 1u) << "rows arrive with the inbox closed too";
    EXPECT_EQ(RowText(0, "Description"), "");
    EXPECT_EQ(RowText(0, "Date"), "");
    EXPECT_EQ(CountLog("\"GetNotifications\": argument is not a JSON object"), 2);
}

TEST_F(NotificationsTest, RowsStackInAScrollingListThatStopsAtItsEndsAndStartsAtTheTop) {
    LudoScene& s = objects();
    Press(*s.notifyButton.object);
    for (int i = 0; i < 20; ++i) wire->Event("GetNotifications", R"({"message":"row"})");
    Frame();
    GameObject& list = *s.notifyScrollContent->parent();
    ASSERT_NE(list.Get<ScrollRect>(), nullptr) << "the rows' container is a scrolling list's content";
    const float pitch = Row(0).localPosition().y - Row(1).localPosition().y;
    ASSERT_GT(pitch, Row(0).size().y) << "rows apart, one under the other";

    EXPECT_FALSE(ScrollBy(list, -50)) << "already at the newest";
    ASSERT_TRUE(ScrollBy(list, 100'000));
    // At the end, the last row's bottom meets the list's bottom edge.
    const float bottom = Row(19).position().y - Row(19).size().y / 2;
    EXPECT_NEAR(bottom, list.position().y - list.size().y / 2, 0.01f);
    EXPECT_FALSE(ScrollBy(list, 1));

    // A row arriving while scrolled lines up under the others, and the list may go on to it.
    wire->Event("GetNotifications", R"({"message":"late"})");
    Frame();
    EXPECT_FLOAT_EQ(Row(20).localPosition().y, Row(19).localPosition().y - pitch);
    EXPECT_TRUE(ScrollBy(list, 1));
    Press(Tab(1));
    Arrive(R"({"message":"first"})");
    EXPECT_EQ(s.notifyScrollContent->localPosition().y, 0) << "a new list starts at the top";
}

class BellTest : public NotificationsTest {
protected:
    static constexpr double k60 = 1.0 / 60;
    // The frames, counted from 1, on which the bell changed its look.
    std::vector<int> changes;
    int frame = 0;
    void Run(int frames) {
        for (int i = 0; i < frames; ++i) {
            const SpriteRef before = objects().notifyButton->sprite;
            Frame(k60);
            ++frame;
            if (objects().notifyButton->sprite != before) changes.push_back(frame);
        }
    }
    void Alarm(const char* value) { wire->Event("NotificationsAlarm", std::string(R"({"alarm":")") + value + "\"}"); }
};

TEST_F(BellTest, BlinksEveryFortyFramesStartingWithTheRestingLook) {
    LudoScene& s = objects();
    Run(100);
    EXPECT_TRUE(changes.empty()) << "no alarm, no blink";

    Alarm("yes");  // handled in the next frame, 101
    Run(200);      // to 300
    // The first blink (frame 140) shows the resting look, so the first change is the one after.
    EXPECT_EQ(changes, (std::vector<int>{180, 220, 260, 300}));
    EXPECT_EQ(s.notifyButton->sprite, s.notifyIndicatorSprite[0]);

    Alarm("yes");  // a second "yes" does not restart the blink
    Run(45);       // to 345, five frames after the alarm look came at 340
    EXPECT_EQ(changes.back(), 340);
    ASSERT_EQ(s.notifyButton->sprite, s.notifyIndicatorSprite[1]);

    // "no" puts the resting look back at once.
    Alarm("no");
    Run(1);
    EXPECT_EQ(changes.back(), 346);
    EXPECT_EQ(s.notifyButton->sprite, s.notifyIndicatorSprite[0]);
    EXPECT_FALSE(ludo->inbox().notifyAlarmChe());
    changes.clear();
    Run(200);  // to 546
    EXPECT_TRUE(changes.empty());

    // The next alarm goes on from where the counters stood: five frames had counted and the
    // next look is the resting one, so the blinks come at 581 (unseen), 621 and 661.
    Alarm("yes");
    Run(120);
    EXPECT_EQ(changes, (std::vector<int>{621, 661}));
}

TEST_F(BellTest, AnythingButYesStopsTheAlarm) {
    const char* stops[] = {R"({"alarm":"no"})", R"({"alarm":"YES"})", R"({})", R"({"alarm":1})"};
    for (const char* stop : stops) {
        SCOPED_TRACE(stop);
        Alarm("yes");
        Frame();
        ASSERT_TRUE(ludo->inbox().notifyAlarmChe());
        wire->Event("NotificationsAlarm", stop);
        Frame();
        EXPECT_FALSE(ludo->inbox().notifyAlarmChe());
        EXPECT_EQ(objects().notifyButton->sprite, objects().notifyIndicatorSprite[0]);
    }
}

}  // namespace
}  // namespace vd::test
