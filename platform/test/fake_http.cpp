/*
 * Get and PostForm append an entry to `calls` and return the very request object that entry holds,
 * so an answer given through the client appears in the caller's handle. Respond and Fail build an
 * HttpResult and pass it to the private Finish, which settles the request. An index is a position
 * in `calls`.
 */
#include "platform/test/fake_http.h"

namespace vd::test {

std::shared_ptr<HttpRequest> FakeHttpClient::Get(std::string url, double timeoutSeconds) {
    auto request = std::make_shared<FakeHttpRequest>();
    calls.push_back({"GET", std::move(url), {}, timeoutSeconds, request});
    return request;
}

std::shared_ptr<HttpRequest> FakeHttpClient::PostForm(std::string url, const Form& fields,
                                                      double timeoutSeconds) {
    auto request = std::make_shared<FakeHttpRequest>();
    calls.push_back({"POST", std::move(url), fields, timeoutSeconds, request});
    return request;
}

bool FakeHttpClient::Finish(std::size_t index, HttpResult result) {
    // The bounds test guards the indexing after it. A request keeps its first answer; a second one
    // changes nothing.
    if (index >= calls.size() || calls[index].request->done()) return false;
    calls[index].request->Finish(std::move(result));
    return true;
}

bool FakeHttpClient::Respond(std::size_t index, long status, std::string body) {
    HttpResult r;
    r.status = status;
    r.body = std::move(body);
    return Finish(index, std::move(r));
}

bool FakeHttpClient::Fail(std::size_t index, std::string error) {
    HttpResult r;
    r.networkError = true;
    r.error = std::move(error);
    return Finish(index, std::move(r));
}

bool FakeHttpClient::RespondLast(long status, std::string body) {
    // The empty check keeps size() - 1 from wrapping around. With three calls the index is 2, even
    // if that call is already answered.
    return !calls.empty() && Respond(calls.size() - 1, status, std::move(body));
}

bool FakeHttpClient::FailLast(std::string error) {
    return !calls.empty() && Fail(calls.size() - 1, std::move(error));
}

std::string FakeHttpClient::field(std::size_t index, std::string_view name) const {
    if (index >= calls.size()) return {};
    // The first match wins when a name repeats.
    for (const auto& [key, value] : calls[index].fields)
        if (key == name) return value;
    return {};
}

std::size_t FakeHttpClient::openCount() const {
    std::size_t n = 0;
    for (const auto& c : calls) n += c.request->done() ? 0 : 1;
    return n;
}

}  // namespace vd::test
