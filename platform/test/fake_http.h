#pragma once
// An HTTP client for unit tests: records every request and lets the test answer it, with a
// status and body or with a network error. An answer is visible to the game at once.

#include <memory>
#include <string>
#include <vector>

#include "engine/device.h"

namespace vd::test {

class FakeHttpRequest final : public HttpRequest {
public:
    bool done() const override { return done_; }
    const HttpResult& result() const override { return result_; }
    void Finish(HttpResult result) {
        result_ = std::move(result);
        done_ = true;
    }

private:
    bool done_ = false;
    HttpResult result_;
};

class FakeHttpClient final : public HttpClient {
public:
    struct Call {
        std::string method;  // "GET" or "POST"
        std::string url;
        Form fields;         // POST only, in the order given
        double timeoutSeconds = 0;
        std::shared_ptr<FakeHttpRequest> request;
    };

    std::shared_ptr<HttpRequest> Get(std::string url, double timeoutSeconds) override;
    std::shared_ptr<HttpRequest> PostForm(std::string url, const Form& fields,
                                          double timeoutSeconds) override;
    void Poll() override { ++polls; }

    // Answer call `index` (in request order). False when there is no such call or it is
    // already answered.
    bool Respond(std::size_t index, long status, std::string body = {});
    bool Fail(std::size_t index, std::string error = "connection refused");
    // The same for the most recent call.
    bool RespondLast(long status, std::string body = {});
    bool FailLast(std::string error = "connection refused");

    // The value of a POST field of call `index`, or empty.
    std::string field(std::size_t index, std::string_view name) const;
    std::size_t openCount() const;

    std::vector<Call> calls;
    int polls = 0;

private:
    bool Finish(std::size_t index, HttpResult result);
};

}  // namespace vd::test
