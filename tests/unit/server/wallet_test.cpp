// The server's wallet: withdrawals checked against the winnings and the profile's detail and
// moved into a pending payout, the history pages read from the ledger, the referral commission
// paid once, and payout details checked per tag.

#include <gmock/gmock.h>

#include "server/areas/accounts.h"
#include "server/areas/wallet.h"
#include "unit/server/server_fixture.h"

namespace vd::test {
namespace {

using ::testing::ElementsAre;

constexpr server::ConnectionId kAsha = 1, kAshaAgain = 2, kRavi = 3;
constexpr const char* kMobile = "9876500001";

class WalletServerTest : public ServerTest {
protected:
    void SetUp() override {
        ServerTest::SetUp();
        Register(kAsha, kMobile);
        sink.sent.clear();
    }
    void Pay(std::string_view mobile, server::Purse purse, server::Paise amount, std::string_view reason,
             std::string_view reference = "t1@1800000000") {
        ASSERT_TRUE(server->services().ApplyBalanceChange({Email(mobile), purse, amount, reason, reference}));
    }
    void Edit(server::ConnectionId from, std::string tag, std::string value) {
        TestObject r;
        r.email = Email(kMobile);
        r.profile_edit = std::move(tag);
        r.profile_edit_str = std::move(value);
        Send(from, "ProfileEdit", r);
    }
    TestObject Withdrawal(std::string amount, std::string wType, std::string upi, std::string paytm) {
        TestObject r;
        r._id = std::to_string(Account(kMobile).id);
        r.email = Email(kMobile);
        r.withdrawAmt = std::move(amount);
        r.wTypeStr = std::move(wType);
        r.upi = std::move(upi);
        r.paytm = std::move(paytm);
        return r;
    }
    std::int64_t Count(std::string_view sql) {
        auto st = server->services().store().Prepare(sql);
        return st.Next() ? st.Int(0) : -1;
    }
};

TEST_F(WalletServerTest, AWithdrawalPassesOnlyWithinTheWinningsToTheProfilesDetail) {
    Edit(kAsha, "UpiEdit", "asha@okbank");
    Edit(kAsha, "PaytmEdit", "9876500001");
    Pay(kMobile, server::Purse::Cash, 40 * 100, "prize");
    Send(kAsha, "Withdraw", Withdrawal("10", "UPI", "asha@okbank", ""));
    EXPECT_EQ(sink.Last(kAsha, "Withdraw")->String("status"), "Withdrawals open after your first deposit");
    ASSERT_TRUE(Deposit(kMobile, 10));
    const struct {
        const char* what;
        const char* amount;
        const char* wType;
        const char* upi;
        const char* paytm;
        const char* status;
    } refused[] = {
        {"above the winnings", "41", "UPI", "asha@okbank", "", "Cash not available"},
        {"below the minimum", "4", "UPI", "asha@okbank", "", "Minimum is 5 Rupees"},
        {"negative", "-10", "UPI", "asha@okbank", "", "Enter a whole number of rupees"},
        {"fractional", "12.5", "UPI", "asha@okbank", "", "Enter a whole number of rupees"},
        {"blank", "", "PayTM", "", "9876500001", "Enter a whole number of rupees"},
        {"another UPI address", "10", "UPI", "mallory@okbank", "", "UPI details differ from your profile"},
        {"another Paytm number", "10", "PayTM", "", "9999999999", "PayTM details differ from your profile"},
        {"no method", "10", "", "asha@okbank", "9876500001", "Choose UPI or PayTM"},
        {"a method of its own", "10", "Bank", "asha@okbank", "9876500001", "Choose UPI or PayTM"},
    };
    const auto ledgerBefore = Count("SELECT COUNT(*) FROM ledger");
    for (const auto& c : refused) {
        SCOPED_TRACE(c.what);
        sink.sent.clear();
        Send(kAsha, "Withdraw", Withdrawal(c.amount, c.wType, c.upi, c.paytm));
        const auto answer = sink.Last(kAsha, "Withdraw");
        ASSERT_TRUE(answer);
        EXPECT_EQ(answer->String("status"), c.status);
        EXPECT_EQ(answer->Double("cash"), 40);
        EXPECT_EQ(Account(kMobile).cash, 40 * 100);
    }
    EXPECT_EQ(Count("SELECT COUNT(*) FROM ledger"), ledgerBefore);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM payouts"), 0);

    Send(kAsha, "Withdraw", Withdrawal("15", "PayTM", "", "9876500001"));
    auto answer = sink.Last(kAsha, "Withdraw");
    EXPECT_EQ(answer->String("status"), "success");
    EXPECT_EQ(answer->Double("cash"), 25);
    Send(kAsha, "Withdraw", Withdrawal("25", "UPI", "asha@okbank", ""));
    answer = sink.Last(kAsha, "Withdraw");
    EXPECT_EQ(answer->String("status"), "success");
    EXPECT_EQ(answer->Double("cash"), 0);
    auto payouts = server->services().store().Prepare(
        "SELECT amount, method, detail, state FROM payouts ORDER BY id");
    ASSERT_TRUE(payouts.Next());
    EXPECT_EQ(payouts.Int(0), 1500);
    EXPECT_EQ(payouts.Text(1), "PayTM");
    EXPECT_EQ(payouts.Text(2), "9876500001");
    EXPECT_EQ(payouts.Text(3), "pending");
    ASSERT_TRUE(payouts.Next());
    EXPECT_EQ(payouts.Text(2), "asha@okbank");
    ExpectLedgerMatchesBalances();
}

TEST_F(WalletServerTest, AMissingDetailOrAForeignIdIsRefused) {
    Pay(kMobile, server::Purse::Cash, 40 * 100, "prize");
    ASSERT_TRUE(Deposit(kMobile, 10));
    Send(kAsha, "Withdraw", Withdrawal("10", "UPI", "", ""));
    EXPECT_EQ(sink.Last(kAsha, "Withdraw")->String("status"), "UPI details not filled");

    LogLines log;
    sink.sent.clear();
    TestObject foreign = Withdrawal("10", "UPI", "", "");
    foreign._id = "999";
    Send(kAsha, "Withdraw", foreign);
    EXPECT_TRUE(sink.To(kAsha).empty());
    EXPECT_TRUE(log.Contains("the _id is not the account's"));
    EXPECT_EQ(Account(kMobile).cash, 40 * 100);
}

TEST_F(WalletServerTest, TwoWithdrawalsRacingForTheSameWinningsPayOnce) {
    Edit(kAsha, "UpiEdit", "asha@okbank");
    ASSERT_TRUE(Deposit(kMobile, 10));
    Pay(kMobile, server::Purse::Cash, 30 * 100, "prize");
    SignIn(kAshaAgain, kMobile);  // the same player on a second link
    sink.sent.clear();
    Send(kAsha, "Withdraw", Withdrawal("30", "UPI", "asha@okbank", ""));
    Send(kAshaAgain, "Withdraw", Withdrawal("30", "UPI", "asha@okbank", ""));
    EXPECT_EQ(sink.Last(kAsha, "Withdraw")->String("status"), "success");
    EXPECT_EQ(sink.Last(kAshaAgain, "Withdraw")->String("status"), "Cash not available");
    EXPECT_EQ(Account(kMobile).cash, 0);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM payouts"), 1);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM ledger WHERE reason = 'withdrawal'"), 1);
    ExpectLedgerMatchesBalances();
}

TEST_F(WalletServerTest, HistoryPagesTheLedgerNewestFirstAndSaysNoPastTheEnd) {
    // A mixed run: the sign-up bonus, a deposit, entry fees, a prize, a refund, a withdrawal.
    Edit(kAsha, "UpiEdit", "asha@okbank");
    Pay(kMobile, server::Purse::Chips, 100 * 100, "payment", "payment 1234");
    for (int i = 0; i < 10; ++i) Pay(kMobile, server::Purse::Chips, -5 * 100, "entry_fee");
    Pay(kMobile, server::Purse::Cash, 18 * 100, "prize");
    Pay(kMobile, server::Purse::Chips, 5 * 100, "refund", "room 12345");
    Pay(kMobile, server::Purse::Cash, 3 * 100, "roulette_win", "roulette 7");
    Send(kAsha, "Withdraw", Withdrawal("8", "UPI", "asha@okbank", ""));
    ASSERT_EQ(sink.Last(kAsha, "Withdraw")->String("status"), "success");
    ExpectLedgerMatchesBalances();
    // 16 rows in all.
    const auto page = [&](const char* no) {
        sink.sent.clear();
        TestObject r;
        r.email = Email(kMobile);
        r.no = no;
        Send(kAsha, "GetHistory", r);
        std::vector<std::string> rows;
        for (const auto& s : sink.To(kAsha, "GetHistory")) {
            const auto row = net::JsonArgs::Parse(s.data);
            if (row->String("status") == "no") {
                rows.push_back("no");
                continue;
            }
            rows.push_back(std::to_string(row->Int("no")) + " " + row->String("method") + " " + row->String("amount") +
                           " " + row->String("game_name"));
            EXPECT_EQ(row->String("date"), "15 Jan 2027 08:00");
        }
        return rows;
    };
    const auto first = page("0");
    ASSERT_EQ(first.size(), 10u);
    EXPECT_EQ(first[0], "0 Withdrawal (UPI) -₹8 Wallet");
    EXPECT_EQ(first[1], "1 Roulette win +₹3 Roulette");
    EXPECT_EQ(first[2], "2 Refund +₹5 Private room 12345");
    EXPECT_EQ(first[3], "3 Prize +₹18 1v1 Battle");
    EXPECT_EQ(first[4], "4 Entry fee -₹5 1v1 Battle");
    EXPECT_THAT(page("10"), ElementsAre("10 Entry fee -₹5 1v1 Battle", "11 Entry fee -₹5 1v1 Battle",
                                        "12 Entry fee -₹5 1v1 Battle", "13 Entry fee -₹5 1v1 Battle",
                                        "14 Deposit +₹100 Wallet", "15 Bonus +₹50 Wallet"));
    EXPECT_THAT(page("20"), ElementsAre("no"));
    EXPECT_THAT(page("30"), ElementsAre("no"));

    LogLines log;
    for (const char* bad : {"-10", "ten", "", "99999999999"}) {
        SCOPED_TRACE(bad);
        EXPECT_TRUE(page(bad).empty());
    }
    EXPECT_TRUE(log.Contains("bad no field"));
}

TEST_F(WalletServerTest, TheReferralCommissionIsTheServersFigurePaidOnce) {
    const auto code = Account(kMobile).referralCode;
    Register(kRavi, "9876500002", code);
    Pay("9876500002", server::Purse::Chips, 150 * 100, "payment", "payment 1");  // 200 chips
    sink.sent.clear();
    TestObject claim;
    claim.commission = "5000";  // what a client claims is not what is paid
    Send(kRavi, "ReferCommission", claim);
    Send(kRavi, "ReferCommission", claim);
    SignIn(kRavi, "9876500002");
    Send(kRavi, "ReferCommission", claim);
    EXPECT_EQ(Account(kMobile).cash, 10 * 100) << "5 % of 200 chips, once";
    EXPECT_EQ(Count("SELECT COUNT(*) FROM referral_commissions"), 1);
    const auto pushes = sink.To(kAsha, "UpdateCash");
    ASSERT_EQ(pushes.size(), 1u);
    EXPECT_EQ(net::JsonArgs::Parse(pushes[0].data)->Double("cash"), 10);

    // A player nobody referred pays nothing, however often it asks.
    Send(kAsha, "ReferCommission", claim);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM referral_commissions"), 1);
    ExpectLedgerMatchesBalances();
}

TEST_F(WalletServerTest, ACommissionReportedBeforeTheFirstDepositIsHeldUntilIt) {
    Register(kRavi, "9876500002", Account(kMobile).referralCode);
    TestObject claim;
    claim.commission = "5";
    Send(kRavi, "ReferCommission", claim);
    EXPECT_EQ(Account(kMobile).cash, 0) << "held back";
    EXPECT_EQ(Account(kMobile).chips, 5000);
    ASSERT_TRUE(Deposit("9876500002", 100));
    EXPECT_EQ(Account(kMobile).cash, 250) << "5 % of the 50 chips it had when it reported";
    EXPECT_EQ(Account(kMobile).chips, 5000 + server::kReferralCredit);
    EXPECT_EQ(sink.Last(kAsha, "UpdateCash")->Double("cash"), 2.5);
    Send(kRavi, "ReferCommission", claim);
    ASSERT_TRUE(Deposit("9876500002", 100));
    EXPECT_EQ(Account(kMobile).cash, 250) << "each is paid once";
    EXPECT_EQ(Count("SELECT COUNT(*) FROM ledger WHERE reason LIKE 'referral%'"), 2);
    ExpectLedgerMatchesBalances();
}

TEST_F(WalletServerTest, PayoutDetailsAreCheckedPerTagAndAnsweredWithWhatIsStored) {
    const struct {
        const char* tag;
        const char* typed;
        const char* stored;  // what the answer's pStr carries afterwards
        bool refused;        // the answer says the typed value did not take
    } cases[] = {
        {"ANameEdit", "  Asha Rao ", "Asha Rao", false},
        {"ANameEdit", "<script>", "Asha Rao", true},
        {"ANameEdit", "आशा राव", "आशा राव", false},
        {"AccNumEdit", "00012345678", "00012345678", false},
        {"AccNumEdit", "1234", "00012345678", true},
        {"AccNumEdit", "12345678901234567890", "00012345678", true},
        {"IfscEdit", "sbin0001234", "SBIN0001234", false},
        {"IfscEdit", "SBIN1001234", "SBIN0001234", true},
        {"UpiEdit", "asha.rao@okbank", "asha.rao@okbank", false},
        {"UpiEdit", "asha@ok bank", "asha.rao@okbank", true},
        {"UpiEdit", "@okbank", "asha.rao@okbank", true},
        {"UpiEdit", "asha'--@okbank", "asha.rao@okbank", true},
        {"PaytmEdit", "9876500001", "9876500001", false},
        {"PaytmEdit", "98765", "9876500001", true},
        {"PaytmEdit", "98765abcde", "9876500001", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.tag) + " " + c.typed);
        sink.sent.clear();
        Edit(kAsha, c.tag, c.typed);
        const auto answer = sink.Last(kAsha, "ProfileEdit");
        ASSERT_TRUE(answer);
        EXPECT_EQ(answer->String("edit"), c.tag);
        EXPECT_EQ(answer->String("pStr"), c.stored);
        EXPECT_EQ(answer->String("refused"), c.refused ? "yes" : "");
    }
    const auto a = Account(kMobile);
    EXPECT_EQ(a.accountHolderName, "आशा राव");
    EXPECT_EQ(a.accountNumber, "00012345678");
    EXPECT_EQ(a.ifscCode, "SBIN0001234");
    EXPECT_EQ(a.upiId, "asha.rao@okbank");
    EXPECT_EQ(a.paytm, "9876500001");

    // An unknown tag changes nothing and gets no answer; a foreign account is refused.
    sink.sent.clear();
    Edit(kAsha, "NameEdit", "Mallory");
    EXPECT_TRUE(sink.To(kAsha).empty());
    Register(kRavi, "9876500002");
    sink.sent.clear();
    Edit(kRavi, "UpiEdit", "mallory@okbank");  // the record names Asha's account
    EXPECT_TRUE(sink.To(kRavi).empty());
    EXPECT_EQ(Account(kMobile).upiId, "asha.rao@okbank");
    EXPECT_EQ(Account(kMobile).name, "Player 0001");
}

}  // namespace
}  // namespace vd::test
