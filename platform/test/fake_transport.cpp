#include "platform/test/fake_transport.h"

#include <optional>
#include <utility>

namespace vd::test {

namespace {

// The recorded packets are whole Socket.IO event packets: 2["name"] or 2["name",DATA], with an
// optional ack id between the type and the array. Names in this project never need escapes.
struct SentEvent {
    std::string_view name;
    std::string_view data;
};

std::optional<SentEvent> SplitSent(std::string_view packet) {
    if (packet.empty() || packet[0] != '2') return std::nullopt;
    std::size_t pos = 1;
    while (pos < packet.size() && packet[pos] >= '0' && packet[pos] <= '9') ++pos;
    if (packet.substr(pos, 2) != "[\"") return std::nullopt;
    pos += 2;
    const std::size_t nameEnd = packet.find('"', pos);
    if (nameEnd == std::string_view::npos) return std::nullopt;
    SentEvent event{packet.substr(pos, nameEnd - pos), {}};
    std::size_t rest = nameEnd + 1;
    if (rest < packet.size() && packet[rest] == ',' && packet.back() == ']')
        event.data = packet.substr(rest + 1, packet.size() - rest - 2);
    return event;
}

}  // namespace

void FakeWire::Up() {
    up = true;
    if (queue) queue->Push({net::Inbound::Kind::Up, {}, {}, -1});
}

void FakeWire::Down() {
    up = false;
    if (queue) queue->Push({net::Inbound::Kind::Down, {}, {}, -1});
}

void FakeWire::Event(std::string name, std::string data) {
    // The real transport parses on its thread; text that does not parse arrives as nothing,
    // which the handlers' argument check then reports.
    if (!queue) return;
    auto args = net::JsonArgs::ParseValue(data);
    queue->Push({net::Inbound::Kind::Event, std::move(name), args ? std::move(*args) : net::JsonArgs(), -1, data.size()});
}

void FakeWire::Ack(int id, std::string argsArray) {
    if (!queue) return;
    auto args = net::JsonArgs::ParseValue(argsArray);
    queue->Push({net::Inbound::Kind::Ack, {}, args ? std::move(*args) : net::JsonArgs(), id, argsArray.size()});
}

std::vector<std::string> FakeWire::sentNames() const {
    std::vector<std::string> names;
    names.reserve(sent.size());
    for (const std::string& packet : sent) {
        if (auto event = SplitSent(packet)) names.emplace_back(event->name);
        else names.emplace_back();
    }
    return names;
}

std::string FakeWire::lastData(std::string_view name) const {
    for (auto it = sent.rbegin(); it != sent.rend(); ++it) {
        auto event = SplitSent(*it);
        if (event && event->name == name) return std::string(event->data);
    }
    return {};
}

void FakeTransport::Start(net::InboundQueue& queue) {
    wire_->started = true;
    wire_->queue = &queue;
}

void FakeTransport::Send(std::string packet) {
    // As on the real link: nothing goes out while the link is down or after Close().
    if (wire_->up && !wire_->closed) wire_->sent.push_back(std::move(packet));
}

void FakeTransport::Close() {
    wire_->closed = true;
    wire_->up = false;
    wire_->queue = nullptr;
}

}  // namespace vd::test
