/*
 * Runs HTTP requests for a caller that polls: Get and PostForm build a Transfer through Prepare,
 * hand it to curl's multi handle in Begin and return at once. Poll then drives the running
 * transfers, finds the Transfer behind a finished curl handle through the private pointer stored
 * in it, and lets Complete turn curl's result into a status or a network error. The active list
 * shares ownership with the caller, so either may let go first. A request that cannot start is
 * returned already finished, with its error set. Apart from curl's global setup there is no
 * locking, so calls on one client must not overlap.
 */
#include "net/curl_http.h"

#include <climits>
#include <cmath>
#include <mutex>
#include <vector>

#include <curl/curl.h>

#include "engine/log.h"

namespace vd::net {
namespace {

constexpr double kDefaultTimeoutSeconds = 30;
constexpr std::size_t kMaxBodyBytes = 4 << 20;

void GlobalInit() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// Host and path of `url` for the log; the query and any credentials stay out.
std::string LoggableAddress(const std::string& url) {
    std::string out = "(bad address)";
    CURLU* u = curl_url();
    if (!u) return out;
    if (curl_url_set(u, CURLUPART_URL, url.c_str(), 0) == CURLUE_OK) {
        char* host = nullptr;
        char* path = nullptr;
        if (curl_url_get(u, CURLUPART_HOST, &host, 0) == CURLUE_OK &&
            curl_url_get(u, CURLUPART_PATH, &path, 0) == CURLUE_OK)
            out = std::string(host) + path;
        // Freed outside the check above, because the host may have been fetched even when the path
        // was not.
        curl_free(host);
        curl_free(path);
    }
    curl_url_cleanup(u);
    return out;
}

struct Transfer final : HttpRequest {
    // Mostly finds nothing left to free: Poll() and the client's destructor take the easy handle
    // away first. It matters for a request that Begin could not hand to curl, and for the headers
    // of a cancelled one.
    ~Transfer() override {
        if (headers) curl_slist_free_all(headers);
        if (easy) curl_easy_cleanup(easy);
    }
    bool done() const override { return finished; }
    const HttpResult& result() const override { return outcome; }

    // Ends the request as a network error. The status goes back to 0, but body bytes received
    // before the failure stay in the result.
    void Fail(std::string why) {
        outcome.networkError = true;
        outcome.status = 0;
        outcome.error = std::move(why);
        finished = true;
    }

    static size_t OnBody(char* data, size_t size, size_t count, void* self) {
        auto& t = *static_cast<Transfer*>(self);
        size_t n = size * count;
        // The body never grows past the limit of 4,194,304 bytes: with 4,194,000 held, a block of
        // 400 would pass it and is refused whole. Returning fewer bytes than were offered is how a
        // write callback makes curl abort.
        if (t.outcome.body.size() + n > kMaxBodyBytes) return 0;  // ends the transfer as an error
        t.outcome.body.append(data, n);
        return n;
    }

    CURL* easy = nullptr;
    curl_slist* headers = nullptr;
    std::string form;       // the POST body; curl reads it in place
    std::string method;
    std::string where;      // host and path, for the log
    // curl writes here for as long as the easy handle lives, so the buffer belongs to the Transfer
    // and not to a stack frame.
    char errorText[CURL_ERROR_SIZE] = {};
    HttpResult outcome;
    bool finished = false;
};

std::string Escape(CURL* easy, const std::string& text) {
    if (text.size() > INT_MAX) return {};
    // A length of 0 makes curl measure the text with strlen, which gives 0 again for an empty
    // string.
    char* escaped = curl_easy_escape(easy, text.data(), static_cast<int>(text.size()));
    if (!escaped) return {};
    std::string out(escaped);
    curl_free(escaped);
    return out;
}

}  // namespace

struct CurlHttpClient::Impl {
    CURLM* multi = nullptr;
    // Keeps each Transfer alive while curl holds raw pointers into it. A caller that drops its
    // request does not cancel it.
    std::vector<std::shared_ptr<Transfer>> active;

    std::shared_ptr<Transfer> Prepare(std::string url, const char* method, double timeoutSeconds);
    void Begin(const std::shared_ptr<Transfer>& t);
    void Complete(Transfer& t, CURLcode code);
};

std::shared_ptr<Transfer> CurlHttpClient::Impl::Prepare(std::string url, const char* method, double timeoutSeconds) {
    // libcurl and its TLS library start with the first request, not with the program: a client
    // that never fetches anything never maps their code.
    GlobalInit();
    if (!multi) multi = curl_multi_init();
    auto t = std::make_shared<Transfer>();
    t->method = method;
    t->where = LoggableAddress(url);
    t->easy = curl_easy_init();
    if (!t->easy) return t;
    // The negated comparison also catches NaN, which a plain "<= 0" would let through; infinity
    // falls to the second test.
    if (!(timeoutSeconds > 0) || !std::isfinite(timeoutSeconds)) timeoutSeconds = kDefaultTimeoutSeconds;
    // The cap of one day keeps the product at 86,400,000 at most, which fits a 32-bit long.
    long timeoutMs = static_cast<long>(std::min(timeoutSeconds, 24.0 * 3600) * 1000);
    // 0.0004 seconds truncates to 0 milliseconds, which curl would read as no limit at all.
    if (timeoutMs < 1) timeoutMs = 1;

    CURL* e = t->easy;
    curl_easy_setopt(e, CURLOPT_URL, url.c_str());
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    // A lookup still running when the request ends (timed out, or the client goes) is left to
    // finish on its own thread instead of being waited for inside Poll() or the destructor.
    curl_easy_setopt(e, CURLOPT_QUICK_EXIT, 1L);
    curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, timeoutMs);
    curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, timeoutMs);
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(e, CURLOPT_USERAGENT, "vandoro");
    // Acts on a length the server declares; OnBody also bounds an answer that declares none.
    curl_easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(kMaxBodyBytes));
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &Transfer::OnBody);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, t.get());
    curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t->errorText);
    // Poll() reads this pointer back to get from curl's handle to the Transfer.
    curl_easy_setopt(e, CURLOPT_PRIVATE, t.get());
    return t;
}

void CurlHttpClient::Impl::Begin(const std::shared_ptr<Transfer>& t) {
    // The code is not CURLE_OK, so Complete never touches the null handle and takes curl's own
    // text for the error.
    if (!t->easy || !multi) return Complete(*t, CURLE_FAILED_INIT);
    if (CURLMcode m = curl_multi_add_handle(multi, t->easy); m != CURLM_OK) {
        t->Fail(curl_multi_strerror(m));
        vd::log::Warn("http " + t->method + " " + t->where + ": " + t->outcome.error);
        return;
    }
    active.push_back(t);
}

void CurlHttpClient::Impl::Complete(Transfer& t, CURLcode code) {
    if (code == CURLE_OK) {
        long status = 0;
        curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &status);
        // A transfer can succeed for curl without any response code; that counts as a network
        // error.
        if (status > 0) {
            t.outcome.status = status;
            t.finished = true;
            return;
        }
        t.Fail("no HTTP answer");
    } else {
        t.Fail(t.errorText[0] ? t.errorText : curl_easy_strerror(code));
    }
    vd::log::Warn("http " + t.method + " " + t.where + ": " + t.outcome.error);
}

CurlHttpClient::CurlHttpClient() : impl_(std::make_unique<Impl>()) {}

CurlHttpClient::~CurlHttpClient() {
    for (auto& t : impl_->active) {
        curl_multi_remove_handle(impl_->multi, t->easy);
        // Nulling the pointer keeps ~Transfer from cleaning the handle up again when the caller,
        // who may outlive the client, lets go.
        curl_easy_cleanup(std::exchange(t->easy, nullptr));
        t->Fail("cancelled");
    }
    if (impl_->multi) curl_multi_cleanup(impl_->multi);
}

std::shared_ptr<HttpRequest> CurlHttpClient::Get(std::string url, double timeoutSeconds) {
    auto t = impl_->Prepare(std::move(url), "GET", timeoutSeconds);
    if (t->easy) curl_easy_setopt(t->easy, CURLOPT_HTTPGET, 1L);
    impl_->Begin(t);
    return t;
}

std::shared_ptr<HttpRequest> CurlHttpClient::PostForm(std::string url, const Form& fields, double timeoutSeconds) {
    auto t = impl_->Prepare(std::move(url), "POST", timeoutSeconds);
    if (t->easy) {
        for (const auto& [name, value] : fields) {
            if (!t->form.empty()) t->form += '&';
            t->form += Escape(t->easy, name);
            t->form += '=';
            t->form += Escape(t->easy, value);
        }
        // The body goes at once: no "Expect: 100-continue" round trip for a small form.
        t->headers = curl_slist_append(nullptr, "Expect:");
        curl_easy_setopt(t->easy, CURLOPT_HTTPHEADER, t->headers);
        curl_easy_setopt(t->easy, CURLOPT_POST, 1L);
        // The form must be complete by now: curl keeps this pointer, and a later append could move
        // the buffer.
        curl_easy_setopt(t->easy, CURLOPT_POSTFIELDS, t->form.c_str());
        curl_easy_setopt(t->easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(t->form.size()));
    }
    impl_->Begin(t);
    return t;
}

void CurlHttpClient::Poll() {
    if (impl_->active.empty()) return;  // an idle frame costs nothing
    int running = 0;
    curl_multi_perform(impl_->multi, &running);
    int left = 0;
    while (CURLMsg* msg = curl_multi_info_read(impl_->multi, &left)) {
        if (msg->msg != CURLMSG_DONE) continue;
        // Handle and result are copied out first, since removing the handle invalidates msg.
        CURL* easy = msg->easy_handle;
        CURLcode code = msg->data.result;
        void* owner = nullptr;
        curl_easy_getinfo(easy, CURLINFO_PRIVATE, &owner);
        auto* t = static_cast<Transfer*>(owner);
        curl_multi_remove_handle(impl_->multi, easy);
        impl_->Complete(*t, code);
        // Release curl's handle now; the request object lives on with its holder.
        auto& active = impl_->active;
        for (auto it = active.begin(); it != active.end(); ++it) {
            if (it->get() != t) continue;
            // Done before the erase, which destroys the Transfer if the caller has already dropped
            // it; t must not be used after that.
            curl_easy_cleanup(std::exchange(t->easy, nullptr));
            if (t->headers) curl_slist_free_all(std::exchange(t->headers, nullptr));
            active.erase(it);
            break;
        }
    }
}

std::size_t CurlHttpClient::activeCount() const { return impl_->active.size(); }

}  // namespace vd::net
