// The internet check: one probe at a time, two real seconds apart, any HTTP answer online.

#include "unit/scene/ludo_fixture.h"

namespace vd::test {
namespace {

class InternetCheckTest : public LudoFixture {
protected:
    void SetUp() override {
        LudoValues::instance().email = "9876543210@vandoro.test";
        Start();
        wire->Up();
        Frame();
    }
    std::size_t Probes() const { return fake.http.calls.size(); }
    // Runs frames until the check sends its next probe.
    void NextProbe() {
        const std::size_t before = Probes();
        for (int i = 0; i < 100 && Probes() == before; ++i) Frame();
        ASSERT_EQ(Probes(), before + 1);
    }
};

TEST_F(InternetCheckTest, ProbesTheProbeAddressWithABoundedTimeout) {
    ASSERT_EQ(Probes(), 1u);
    EXPECT_EQ(fake.http.calls[0].method, "GET");
    EXPECT_EQ(fake.http.calls[0].url, "http://probe.test/probe");
    EXPECT_GT(fake.http.calls[0].timeoutSeconds, 0);
    EXPECT_LE(fake.http.calls[0].timeoutSeconds, 10);

    Frames(40);  // an unanswered probe is not repeated while it runs
    EXPECT_EQ(Probes(), 1u);
}

TEST_F(InternetCheckTest, OfflineShowsTheNoticeOnceAndRecoveryRejoinsOnce) {
    ASSERT_TRUE(fake.http.FailLast("Could not resolve host"));
    Frame();
    EXPECT_FALSE(ludo->state().ConnectChe);
    EXPECT_TRUE(objects().internetCheckPanel->activeSelf());

    // Still offline: the next probes change nothing and do not log again.
    for (int i = 0; i < 3; ++i) {
        NextProbe();
        ASSERT_TRUE(fake.http.FailLast());
    }
    Frame();
    EXPECT_TRUE(objects().internetCheckPanel->activeSelf());
    EXPECT_EQ(CountLog("internet check failed"), 1);

    // Any HTTP answer counts as online, error statuses included.
    NextProbe();
    ASSERT_TRUE(fake.http.RespondLast(404));
    Frame();
    EXPECT_TRUE(ludo->state().ConnectChe);
    EXPECT_FALSE(objects().internetCheckPanel->activeSelf());
    ASSERT_EQ(CountSent("JoinSocket"), 1);
    EXPECT_EQ(LastSent("JoinSocket")->String("email"), "9876543210@vandoro.test");

    NextProbe();
    ASSERT_TRUE(fake.http.RespondLast(500));
    NextProbe();
    EXPECT_EQ(CountSent("JoinSocket"), 1) << "staying online sends nothing";
}

TEST_F(InternetCheckTest, WaitsTwoSecondsOfRealTimeBetweenProbes) {
    ASSERT_TRUE(fake.http.RespondLast(200));
    Frame();  // t = 0.5: answered, the pause starts
    Frames(7);
    EXPECT_EQ(Probes(), 1u);
    Frame();  // two real seconds after the answer
    EXPECT_EQ(Probes(), 2u);

    // A stall counts in full: the game clock is capped, real time is not.
    ASSERT_TRUE(fake.http.RespondLast(200));
    Frame();
    Frame(5.0);
    EXPECT_LT(ludo->engine().time.deltaTime, 1.0);
    EXPECT_EQ(Probes(), 3u);
}

}  // namespace
}  // namespace vd::test
