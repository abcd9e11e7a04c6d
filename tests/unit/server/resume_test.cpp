// A player back after a drop: the rejoin answered from where the match engine says the seat
// stands, and a connection that has not signed in made to verify its account first.

#include <gmock/gmock.h>

#include "unit/server/server_fixture.h"

namespace vd::test {
namespace {

using ::testing::ElementsAre;

constexpr server::ConnectionId kOld = 1, kNew = 2, kStranger = 3;
constexpr const char* kMobile = "9876500001";

// A match engine whose answer to a rejoin the test decides.
class RejoiningHost final : public server::MatchHost {
public:
    bool StartMatch(server::TableRequest) override { return false; }
    void Rejoin(std::string_view email, server::ConnectionId connection,
                std::function<void(server::Rejoined)> reply) override {
        asked.emplace_back(std::string(email), connection);
        reply(answer);
        // A seat taken back gets its board after the answer.
        if (answer.state == server::Rejoined::State::Playing) resent.push_back(connection);
    }

    server::Rejoined answer;
    std::vector<std::pair<std::string, server::ConnectionId>> asked;
    std::vector<server::ConnectionId> resent;
};

class ResumeTest : public ServerTest {
protected:
    void SetUp() override {
        ServerTest::SetUp();
        server->SetMatchHost(&host);
        Register(kOld, kMobile);
        sink.sent.clear();
    }
    void JoinSocket(server::ConnectionId from, std::string email) {
        TestObject r;
        r.email = std::move(email);
        Send(from, "JoinSocket", r);
    }
    // The client's answer to "connectMonogo": the stored key, the stored (never written)
    // password, and the device.
    void VerifyUser(server::ConnectionId from, std::string device) {
        TestObject r;
        r.email = Email(kMobile);
        r.deviceID = std::move(device);
        Send(from, "VerifyUser", r);
    }
    std::string Active(server::ConnectionId to) const {
        auto all = sink.To(to, "SocketActive");
        return all.empty() ? std::string() : all.back().data;
    }

    RejoiningHost host;
};

TEST_F(ResumeTest, ASignedInRejoinIsAnsweredFromWhereTheSeatStands) {
    using State = server::Rejoined::State;
    const struct {
        const char* what;
        server::Rejoined where;
        std::vector<std::string> names;
        const char* active;
        bool resent;
    } cases[] = {
        {"playing", {State::Playing, 3}, {"SaveSocket", "SocketActive"},
         R"({"active":"yes","gameOver":0,"currPlay":3})", true},
        {"the match ended meanwhile", {State::Over, 0}, {"SocketActive"}, R"({"active":"yes","gameOver":1})", false},
        {"no table holds a place", {State::None, 0}, {"SocketActive"}, R"({"active":"no"})", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        sink.sent.clear();
        host.asked.clear();
        host.resent.clear();
        host.answer = c.where;
        SignIn(kNew, kMobile);
        sink.sent.clear();
        Send(kNew, "JoinSocketTest", TestObject{});
        JoinSocket(kNew, Email(kMobile));
        EXPECT_EQ(sink.NamesTo(kNew), c.names);
        EXPECT_EQ(Active(kNew), c.active);
        EXPECT_THAT(host.asked, ElementsAre(std::make_pair(Email(kMobile), kNew)));
        EXPECT_EQ(host.resent, c.resent ? std::vector<server::ConnectionId>{kNew} : std::vector<server::ConnectionId>{});
    }
}

TEST_F(ResumeTest, AnotherAccountsKeyIsRefused) {
    LogLines log;
    SignIn(kNew, kMobile);
    Register(kStranger, "9876500002");
    sink.sent.clear();
    JoinSocket(kStranger, Email(kMobile));
    EXPECT_TRUE(sink.To(kStranger).empty());
    EXPECT_TRUE(host.asked.empty());
    EXPECT_TRUE(log.Contains("JoinSocket from connection 3 refused"));
}

TEST_F(ResumeTest, AConnectionThatHasNotSignedInVerifiesItsAccountFirst) {
    host.answer = {server::Rejoined::State::Playing, 1};
    JoinSocket(kNew, Email(kMobile));
    EXPECT_THAT(sink.NamesTo(kNew), ElementsAre("connectMonogo"));
    EXPECT_TRUE(host.asked.empty()) << "nothing is rejoined on an account key alone";

    // The account check on another device is turned away, and rejoins nothing.
    sink.sent.clear();
    VerifyUser(kNew, "another-phone");
    EXPECT_THAT(sink.NamesTo(kNew), ElementsAre("OneDeviceOnly"));
    EXPECT_TRUE(host.asked.empty());

    // On the account's own device it signs in, and the waiting rejoin is answered.
    sink.sent.clear();
    VerifyUser(kNew, Device(kMobile));
    EXPECT_THAT(sink.NamesTo(kNew), ElementsAre("VerifyUser", "SaveSocket", "SocketActive"));
    EXPECT_EQ(sink.Last(kNew, "VerifyUser")->String("status"), "yes");
    EXPECT_THAT(host.asked, ElementsAre(std::make_pair(Email(kMobile), kNew)));

    // Once answered, a later account check only signs in.
    sink.sent.clear();
    VerifyUser(kNew, Device(kMobile));
    EXPECT_THAT(sink.NamesTo(kNew), ElementsAre("VerifyUser"));
}

TEST_F(ResumeTest, ARejoinAskedBeforeADisconnectIsForgotten) {
    JoinSocket(kStranger, Email(kMobile));
    server->Dispatch(kStranger, "disconnect", "\"transport close\"");
    sink.sent.clear();
    // Connection ids are never reused; an account check on the same id (as a test can send it)
    // finds no rejoin waiting.
    VerifyUser(kStranger, Device(kMobile));
    EXPECT_THAT(sink.NamesTo(kStranger), ElementsAre("VerifyUser"));
    EXPECT_TRUE(host.asked.empty());
}

TEST_F(ResumeTest, WithoutAMatchEngineNoPlaceIsHeld) {
    server->SetMatchHost(nullptr);
    SignIn(kNew, kMobile);
    sink.sent.clear();
    JoinSocket(kNew, "");
    EXPECT_EQ(Active(kNew), R"({"active":"no"})");
}

}  // namespace
}  // namespace vd::test
