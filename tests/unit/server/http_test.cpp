// The HTTP side: the SMS stand-in's form and outbox, the payment page's one-time tokens, the
// legal pages.

#include <gmock/gmock.h>

#include <regex>

#include "server/transport/http_forms.h"
#include "server/areas/payments.h"
#include "unit/server/server_fixture.h"

namespace vd::test {
namespace {

using ::testing::HasSubstr;

// Builds HTTP requests by hand and passes them straight to server->Serve, so routes are checked by
// status and body without a socket. The sender's address and the Host header are plain fields that
// default to this machine, and tests override them to play other callers. A payment takes two
// requests: a GET of the page issues a token in hidden fields, and a POST of those fields spends
// it. Page limits and token expiry follow the fixture's clock, now.
server::Request Post(std::string path, std::string body, std::string from = "127.0.0.1",
                     std::string host = "127.0.0.1:8080") {
    return {"POST", std::move(path), "", "application/x-www-form-urlencoded", std::move(body), std::move(from),
            std::move(host)};
}
// The query goes in a field of its own, without the question mark and still percent-encoded.
// Content type and body stay empty.
server::Request Get(std::string path, std::string query = "", std::string from = "127.0.0.1",
                    std::string host = "127.0.0.1:8080") {
    return {"GET", std::move(path), std::move(query), "", "", std::move(from), std::move(host)};
}

// The body the client posts: the message encoded once, then the whole form encoded again.
constexpr const char* kClientForm =
    "apikey=key%2Bwith%2Fslash&numbers=919876500001"
    "&message=Hii%2BVandoro%2Buser%2Byour%2BOTP%2Bis%2B123456%2BPlease%2BEnter%2B%2526%2BLogin%2BPorvanel"
    "&sender=KARVEN";

TEST_F(ServerTest, TheSmsStandInDecodesTheClientsFormIntoTheOutboxOnly) {
    std::vector<server::OutboxMessage> heard;
    // The listener is set before the first post, so it hears that message as it arrives, while the
    // outbox page is read later.
    server->SetOutboxListener([&](const server::OutboxMessage& m) { heard.push_back(m); });
    LogLines log;
    const auto answer = server->Serve(Post("/send/", kClientForm));
    EXPECT_EQ(answer.status, 200);
    EXPECT_EQ(net::JsonArgs::Parse(answer.body)->String("status"), "success");

    // The message needs two rounds of decoding: %2B becomes + and then a space, and %2526 becomes
    // %26 and then &. A single round would leave the plus signs and %26 in the text.
    const std::string text = "Hii Vandoro user your OTP is 123456 Please Enter & Login Porvanel";
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0].numbers, "919876500001");
    EXPECT_EQ(heard[0].message, text);
    server->Serve(Post("/send/", "numbers=919876500002&message=second"));
    // The outbox lists its messages in order of arrival, the oldest first.
    const auto outbox = server->Serve(Get("/outbox"));
    EXPECT_EQ(outbox.status, 200);
    EXPECT_EQ(outbox.body, R"([{"numbers":"919876500001","message":")" + text +
                               R"("},{"numbers":"919876500002","message":"second"}])");
    // The code may appear in the outbox but in no log line.
    for (const auto& line : log.lines) EXPECT_THAT(line, Not(HasSubstr("123456")));
}

TEST_F(ServerTest, TheSmsStandInRefusesWhatAGatewayWouldAndTheOutboxServesLoopbackOnly) {
    // Each body has one fault. The number with a letter still has twelve characters, so its length
    // cannot be the reason for the refusal.
    struct Case {
        const char* what;
        const char* body;
    } bad[] = {
        {"no numbers", "message=hi"},
        {"a short number", "numbers=91987&message=hi"},
        {"letters in the number", "numbers=91987650000x&message=hi"},
        {"no message", "numbers=919876500001"},
        {"a broken escape", "numbers=919876500001&message=%zz"},
    };
    for (const auto& c : bad) {
        SCOPED_TRACE(c.what);
        const auto answer = server->Serve(Post("/send/", c.body));
        EXPECT_EQ(answer.status, 400);
        EXPECT_EQ(net::JsonArgs::Parse(answer.body)->String("status"), "failure");
    }
    // Still empty after five refusals: a rejected form leaves no message behind.
    EXPECT_EQ(server->Serve(Get("/outbox")).body, "[]");
    for (const char* from : {"192.168.1.20", "10.0.0.1", "", "::ffff:192.168.1.2"})
        EXPECT_EQ(server->Serve(Get("/outbox", "", from)).status, 403) << from;
    for (const char* from : {"127.0.0.1", "127.1.2.3", "::1", "::ffff:127.0.0.1"})
        EXPECT_EQ(server->Serve(Get("/outbox", "", from)).status, 200) << from;
}

TEST_F(ServerTest, MoneyAndMessageRoutesAnswerThisMachineByItsLoopbackNameOnly) {
    // Both the address and the host must point to this machine. The host is compared as a whole:
    // 127.0.0.1.rebound.example fails although it begins with a loopback address, and a port with
    // a letter in it or an empty host fails too.
    struct Case {
        const char* from;
        const char* host;
        bool served;
    } cases[] = {
        {"127.0.0.1", "127.0.0.1:8080", true},
        {"127.0.0.1", "localhost", true},
        {"::1", "[::1]:8080", true},
        {"127.0.0.1", "127.1.2.3", true},
        {"127.0.0.1", "rebound.example:8080", false},  // a web page whose name now points here
        {"127.0.0.1", "127.0.0.1.rebound.example", false},
        {"127.0.0.1", "localhost:80x", false},
        {"127.0.0.1", "", false},
        {"10.0.0.7", "127.0.0.1:8080", false},  // another machine naming ours
        {"::ffff:192.168.1.2", "localhost", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.from) + " " + c.host);
        const server::Request requests[] = {
            Get("/payments", "email=a%40b.test&amount=5&mobile=9876500001", c.from, c.host),
            Post("/payments", "email=a%40b.test", c.from, c.host),
            Post("/send/", "numbers=919876500002&message=hi", c.from, c.host),
            Get("/outbox", "", c.from, c.host),
        };
        // Only 403 is told apart from the rest, because a request let through may still fail for
        // another reason: no account is registered here, so the payment requests cannot succeed.
        for (const auto& r : requests) EXPECT_EQ(server->Serve(r).status == 403, !c.served) << r.method << " " << r.path;
    }
    EXPECT_EQ(server->Serve(Get("/terms", "", "10.0.0.7", "vandoro.example")).status, 200);  // public pages stay public
}

// Starts each payment test with one account bound to connection 1 and holding 5000 hundredths, the
// base of the balances checked below.
class PaymentTest : public ServerTest {
protected:
    void SetUp() override {
        // The base set-up has to run first, since Register uses the server and sink of the
        // fixture.
        ServerTest::SetUp();
        Register(1, "9876500001");
        sink.sent.clear();
    }
    // The page's form fields, as a browser would post them back.
    std::string PageForm(const std::string& query) {
        const auto page = server->Serve(Get("/payments", query));
        EXPECT_EQ(page.status, 200) << page.body;
        std::string form;
        // Captures name and value of each hidden input, so it depends on the exact order and
        // spacing of the attributes in the page.
        const std::regex hidden(R"re(<input type="hidden" name="(\w+)" value="([^"]*)">)re");
        // The default-constructed iterator named end marks the end of the matches. Values are
        // joined without percent-encoding, which works only while they contain no &, + or %.
        for (std::sregex_iterator it(page.body.begin(), page.body.end(), hidden), end; it != end; ++it)
            form += (form.empty() ? "" : "&") + (*it)[1].str() + "=" + (*it)[2].str();
        return form;
    }
    // %40 is the @ of the email. The mobile must belong to the same account, or the page is
    // refused.
    static constexpr const char* kQuery = "email=9876500001%40vandoro.test&amount=250&mobile=9876500001";
};

TEST_F(PaymentTest, APaymentCreditsTheChipsOnceAndPushesTheBalance) {
    const std::string form = PageForm(kQuery);
    EXPECT_THAT(form, HasSubstr("amount=250"));
    EXPECT_THAT(form, HasSubstr("token="));

    EXPECT_EQ(server->Serve(Post("/payments", form)).status, 200);
    // The amount of 250 becomes 25000 hundredths on top of the 5000 held, and the push reports the
    // sum of 30000 as 300.
    EXPECT_EQ(Chips("9876500001"), 5000 + 25000);
    EXPECT_EQ(sink.Last(1, "Updated_Chips")->Double("chips"), 300);

    const auto again = server->Serve(Post("/payments", form));
    // A spent token answers 409, which sets a repeated payment apart from a tampered form (400)
    // and an expired one (410).
    EXPECT_EQ(again.status, 409);
    EXPECT_EQ(Chips("9876500001"), 30000);
    ExpectLedgerMatchesBalances();

    // The store keeps a digest of the token, not the token.
    const std::string token = form.substr(form.find("token=") + 6);
    auto st = server->services().store().Prepare("SELECT COUNT(*) FROM payment_tokens WHERE token_hash = ?1");
    // Looks for the plain token in the hash column. A count of zero shows it was not stored as it
    // is.
    st.Bind(1, token);
    ASSERT_TRUE(st.Next());
    EXPECT_EQ(st.Int(0), 0);
}

TEST_F(PaymentTest, ATamperedOrStaleFormIsRefused) {
    // A token holds only for the amount and account its page was made for, so changing either one
    // is refused like a made-up token. A null spoil marks the case that leaves the form alone and
    // lets time pass instead.
    struct Case {
        const char* what;
        std::function<std::string(std::string)> spoil;
        int status;
    } cases[] = {
        {"another amount", [](std::string f) { return std::regex_replace(f, std::regex("amount=250"), "amount=2500"); }, 400},
        {"another token", [](std::string f) { return std::regex_replace(f, std::regex("token=\\w+"), "token=" + std::string(32, '0')); }, 400},
        {"no token", [](std::string f) { return f.substr(0, f.find("&token=")); }, 400},
        {"another account", [](std::string f) { return std::regex_replace(f, std::regex("9876500001"), "9876500009"); }, 400},
        {"an expired link", nullptr, 410},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each round gets a page and token of its own, so no case depends on what an earlier one
        // did to its token. The five pages must fit within kPaymentPagesPerAccount.
        std::string form = PageForm(kQuery);
        if (c.spoil) form = c.spoil(form);
        else now += server::kPaymentTokenSeconds + 1;
        EXPECT_EQ(server->Serve(Post("/payments", form)).status, c.status);
        EXPECT_EQ(Chips("9876500001"), 5000);
    }
    // These fail at the page itself, before there is a form to post: a zero amount, a fraction, a
    // mobile of another number, an unknown account and a broken escape.
    for (const char* query : {"email=9876500001%40vandoro.test&amount=0&mobile=9876500001",
                              "email=9876500001%40vandoro.test&amount=12.5&mobile=9876500001",
                              "email=9876500001%40vandoro.test&amount=250&mobile=9876500002",
                              "email=nobody%40vandoro.test&amount=250&mobile=9876500001", "email=%zz"})
        EXPECT_EQ(server->Serve(Get("/payments", query)).status, 400) << query;
}

TEST_F(PaymentTest, PaymentPagesComeAtABoundedRateAndTheirTokensAreDeletedAfterTheirHour) {
    const auto tokens = [&] {
        auto st = server->services().store().Prepare("SELECT COUNT(*) FROM payment_tokens");
        return st.Next() ? st.Int(0) : -1;
    };
    // Spaces the pages a minute apart, so that their tokens run out one by one and not all
    // together.
    for (int page = 0; page < server::kPaymentPagesPerAccount; ++page) {
        ASSERT_EQ(server->Serve(Get("/payments", kQuery)).status, 200) << page;
        now += 60;
    }
    LogLines log;
    EXPECT_EQ(server->Serve(Get("/payments", kQuery)).status, 429);
    EXPECT_TRUE(log.Contains("too many for one account"));
    // The page refused with 429 added no token.
    EXPECT_EQ(tokens(), server::kPaymentPagesPerAccount);
    // The first page's hour has passed: its token goes, and a new page may come.
    now += server::kPaymentTokenSeconds - server::kPaymentPagesPerAccount * 60 + 1;
    // The clock now stands kPaymentTokenSeconds + 1 after the first page, while the second page's
    // token has 59 seconds left. One token goes and one comes, so the count stays the same.
    const std::string form = PageForm(kQuery);
    EXPECT_EQ(tokens(), server::kPaymentPagesPerAccount);
    EXPECT_EQ(server->Serve(Post("/payments", form)).status, 200) << "and it pays";
    now += server::kPaymentTokenSeconds + 1;
    PageForm(kQuery);
    EXPECT_EQ(tokens(), 1) << "used or not, every token older than its hour is gone";
}

TEST_F(PaymentTest, PagesEscapeWhatTheyShow) {
    TestObject form;
    // The form accepts markup in a name, so the page has to escape it when showing it.
    form.name = "<b>Ravi</b>";
    form.username = "ravi";
    form.email = "ravi@example.test";
    form.mobile = "9876500007";
    form.password = "long-enough";
    Send(2, "UserRegister", form);
    const auto page = server->Serve(Get("/payments", "email=ravi%40example.test&amount=5&mobile=9876500007"));
    EXPECT_EQ(page.status, 200);
    EXPECT_THAT(page.body, Not(HasSubstr("<b>Ravi")));
    EXPECT_THAT(page.body, HasSubstr("&lt;b&gt;Ravi"));
}

TEST_F(ServerTest, TheLegalPagesAndTheProbeAnswer) {
    for (const char* path : {"/terms", "/privacy", "/refund", "/probe"}) {
        const auto page = server->Serve(Get(path));
        EXPECT_EQ(page.status, 200) << path;
        EXPECT_FALSE(page.body.empty()) << path;
    }
    EXPECT_EQ(server->Serve(Get("/nowhere")).status, 404);
}

// A plus sign becomes a space, while %2B gives a real plus. An escape that is cut short or has a
// non-hex digit makes the whole result nullopt, but empty input is valid and gives an empty
// string.
TEST(HttpForms, DecodingTable) {
    struct Case {
        const char* in;
        std::optional<std::string> out;
    } cases[] = {
        {"a+b%20c", "a b c"}, {"%2B%26%3D", "+&="}, {"%", std::nullopt}, {"%4", std::nullopt},
        {"%g1", std::nullopt}, {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(server::PercentDecode(c.in), c.out) << c.in;
    // The doubled & is tolerated, and for the repeated key a the first value wins. A key with no
    // value, with or without its equals sign, reads as empty, while a missing key reads as
    // nullopt.
    const auto form = server::ParseForm("a=1&&b=&c&a=2");
    ASSERT_TRUE(form);
    EXPECT_EQ(server::FormValue(*form, "a"), "1");
    EXPECT_EQ(server::FormValue(*form, "b"), "");
    EXPECT_EQ(server::FormValue(*form, "c"), "");
    EXPECT_EQ(server::FormValue(*form, "d"), std::nullopt);
}

}  // namespace
}  // namespace vd::test
