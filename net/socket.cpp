// The server link on the frame loop: the queue that the network thread fills, the handler table,
// and the emits. Rules:
//   - handlers, emits and acknowledgement callbacks run on the frame loop only;
//   - items are handed out in arrival order, "connect"/"disconnect" included, so a drop and a
//     reconnection inside one frame still raise both;
//   - a handler that throws fails its own event and nothing else;
//   - an idle frame allocates nothing (the batch buffer keeps its capacity).

#include "net/socket.h"

#include <algorithm>
#include <climits>
#include <exception>
#include <string>
#include <utility>

#include "engine/log.h"
#include "net/codec.h"

namespace vd::net {

std::string HostPort(const LinkSettings& s) {
    return s.port != 0 ? s.url + ':' + std::to_string(s.port) : s.url;
}

std::string ConnectionAddress(const LinkSettings& s) {
    return (s.secure ? "wss://" : "ws://") + HostPort(s) + "/socket.io/?EIO=3&transport=websocket";
}

bool InboundQueue::Push(Inbound item) {
    const bool linkChange = item.kind == Inbound::Kind::Up || item.kind == Inbound::Kind::Down;
    const std::size_t size = Bytes(item);
    std::lock_guard lock(mutex_);
    if (!linkChange && size > byteLimit_ - std::min(bytes_, byteLimit_)) return false;
    bytes_ += size;
    items_.push_back(std::move(item));
    return true;
}

void InboundQueue::Drain(std::vector<Inbound>& out) {
    out.clear();
    std::lock_guard lock(mutex_);
    items_.swap(out);
    bytes_ = 0;
}

namespace {
const JsonArgs kNothing;  // the argument of "connect" and "disconnect"
}  // namespace

Socket::Socket(std::unique_ptr<Transport> transport, double timeToDropAckSeconds)
    : transport_(std::move(transport)), timeToDropAck_(timeToDropAckSeconds) {}

Socket::~Socket() { Close(); }

void Socket::On(std::string name, Handler handler) {
    if (!handler) return;
    // A handler that registers another while an item is being handed out must not move the
    // handler that is running; the new one joins once that item is done.
    if (dispatching_) {
        lateHandlers_.emplace_back(std::move(name), std::move(handler));
        return;
    }
    handlers_[std::move(name)].push_back(std::move(handler));
}

void Socket::Connect() {
    if (started_ || closed_) return;
    started_ = true;
    transport_->Start(queue_);
}

void Socket::Emit(std::string_view name) { Emit(name, {}); }

void Socket::Emit(std::string_view name, std::string_view jsonData) {
    if (!started_ || closed_) return;
    packet_.clear();
    codec::AppendEvent(packet_, name, jsonData);
    transport_->Send(packet_);
}

void Socket::EmitWithAck(std::string_view name, std::string_view jsonData, AckCallback onAck) {
    if (!started_ || closed_) return;
    const int id = nextAckId_;
    nextAckId_ = nextAckId_ == INT_MAX ? 0 : nextAckId_ + 1;
    if (onAck) acks_.push_back({id, now_, std::move(onAck)});
    packet_.clear();
    codec::AppendEvent(packet_, name, jsonData, id);
    transport_->Send(packet_);
}

void Socket::Close() {
    if (closed_) return;
    closed_ = true;
    up_ = false;
    acks_.clear();
    if (started_) transport_->Close();
}

void Socket::Dispatch(double now) {
    now_ = now;
    if (closed_ || dispatching_) return;
    queue_.Drain(batch_);
    dispatching_ = true;
    for (const Inbound& item : batch_) {
        if (closed_) break;  // a handler closed the link: the rest belongs to no one
        switch (item.kind) {
        case Inbound::Kind::Up:
            if (up_) break;
            up_ = true;
            Raise("connect", kNothing);
            break;
        case Inbound::Kind::Down:
            if (!up_) break;
            up_ = false;
            Raise("disconnect", kNothing);
            break;
        case Inbound::Kind::Event:
            if (tap_) tap_(item.name, item.data);
            Raise(item.name, item.data);
            break;
        case Inbound::Kind::Ack:
            RunAck(item.id, item.data);
            break;
        }
        AddLateHandlers();
    }
    dispatching_ = false;
    AddLateHandlers();
    batch_.clear();

    const auto expired = [&](const PendingAck& ack) { return now_ - ack.sentAt > timeToDropAck_; };
    if (std::any_of(acks_.begin(), acks_.end(), expired)) {
        const auto dropped = std::erase_if(acks_, expired);
        log::Warn("link: dropped " + std::to_string(dropped) + " unanswered acknowledgement request(s)");
    }
}

void Socket::AddLateHandlers() {
    if (lateHandlers_.empty()) return;
    for (auto& [name, handler] : lateHandlers_) handlers_[std::move(name)].push_back(std::move(handler));
    lateHandlers_.clear();
}

void Socket::Raise(std::string_view name, const JsonArgs& data) {
    const auto found = handlers_.find(name);
    if (found == handlers_.end()) return;
    for (Handler& handler : found->second) {
        try {
            handler(data);
        } catch (const std::exception& e) {
            log::Error("link: handler of \"" + std::string(name) + "\" failed: " + e.what());
        } catch (...) {
            log::Error("link: handler of \"" + std::string(name) + "\" failed");
        }
    }
}

void Socket::RunAck(int id, const JsonArgs& data) {
    const auto found = std::find_if(acks_.begin(), acks_.end(), [id](const PendingAck& a) { return a.id == id; });
    if (found == acks_.end()) return;  // late or unknown: the request was already dropped
    AckCallback callback = std::move(found->callback);
    acks_.erase(found);
    try {
        callback(data);
    } catch (const std::exception& e) {
        log::Error("link: acknowledgement " + std::to_string(id) + " failed: " + e.what());
    } catch (...) {
        log::Error("link: acknowledgement " + std::to_string(id) + " failed");
    }
}

}  // namespace vd::net
