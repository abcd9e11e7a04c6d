/*
 * Answers an SMS-sending form the way a gateway would and keeps accepted messages in a bounded
 * in-memory queue that a second route lists as JSON. OnSend validates the form, queues the message
 * and then hands it to the listener, if one is set; OnOutbox only reads the queue. The mutex
 * covers the listener pointer alone, not the queue.
 */
#include "server/areas/sms_gateway.h"

#include <algorithm>

#include "net/json.h"

namespace vd::server {
namespace {

constexpr std::size_t kMaxMessageBytes = 2000;
constexpr std::size_t kMaxNumbers = 10;

// A comma-separated list of 10 to 15 digit numbers.
bool ValidNumbers(std::string_view numbers) {
    std::size_t count = 0;
    while (true) {
        const auto comma = numbers.find(',');
        const std::string_view one = numbers.substr(0, comma);
        if (one.size() < 10 || one.size() > 15) return false;
        for (char c : one)
            if (c < '0' || c > '9') return false;
        // Counted after the number has passed its own checks: the tenth is accepted and an
        // eleventh fails the whole list.
        if (++count > kMaxNumbers) return false;
        // Without a comma, substr took the rest of the text, so this was the last number. A
        // trailing comma leaves an empty piece, which the length check turns down.
        if (comma == std::string_view::npos) return true;
        numbers.remove_prefix(comma + 1);
    }
}

Response Failure(std::string_view why) {
    std::string body = R"({"status":"failure","errors":[{"message":)";
    net::AppendJsonString(body, why);
    body += "}]}";
    return JsonResponse(400, std::move(body));
}

}  // namespace

const RouteRow<SmsGateway> SmsGateway::kRoutes[2] = {
    {"POST", "/send/", &SmsGateway::OnSend, Reach::ThisMachine},
    {"GET", "/outbox", &SmsGateway::OnOutbox, Reach::ThisMachine},
};

Response SmsGateway::OnSend(const Request& request) {
    const auto form = ParseForm(request.body);
    if (!form) return Failure("malformed form");
    const auto numbers = FormValue(*form, "numbers");
    const auto encoded = FormValue(*form, "message");
    if (!numbers || !ValidNumbers(*numbers)) return Failure("invalid numbers");
    if (!encoded || encoded->empty()) return Failure("no message");
    // The sender encodes the text once before the form encodes it again; a text that does not
    // decode a second time is taken as it stands.
    std::string message = PercentDecode(*encoded).value_or(*encoded);
    if (message.size() > kMaxMessageBytes) return Failure("message too long");

    // ValidNumbers has ruled out empty pieces, so commas plus one is the count: one comma means
    // two numbers.
    const std::size_t recipients = static_cast<std::size_t>(std::count(numbers->begin(), numbers->end(), ',')) + 1;
    outbox_.push_back({*numbers, std::move(message)});
    while (outbox_.size() > kOutboxLimit) outbox_.pop_front();
    // The pointer is copied under the lock and called outside it, so SetListener never waits for a
    // running callback, and a replaced function lives until its call ends.
    std::shared_ptr<const std::function<void(const OutboxMessage&)>> listener;
    {
        std::lock_guard lock(listenerMutex_);
        listener = listener_;
    }
    if (listener && *listener) (*listener)(outbox_.back());
    return JsonResponse(200, R"({"status":"success","num_messages":)" + std::to_string(recipients) + "}");
}

void SmsGateway::SetListener(std::function<void(const OutboxMessage&)> listener) {
    auto next = std::make_shared<const std::function<void(const OutboxMessage&)>>(std::move(listener));
    std::lock_guard lock(listenerMutex_);
    listener_ = std::move(next);
}

Response SmsGateway::OnOutbox(const Request& request) {
    if (!IsLoopbackAddress(request.remoteAddress)) return {403, "text/plain; charset=utf-8", "forbidden"};
    std::string body = "[";
    for (const auto& m : outbox_) {
        // Anything beyond the opening bracket means an entry came before.
        if (body.size() > 1) body += ',';
        body += R"({"numbers":)";
        net::AppendJsonString(body, m.numbers);
        body += R"(,"message":)";
        net::AppendJsonString(body, m.message);
        body += '}';
    }
    body += ']';
    return JsonResponse(200, std::move(body));
}

}  // namespace vd::server
