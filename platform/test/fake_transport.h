#pragma once
// A transport for unit tests: records what the client sends and lets the test play the
// server's side (link up or down, events, acknowledgements) through the same queue the real
// transport fills from its thread.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "net/socket.h"

namespace vd::test {

struct FakeWire {
    std::vector<std::string> sent;  // Socket.IO packets, e.g. 2["ContinueSockets",{...}]
    bool started = false;
    bool closed = false;
    bool up = false;                // what Send() checks: packets sent while down are lost
    net::InboundQueue* queue = nullptr;

    void Up();                      // the link comes up (the server's 40)
    void Down();
    void Event(std::string name, std::string data = {});
    void Ack(int id, std::string argsArray);
    // Names of the events sent, in order, and the data of the last one of a name.
    std::vector<std::string> sentNames() const;
    std::string lastData(std::string_view name) const;
    void Clear() { sent.clear(); }
};

class FakeTransport final : public net::Transport {
public:
    explicit FakeTransport(std::shared_ptr<FakeWire> wire) : wire_(std::move(wire)) {}
    void Start(net::InboundQueue& queue) override;
    void Send(std::string packet) override;
    void Close() override;

private:
    std::shared_ptr<FakeWire> wire_;
};

}  // namespace vd::test
