// The link diagnostic: what it sends each time the link comes up, and what it logs.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/link_check.h"
#include "engine/log.h"
#include "net/json.h"
#include "platform/test/fake_transport.h"

namespace vd {
namespace {

// Runs SocketTest over a fake wire that the test shares with the diagnostic's transport, so the
// test can play the server. The constructor captures log lines before it starts the diagnostic;
// each test then raises link events on the wire and calls Poll before it looks at what was sent or
// logged.
class SocketTestTest : public ::testing::Test {
protected:
    SocketTestTest() {
        log::SetCapture([this](std::string_view, std::string_view line) { lines.emplace_back(line); });
        diagnostic.Start();
    }
    // The capture writes into lines, so it is removed before the members are destroyed.
    ~SocketTestTest() override { log::SetCapture(nullptr); }

    bool Logged(std::string_view line) const {
        for (const std::string& l : lines)
            if (l == line) return true;
        return false;
    }

    // Declared ahead of diagnostic, whose initializer hands this pointer to the transport.
    std::shared_ptr<test::FakeWire> wire = std::make_shared<test::FakeWire>();
    SocketTest diagnostic{std::make_unique<test::FakeTransport>(wire), 20};
    std::vector<std::string> lines;
};

TEST_F(SocketTestTest, SendsTheThreeTestEventsOnEveryConnect) {
    wire->Up();
    diagnostic.Poll(0);

    EXPECT_TRUE(Logged("SocketIO connected"));
    ASSERT_EQ(wire->sentNames(), (std::vector<std::string>{"test-event1", "test-event2", "test-event3"}));
    EXPECT_EQ(wire->sent[0], R"(2["test-event1"])");
    const auto second = net::JsonArgs::Parse(wire->lastData("test-event2"));
    ASSERT_TRUE(second);
    EXPECT_EQ(second->Int("test"), 123);
    EXPECT_EQ(second->String("test2"), "test1");
    // In "20" the 2 marks an event and the 0 is its acknowledgement id, the one the next test
    // answers with Ack(0, ...).
    EXPECT_TRUE(wire->sent[2].starts_with(R"(20["test-event3",{"test":1234,"test2":"test2",)")) << wire->sent[2];

    // A reconnection runs the same again.
    wire->Down();
    wire->Up();
    diagnostic.Poll(1);
    // Three events from each of the two connects, as the wire keeps its record across Down.
    EXPECT_EQ(wire->sentNames().size(), 6u);
}

TEST_F(SocketTestTest, LogsTheAcknowledgementAndInboundTestEvents) {
    wire->Up();
    diagnostic.Poll(0);
    wire->Ack(0, R"(["received",7])");
    wire->Event("test-event", R"({"hello":"world"})");
    diagnostic.Poll(1);

    EXPECT_TRUE(Logged(R"(test-event3 acknowledged: ["received",7])"));
    EXPECT_TRUE(Logged(R"(test-event: {"hello":"world"})"));
}

}  // namespace
}  // namespace vd
