#include "net/socket.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/log.h"
#include "platform/test/fake_transport.h"

#include "support/allocation_counter.h"

namespace vd::net {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

class SocketTest : public ::testing::Test {
protected:
    SocketTest() : socket_(std::make_unique<test::FakeTransport>(wire_), 20.0) {
        log::SetCapture([this](std::string_view, std::string_view line) { logLines_.emplace_back(line); });
    }
    ~SocketTest() override { log::SetCapture(nullptr); }

    // A handler that writes "name:data" into the seen list.
    void Record(const std::string& name) {
        socket_.On(name, [this, name](const net::JsonArgs& data) { seen_.push_back(name + ":" + data.Text()); });
    }

    void ConnectUp() {
        socket_.Connect();
        wire_->Up();
        socket_.Dispatch(now_);
    }

    std::shared_ptr<test::FakeWire> wire_ = std::make_shared<test::FakeWire>();
    Socket socket_;
    std::vector<std::string> seen_;
    std::vector<std::string> logLines_;
    double now_ = 0;
};

TEST(InboundQueue, HoldsNoMoreBytesThanItsLimitUntilTheFrameLoopDrainsIt) {
    // An event whose argument took 100 bytes on the wire.
    const auto event = [] { return Inbound{Inbound::Kind::Event, "Flood", {}, -1, 100}; };
    const std::size_t each = InboundQueue::Bytes(event());
    InboundQueue queue(3 * each);
    EXPECT_TRUE(queue.Push(event()));
    EXPECT_TRUE(queue.Push(event()));
    EXPECT_TRUE(queue.Push(event()));
    EXPECT_FALSE(queue.Push(event()));
    EXPECT_FALSE(queue.Push({Inbound::Kind::Ack, {}, {}, 1, 2}));
    // The link's own changes still go in, so a drop is never lost.
    EXPECT_TRUE(queue.Push({Inbound::Kind::Down, {}, {}, -1}));
    EXPECT_TRUE(queue.Push({Inbound::Kind::Up, {}, {}, -1}));

    std::vector<Inbound> batch;
    queue.Drain(batch);
    ASSERT_EQ(batch.size(), 5u);
    EXPECT_EQ(batch[3].kind, Inbound::Kind::Down);
    EXPECT_TRUE(queue.Push(event()));  // drained: room again
    EXPECT_FALSE(queue.Push({Inbound::Kind::Event, "Big", {}, -1, 3 * each}));
}

TEST_F(SocketTest, HandsOutEventsInArrivalOrderToHandlersInRegistrationOrder) {
    Record("A");
    Record("B");
    socket_.On("A", [this](const net::JsonArgs& data) { seen_.push_back("A again:" + data.Text()); });
    ConnectUp();

    wire_->Event("B", "{\"n\":1}");
    wire_->Event("Nobody", "{}");  // no handler: dropped
    wire_->Event("A", "{\"n\":2}");
    wire_->Event("B");
    EXPECT_THAT(seen_, IsEmpty());  // nothing runs outside Dispatch
    socket_.Dispatch(now_);

    EXPECT_THAT(seen_, ElementsAre("B:{\"n\":1}", "A:{\"n\":2}", "A again:{\"n\":2}", "B:"));
    socket_.Dispatch(now_);
    EXPECT_EQ(seen_.size(), 4u);  // each item is handed out once
}

TEST_F(SocketTest, AThrowingHandlerFailsOnlyItsOwnCall) {
    socket_.On("Bad", [](const net::JsonArgs&) { throw std::runtime_error("not an object"); });
    Record("Bad");
    socket_.On("Worse", [](const net::JsonArgs&) { throw 42; });
    Record("Next");
    ConnectUp();

    wire_->Event("Bad", "[]");
    wire_->Event("Worse", "{}");
    wire_->Event("Next", "{}");
    socket_.Dispatch(now_);

    EXPECT_THAT(seen_, ElementsAre("Bad:[]", "Next:{}"));
    ASSERT_EQ(logLines_.size(), 2u);
    EXPECT_THAT(logLines_[0], ::testing::HasSubstr("\"Bad\""));
    EXPECT_THAT(logLines_[0], ::testing::HasSubstr("not an object"));
    EXPECT_THAT(logLines_[1], ::testing::HasSubstr("\"Worse\""));
}

TEST_F(SocketTest, RaisesConnectAndDisconnectInQueueOrder) {
    // Each string is one frame's worth of link changes: U up, D down.
    struct Case {
        std::vector<std::string_view> frames;
        std::vector<std::string> raised;
        bool connectedAfter;
    };
    const Case cases[] = {
        {{"U"}, {"connect:"}, true},
        {{"U", "D"}, {"connect:", "disconnect:"}, false},
        {{"UDU"}, {"connect:", "disconnect:", "connect:"}, true},  // a drop and a reconnection in one frame
        {{"U", "DU"}, {"connect:", "disconnect:", "connect:"}, true},
        {{"D"}, {}, false},                                        // down while down raises nothing
        {{"UU", "U"}, {"connect:"}, true},
        {{"UDD"}, {"connect:", "disconnect:"}, false},
    };
    for (const Case& c : cases) {
        auto wire = std::make_shared<test::FakeWire>();
        Socket socket(std::make_unique<test::FakeTransport>(wire), 20.0);
        std::vector<std::string> raised;
        for (std::string name : {"connect", "disconnect"})
            socket.On(name, [&raised, name](const net::JsonArgs& data) { raised.push_back(name + ":" + data.Text()); });
        socket.Connect();
        for (std::string_view frame : c.frames) {
            for (char change : frame) change == 'U' ? wire->Up() : wire->Down();
            socket.Dispatch(0);
        }
        EXPECT_EQ(raised, c.raised) << ::testing::PrintToString(c.frames);
        EXPECT_EQ(socket.connected(), c.connectedAfter) << ::testing::PrintToString(c.frames);
    }
}

TEST_F(SocketTest, EventsQueuedAroundALinkChangeKeepTheirPlace) {
    Record("connect");
    Record("disconnect");
    Record("E");
    socket_.Connect();
    wire_->Up();
    wire_->Event("E", "1");
    wire_->Down();
    wire_->Event("E", "2");
    wire_->Up();
    socket_.Dispatch(now_);
    EXPECT_THAT(seen_, ElementsAre("connect:", "E:1", "disconnect:", "E:2", "connect:"));
}

TEST_F(SocketTest, WritesEmitsAndLosesThemWhileDown) {
    socket_.Emit("Early");  // before Connect(): lost
    socket_.Connect();
    socket_.Emit("WhileDown", "{}");
    ConnectUp();

    socket_.Emit("CLICK");
    socket_.Emit("SelectDice", R"({"test":0,"select_dice":"3"})");
    wire_->Down();
    socket_.Emit("Lost", "{}");
    wire_->Up();
    socket_.Emit("Back", "{}");
    socket_.Close();
    socket_.Emit("AfterClose", "{}");

    EXPECT_THAT(wire_->sent, ElementsAre(R"(2["CLICK"])", R"(2["SelectDice",{"test":0,"select_dice":"3"}])",
                                         R"(2["Back",{}])"));
    EXPECT_TRUE(wire_->closed);
    EXPECT_FALSE(socket_.connected());
}

TEST_F(SocketTest, TheFakeWireReadsBackWhatWasSent) {
    ConnectUp();
    socket_.Emit("VerifyUser", R"({"email":"first"})");
    socket_.Emit("CLICK");
    socket_.EmitWithAck("VerifyUser", R"({"email":"second","nested":{"a":[1]}})", [](const net::JsonArgs&) {});
    EXPECT_THAT(wire_->sentNames(), ElementsAre("VerifyUser", "CLICK", "VerifyUser"));
    EXPECT_EQ(wire_->lastData("VerifyUser"), R"({"email":"second","nested":{"a":[1]}})");
    EXPECT_EQ(wire_->lastData("CLICK"), "");
    EXPECT_EQ(wire_->lastData("Never"), "");
}

TEST_F(SocketTest, MatchesAcknowledgementsAndDropsTheUnanswered) {
    ConnectUp();
    std::vector<std::string> acks;
    const auto onAck = [&acks](std::string tag) {
        return [&acks, tag](const net::JsonArgs& data) { acks.push_back(tag + data.Text()); };
    };
    socket_.EmitWithAck("first", "{}", onAck("first:"));
    socket_.EmitWithAck("second", R"({"test":1234})", onAck("second:"));
    EXPECT_THAT(wire_->sent, ElementsAre(R"(20["first",{}])", R"(21["second",{"test":1234}])"));

    wire_->Ack(1, R"(["got it"])");
    wire_->Ack(7, "[]");  // nobody asked: ignored
    socket_.Dispatch(now_ = 1);
    EXPECT_THAT(acks, ElementsAre(R"(second:["got it"])"));

    wire_->Ack(1, "[]");  // a second answer to the same request runs nothing
    socket_.Dispatch(now_ = 19);
    EXPECT_EQ(acks.size(), 1u);
    EXPECT_THAT(logLines_, IsEmpty());

    socket_.Dispatch(now_ = 21);  // request 0 is older than timeToDropAck
    EXPECT_EQ(logLines_.size(), 1u);
    wire_->Ack(0, "[]");
    socket_.Dispatch(now_ = 22);
    EXPECT_EQ(acks.size(), 1u);
}

TEST_F(SocketTest, HandlersAddedOrClosingDuringDispatchAreSafe) {
    // The handler registers more handlers of its own name while it runs, then reads its own
    // capture: the running handler must not have been moved under it.
    int added = 0;
    socket_.On("Grow", [this, &added](const net::JsonArgs&) {
        for (int i = 0; i < 16; ++i) socket_.On("Grow", [&added](const net::JsonArgs&) { ++added; });
        seen_.push_back("grew");
    });
    Record("Stop");
    socket_.On("Stop", [this](const net::JsonArgs&) { socket_.Close(); });
    Record("AfterStop");
    ConnectUp();

    wire_->Event("Grow");
    wire_->Event("Grow");  // the 16 new ones run for this later event, not the first
    socket_.Dispatch(now_);
    EXPECT_THAT(seen_, ElementsAre("grew", "grew"));
    EXPECT_EQ(added, 16);

    wire_->Event("Stop");
    wire_->Event("AfterStop");  // the link was closed by then: handed to no one
    socket_.Dispatch(now_);
    EXPECT_THAT(seen_, ElementsAre("grew", "grew", "Stop:"));
    EXPECT_TRUE(wire_->closed);
}

TEST_F(SocketTest, AnIdleFrameAllocatesNothing) {
    Record("E");
    socket_.On("connect", [](const net::JsonArgs&) {});
    ConnectUp();
    socket_.EmitWithAck("pending", "{}", [](const net::JsonArgs&) {});  // an ack still waiting
    // A busy frame first, so that buffers have grown to their working size.
    for (int i = 0; i < 8; ++i) wire_->Event("E", "{\"a\":1}");
    socket_.Dispatch(now_ = 1);

    {
        test::AllocationCounter idle;
        for (int frame = 0; frame < 100; ++frame) socket_.Dispatch(now_ += 1.0 / 60);
        EXPECT_EQ(idle.count(), 0);
    }

    // The counter itself works: a frame with an event allocates (its record).
    wire_->Event("E", "{\"a\":2}");
    test::AllocationCounter busy;
    socket_.Dispatch(now_ += 1.0 / 60);
    EXPECT_GT(busy.count(), 0);
}

}  // namespace
}  // namespace vd::net
