#pragma once
// What a match needs of the network: send one event to one connection, and run a step later on
// the same thread. The server gives it the transport (TransportLink); unit tests give it a
// recording link with a clock of their own.

#include <chrono>
#include <functional>
#include <string_view>

#include "server/transport/transport.h"

namespace vd::server {

class MatchLink {
public:
    virtual ~MatchLink() = default;
    virtual void Emit(ConnectionId to, std::string_view name, std::string_view data) = 0;
    virtual void After(std::chrono::milliseconds delay, std::function<void()> task) = 0;
};

class TransportLink final : public MatchLink {
public:
    explicit TransportLink(Transport& transport) : transport_(transport) {}
    void Emit(ConnectionId to, std::string_view name, std::string_view data) override {
        transport_.Emit(to, name, data);
    }
    void After(std::chrono::milliseconds delay, std::function<void()> task) override {
        transport_.After(delay, std::move(task));
    }

private:
    Transport& transport_;
};

}  // namespace vd::server
