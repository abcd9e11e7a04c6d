// The roulette's money on the server: the entry held in a session, wins accepted within what
// a spin can pay, the credits left returned once, and every step in the ledger.

#include "server/areas/roulette.h"
#include "unit/server/server_fixture.h"

namespace vd::test {
namespace {

using server::Paise;

constexpr server::ConnectionId kLudo = 1, kTable = 2, kOther = 3;
constexpr const char* kMobile = "9876500001";  // signs up with 50 rupees of chips

class RouletteTest : public ServerTest {
protected:
    void SetUp() override {
        ServerTest::SetUp();
        Register(kLudo, kMobile);
        SignIn(kTable, kMobile);  // the roulette scene's own link
        sink.sent.clear();
    }

    void Enter(std::string_view fee, server::ConnectionId from = kLudo) {
        TestObject r;
        r.email = Email(kMobile);
        r.entryFee = std::string(fee);
        Send(from, "VerifyChips", r);
    }
    void Win(std::string_view cash) {
        TestObject r;
        r.email = Email(kMobile);
        r.cash = std::string(cash);
        Send(kTable, "GameWin", r);
    }
    void Leave(std::string_view credit) {
        TestObject r;
        r.email = Email(kMobile);
        r.credit = std::string(credit);
        Send(kTable, "GameEnd", r);
    }
    Paise Cash() { return Account(kMobile).cash; }
    std::int64_t Reports() {
        auto st = server->services().store().Prepare("SELECT COUNT(*) FROM roulette_reports");
        return st.Next() ? st.Int(0) : -1;
    }

    LogLines log;
};

TEST_F(RouletteTest, TheEntryIsHeldUntilTheCreditsLeftComeBack) {
    Enter("20");
    EXPECT_EQ(Chips(kMobile), 3000);
    ASSERT_TRUE(sink.Last(kTable, "Updated_Chips"));
    EXPECT_EQ(sink.Last(kTable, "Updated_Chips")->Double("chips"), 30);

    Win("100");
    EXPECT_EQ(Cash(), 10000);
    EXPECT_EQ(sink.Last(kTable, "Updated_Cash")->Double("cash"), 100);

    Leave("12");
    EXPECT_EQ(Chips(kMobile), 4200);
    EXPECT_EQ(Reports(), 2);
    ExpectLedgerMatchesBalances();

    Win("10");
    Leave("5");
    EXPECT_EQ(Cash(), 10000) << "a closed session takes no more reports";
    EXPECT_EQ(Chips(kMobile), 4200);
}

TEST_F(RouletteTest, EntriesThatCannotBeHeldAreRefused) {
    struct Case {
        const char* fee;
        Paise chipsAfter;
    };
    const Case cases[] = {{"ten", 5000}, {"-5", 5000}, {"", 5000}, {"60", 5000}, {"0", 5000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fee);
        Enter(c.fee);
        EXPECT_EQ(Chips(kMobile), c.chipsAfter);
    }
    Win("10");
    EXPECT_EQ(Cash(), 0) << "a free game or a refused entry opens no session";
    EXPECT_TRUE(log.Contains("GameWin"));
    ExpectLedgerMatchesBalances();
}

TEST_F(RouletteTest, OneSessionAtATime) {
    Enter("10");
    Enter("10");
    EXPECT_EQ(Chips(kMobile), 4000);
    Leave("10");
    Enter("10");
    EXPECT_EQ(Chips(kMobile), 4000) << "after leaving the player may sit down again";
}

TEST_F(RouletteTest, AClaimAboveWhatOneSpinCanPayIsRefused) {
    Enter("10");
    Win("1001");  // ten credits times the top multiplier is 1000
    EXPECT_EQ(Cash(), 0);
    EXPECT_TRUE(log.Contains("more than one spin can pay"));
    Win("1000");
    EXPECT_EQ(Cash(), 100000);
    for (const char* bad : {"0", "abc", "-3"}) Win(bad);
    EXPECT_EQ(Cash(), 100000);
    ExpectLedgerMatchesBalances();
}

TEST_F(RouletteTest, LeavingWithMoreThanTheSessionsCreditIsRefused) {
    Enter("10");
    Leave("11");
    EXPECT_EQ(Chips(kMobile), 4000);
    Leave("0");
    EXPECT_EQ(Chips(kMobile), 4000) << "nothing left, nothing returned";
    Win("5");
    EXPECT_EQ(Cash(), 0) << "and the session is closed";
}

TEST_F(RouletteTest, ReportsForAnotherAccountAreRefused) {
    Register(kOther, "9876500002");
    Enter("10");
    TestObject r;
    r.email = Email(kMobile);
    r.cash = "50";
    Send(kOther, "GameWin", r);
    EXPECT_EQ(Cash(), 0);
}

TEST_F(RouletteTest, AnAbandonedSessionLapsesSoThePlayerCanReturn) {
    Enter("10");
    now += server::kRouletteIdleSeconds - 1;
    Enter("10");
    EXPECT_EQ(Chips(kMobile), 4000) << "still open";
    now += 2;
    Enter("10");
    EXPECT_EQ(Chips(kMobile), 3000);
    EXPECT_TRUE(log.Contains("lapsed"));
    ExpectLedgerMatchesBalances();
}

}  // namespace
}  // namespace vd::test
