// The roulette's money on the server: the entry held in a session, wins accepted within what
// a spin can pay, the credits left returned once, and every step in the ledger.

#include "server/areas/roulette.h"

#include <gmock/gmock.h>

#include "server/store/notification_store.h"
#include "server/store/roulette_rule.h"
#include "unit/server/server_fixture.h"

namespace vd::test {
namespace {

using server::Paise;

// A player enters on the lobby connection, reports wins and leaves on the roulette scene's
// connection, and the tests follow chips, cash and the ledger. The entry moves out of the chips
// into a session, one credit to the rupee. Each accepted win pays cash and charges the session the
// fewest credits that could have won it. Leaving, or idling too long, closes the session and
// returns no more than those charges leave. The two RouletteRule tests check that arithmetic
// without a server.
constexpr server::ConnectionId kLudo = 1, kTable = 2, kOther = 3;
constexpr const char* kMobile = "9876500001";  // signs up with 50 rupees of chips

class RouletteTest : public ServerTest {
protected:
    void SetUp() override {
        ServerTest::SetUp();
        Register(kLudo, kMobile);
        // A second connection on the same account. Balance updates are expected here, even for an
        // entry sent from the other connection.
        SignIn(kTable, kMobile);  // the roulette scene's own link
        sink.sent.clear();
    }

    // The fee is text in rupees, as the client sends it, so malformed values can be tried too.
    // "20" takes 2000 paise.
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
    std::vector<std::string> PersonalMessages(const char* mobile) {
        std::vector<std::string> out;
        for (const auto& n : server::PersonalNotifications(server->services().store(), Account(mobile).id, 20))
            out.push_back(n.message);
        return out;
    }
    // Counts stored reports of both kinds: one win and one leave make 2. The -1 cannot be mistaken
    // for an empty table.
    std::int64_t Reports() {
        auto st = server->services().store().Prepare("SELECT COUNT(*) FROM roulette_reports");
        return st.Next() ? st.Int(0) : -1;
    }

    // Being a member, it exists before SetUp runs and collects log lines for the whole test.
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

    // The win of 100 charged one credit of the 20, so up to 19 could return. The 12 reported is
    // less and comes back whole: 3000 + 1200 = 4200.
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
    // "60" is a valid number but exceeds the 50 rupees held. "0" takes nothing and opens no
    // session, so the win after the loop has nothing to count against.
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
    // The second entry took nothing, or this would be 3000. Leaving with all 10 credits restores
    // 5000, and the next entry brings it to 4000 again.
    EXPECT_EQ(Chips(kMobile), 4000);
    Leave("10");
    Enter("10");
    EXPECT_EQ(Chips(kMobile), 4000) << "after leaving the player may sit down again";
}

TEST(RouletteRule, EachWinIsChargedTheFewestCreditsAnySpinStakesToPayIt) {
    struct Case {
        std::int64_t win;
        std::optional<std::int64_t> least;
        const char* how;
    };
    // A group stake costs one credit and pays 2. So 101 is 19 × 5 + 3 × 2 for 22 credits, while
    // 150 by way of x100 would need 1 + 25 = 26, more than the 15 at x10.
    const Case cases[] = {
        {1, std::nullopt, "no spin pays a single credit"},
        {2, 1, "one credit at x2, or one group stake"},
        {3, 1, "one credit at x3"},
        {7, 2, "one credit at x5 and one group stake"},
        {100, 1, "one credit at the top multiple"},
        {101, 22, "odd: no even multiple pays it; 19 credits at x5 and three group stakes"},
        {150, 15, "15 credits at x10; one at x100 would leave 50 for 25 group stakes"},
        {1000, 10, "ten credits at the top multiple"},
        {1001, 202, "one past the top: 199 credits at x5 and three group stakes"},
        {0, std::nullopt, "nothing"},
        {-5, std::nullopt, "less than nothing"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        EXPECT_EQ(server::LeastStakeFor(c.win), c.least) << c.win;
    }
}

TEST(RouletteRule, ClaimsFitInTheCreditAndTheReturnIsWhatTheirChargesLeave) {
    // The first number is the credit brought in, the second what earlier claims have charged. Half
    // therefore has 6 left: a win of 600 needs exactly 6 and fits, while 700 needs 7 and does not.
    const server::RouletteTally fresh{10, 0}, spent{10, 10}, half{10, 4};
    EXPECT_EQ(server::ChargeForClaim(fresh, 1000), 10);
    EXPECT_EQ(server::ChargeForClaim(fresh, 1001), std::nullopt);
    EXPECT_EQ(server::ChargeForClaim(spent, 2), std::nullopt) << "every spin costs at least one credit";
    EXPECT_EQ(server::ChargeForClaim(half, 600), 6);
    EXPECT_EQ(server::ChargeForClaim(half, 700), std::nullopt);
    EXPECT_EQ(server::CreditReturned(fresh, 10), 10);
    // The smaller of the credit reported and the credit left: 10 reported against 6 left gives 6,
    // and 3 reported gives 3.
    EXPECT_EQ(server::CreditReturned(half, 10), 6);
    EXPECT_EQ(server::CreditReturned(half, 3), 3);
    EXPECT_EQ(server::CreditReturned(spent, 10), 0);
}

TEST_F(RouletteTest, ClaimsPastWhatTheCreditCouldWinAreRefusedAndTheEndReturnsWhatTheyLeave) {
    Enter("10");
    Win("1001");  // more than ten credits can win on any spin
    EXPECT_EQ(Cash(), 0);
    EXPECT_TRUE(log.Contains("could have won"));
    // Each of these charges 5 of the 10 credits, so the second uses up the session exactly and is
    // still accepted.
    Win("500");  // five credits at the top multiple
    Win("500");
    Win("2");    // the credit is spent: no spin is left to have won it
    EXPECT_EQ(Cash(), 100000);
    for (const char* bad : {"0", "abc", "-3", "2.5"}) Win(bad);
    EXPECT_EQ(Cash(), 100000);
    Leave("10");
    EXPECT_EQ(Chips(kMobile), 4000) << "the claims spent the whole credit, so nothing comes back";
    ExpectLedgerMatchesBalances();

    Enter("10");
    Win("30");  // three credits at x10
    // The claim charged 3 of 10, so 7 are left. The 9 reported is cut to 7, and the balance goes
    // from 3000 to 3700.
    Leave("9");
    EXPECT_EQ(Chips(kMobile), 3700) << "the forty less the ten, and the seven the claim left";
    EXPECT_TRUE(log.Contains("returning what they leave"));
    ExpectLedgerMatchesBalances();
}

TEST_F(RouletteTest, LeavingReturnsTheCreditLeftOnce) {
    Enter("10");
    Leave("0");
    EXPECT_EQ(Chips(kMobile), 4000) << "nothing left, nothing returned";
    Win("5");
    EXPECT_EQ(Cash(), 0) << "and the session is closed";
}

TEST_F(RouletteTest, ReportsForAnotherAccountAreRefused) {
    // The sender is signed in, but to another account than the one its message names, and that
    // mismatch is what gets the report refused.
    Register(kOther, "9876500002");
    Enter("10");
    TestObject r;
    r.email = Email(kMobile);
    r.cash = "50";
    Send(kOther, "GameWin", r);
    EXPECT_EQ(Cash(), 0);
}

TEST_F(RouletteTest, AnIdleSessionLapsesWithWhatTheRuleLeavesBackAndThePlayerIsTold) {
    Enter("10");
    Win("300");  // three credits at the top multiple
    now += server::kRouletteIdleSeconds - 1;
    server->Tick();
    // Refused because the session is open, and it does not restart the idle time: 2 seconds later
    // the session lapses, counted from the last win.
    Enter("10");
    EXPECT_EQ(Chips(kMobile), 4000) << "still open";
    now += 2;
    server->Tick();
    EXPECT_EQ(Chips(kMobile), 4700) << "the seven credits the claim left came back";
    EXPECT_EQ(sink.Last(kTable, "Updated_Chips")->Double("chips"), 47);
    EXPECT_TRUE(log.Contains("lapsed"));
    EXPECT_THAT(PersonalMessages(kMobile), ::testing::Contains(::testing::HasSubstr("₹7 came back to your chips")));
    Enter("10");
    EXPECT_EQ(Chips(kMobile), 3700) << "the player may sit down again";
    ExpectLedgerMatchesBalances();

    // Coming back to the table after the lapse, before the tick saw it, lapses it as well.
    Win("700");
    // No tick follows, so the entry itself must close the old session first. The win of 700
    // charged 7 credits, so 300 paise come back before the new 1000 is taken: 3700 becomes 3000.
    now += server::kRouletteIdleSeconds + 1;
    Enter("10");
    EXPECT_EQ(Chips(kMobile), 3700 + 300 - 1000);
    ExpectLedgerMatchesBalances();
}

}  // namespace
}  // namespace vd::test
