// What the player sees each time the link comes up.

#include "unit/scene/ludo_fixture.h"

namespace vd::test {
namespace {

// Brings the link up against different stored preferences and checks which screen shows and which
// packets go out. The stored sign and username decide between the sign-in screen and an automatic
// sign-in, while a pending return from a table or a failed internet probe changes what the same
// link-up does. Preferences are written before Start, and scene state after it, because Start
// builds a new controller and a new wire.
class ConnectTest : public LudoFixture {};

TEST_F(ConnectTest, DecidesBetweenSignInScreenAutomaticSignInAndNothing) {
    const struct {
        const char* what;
        // Empty means the key is absent, which differs from a stored "false".
        std::optional<std::string> sign;
        std::string username;
        bool loginShown;
        bool waiting;
        const char* phone;  // null: no sign-in request
    } cases[] = {
        {"fresh install", std::nullopt, "", true, false, nullptr},
        {"logged out", "false", "9876543210@vandoro.test", true, false, nullptr},
        {"sign is compared exactly", "True", "9876543210@vandoro.test", true, false, nullptr},
        {"signed in", "true", "9876543210@vandoro.test", false, true, "9876543210"},
        {"signed in, key without the suffix", "true", "9876543210", false, true, "9876543210"},
        {"signed in without a username", "true", "", false, false, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The preferences outlive the controller, so without this the previous case's sign would
        // carry over.
        prefs.DeleteKey("sign");
        if (c.sign) prefs.SetString("sign", *c.sign);
        prefs.SetString("username", c.username);
        // Each case gets a fresh wire here, so the packet counts below start from zero.
        Start();
        wire->Up();
        Frame();

        EXPECT_EQ(objects().loginScreen->activeSelf(), c.loginShown);
        EXPECT_EQ(objects().loadingImg->activeSelf(), c.waiting);
        // The image and the flag are separate pieces of state and have to agree.
        EXPECT_EQ(ludo->state().loadingChe, c.waiting);
        EXPECT_TRUE(objects().GameModeObj->activeSelf()) << "the game modes lie under the other screens";
        if (!c.phone) {
            EXPECT_EQ(CountSent("UserRegister"), 0);
            continue;
        }
        EXPECT_EQ(objects().phoneNumber->text, c.phone);
        ASSERT_EQ(CountSent("UserRegister"), 1);
        const auto sent = LastSent("UserRegister");
        ASSERT_TRUE(sent);
        // Both stored forms, with and without the suffix, end in the same account key, so the
        // suffix is not added twice.
        EXPECT_EQ(sent->String("email"), std::string(c.phone) + "@vandoro.test");
        EXPECT_EQ(sent->String("deviceID"), fake.device.id);
        EXPECT_EQ(LudoValues::instance().email, std::string(c.phone) + "@vandoro.test");
        EXPECT_EQ(LudoValues::instance().mobile, c.phone);
    }
}

TEST_F(ConnectTest, AfterLeavingATableReturnsToTheGameModes) {
    prefs.SetString("sign", "true");
    prefs.SetString("username", "9876543210@vandoro.test");
    Start();
    objects().GameModeObj->SetActive(false);
    // Marks the return from a table. The link-up uses the flag once and clears it, and the waiting
    // image stays down although a sign-in is sent.
    ludo->state().backLoadingChe = true;
    wire->Up();
    Frame();

    EXPECT_EQ(CountSent("UserRegister"), 1);
    EXPECT_TRUE(objects().GameModeObj->activeSelf());
    EXPECT_FALSE(ludo->state().backLoadingChe);
    EXPECT_FALSE(objects().loadingImg->activeSelf());
    EXPECT_FALSE(ludo->state().loadingChe);
}

TEST_F(ConnectTest, EveryReconnectionSignsInAgain) {
    prefs.SetString("sign", "true");
    prefs.SetString("username", "9876543210@vandoro.test");
    Start();
    wire->Up();
    Frame();
    wire->Down();
    Frame();
    wire->Up();
    Frame();
    // The same wire served both link-ups, so the count covers the two sign-ins.
    EXPECT_EQ(CountSent("UserRegister"), 2);
}

TEST_F(ConnectTest, WhileOfflineALinkOnlyRestartsTheHeartbeatAndRecoveryRejoins) {
    prefs.SetString("sign", "true");
    prefs.SetString("username", "9876543210@vandoro.test");
    // No sign-in runs in this test to fill in the email, and the rejoin further down has to carry
    // it.
    LudoValues::instance().email = "9876543210@vandoro.test";
    Start();
    // Failing the probe made at start-up is what puts the scene offline.
    ASSERT_TRUE(fake.http.FailLast());
    Frame();
    ASSERT_FALSE(ludo->state().ConnectChe);
    ASSERT_TRUE(objects().internetCheckPanel->activeSelf());

    // 120 frames of a quarter second.
    Frames(4 * 30);  // half a minute without a link
    wire->Up();
    Frame();  // 30.25 s: the connect handler records the time and does nothing else
    EXPECT_FALSE(objects().loginScreen->activeSelf());
    EXPECT_TRUE(objects().loadingImg->activeSelf());
    EXPECT_EQ(CountSent("UserRegister"), 0);
    Frames(7);  // the next heartbeat, at 32 s, counts from the link's arrival
    ASSERT_EQ(CountSent("ContinueSockets"), 1);
    // A silence counted from the start-up would read about 32 here.
    EXPECT_EQ(LastSent("ContinueSockets")->String("seconds"), "1");

    // The next probe answers: the internet is back, and a rejoin replaces the sign-in (besides
    // the one the heartbeat's recovery from its half-minute lapse sends).
    const int rejoins = CountSent("JoinSocket");
    ASSERT_TRUE(fake.http.RespondLast(200));
    Frame();
    EXPECT_TRUE(ludo->state().ConnectChe);
    EXPECT_FALSE(objects().internetCheckPanel->activeSelf());
    ASSERT_EQ(CountSent("JoinSocket"), rejoins + 1);
    EXPECT_EQ(LastSent("JoinSocket")->String("email"), "9876543210@vandoro.test");
    EXPECT_EQ(CountSent("UserRegister"), 0);
}

}  // namespace
}  // namespace vd::test
