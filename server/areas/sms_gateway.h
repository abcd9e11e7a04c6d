#pragma once
// The stand-in for the SMS gateway, and the outbox: the phones' inbox of the local server.
// "POST /send/" takes the client's form (apikey, numbers, message, sender; the message
// URL-encoded once more inside the form), answers as a gateway would with a small JSON status,
// and puts the message in the outbox, nowhere else: not in the log, not on the console.
// "GET /outbox" lists what was sent, oldest first, to loopback clients only.

#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "server/transport/http_forms.h"
#include "server/transport/transport.h"

namespace vd::server {

struct OutboxMessage {
    std::string numbers;  // as the form named them, "91" and ten digits
    std::string message;  // the text, decoded
};

// The outbox keeps the latest messages only.
constexpr std::size_t kOutboxLimit = 500;

class SmsGateway {
public:
    static const RouteRow<SmsGateway> kRoutes[2];

    Response OnSend(const Request& request);
    Response OnOutbox(const Request& request);

    // Called on the io thread with each accepted message, after it went to the outbox. May be
    // set from any thread, before or while the server runs.
    void SetListener(std::function<void(const OutboxMessage&)> listener);

private:
    std::deque<OutboxMessage> outbox_;
    std::mutex listenerMutex_;
    std::shared_ptr<const std::function<void(const OutboxMessage&)>> listener_;
};

}  // namespace vd::server
