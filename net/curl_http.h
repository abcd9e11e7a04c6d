#pragma once
// HTTP for the frame loop on libcurl's multi interface: requests start at once, Poll() moves
// them on without blocking, and a request reports its answer when it is done.
//
// Every curl failure (refused connection, failed lookup, TLS, timeout, broken transfer) is a
// network error; any HTTP answer, 404 and 500 included, is a status. TLS certificates are
// verified, redirects are not followed, only http and https are spoken, and an answer over
// 4 MiB ends as a network error instead of growing without bound. A timeout that is not
// positive means the default bound of 30 seconds: a request never waits without limit.
// The log names host and path only, since queries and form bodies may carry keys and codes.
// Neither Poll() nor the destructor ever waits for a slow name lookup.

#include <memory>
#include <string>

#include "engine/device.h"

namespace vd::net {

class CurlHttpClient final : public HttpClient {
public:
    CurlHttpClient();
    ~CurlHttpClient() override;  // requests still running end as network errors
    CurlHttpClient(const CurlHttpClient&) = delete;
    CurlHttpClient& operator=(const CurlHttpClient&) = delete;

    std::shared_ptr<HttpRequest> Get(std::string url, double timeoutSeconds) override;
    std::shared_ptr<HttpRequest> PostForm(std::string url, const Form& fields, double timeoutSeconds) override;
    void Poll() override;

    std::size_t activeCount() const;  // requests started and not yet done

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace vd::net
