#pragma once
// What the end-to-end tests share: the local server's port from its first line, a blocking
// HTTP fetch, the text messages of its outbox, reading a scene dump, and signing a fresh client
// up through the code step as a person would.

#include <chrono>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <optional>
#include <regex>
#include <string>
#include <string_view>
#include <thread>

#include <gtest/gtest.h>

#include "engine/device.h"
#include "net/curl_http.h"
#include "tests/support/child_process.h"
#include "tests/support/temp_dir.h"

namespace vd::test {

inline bool ProgramsBuilt() {
    return std::filesystem::exists(VANDORO_CLIENT_BIN) && std::filesystem::exists(VANDORO_SERVER_BIN);
}

// The port of "listening on 127.0.0.1:PORT", the server's first line.
inline std::optional<int> ListeningPort(ChildProcess& server) {
    auto line = server.WaitForLine("listening on ", std::chrono::seconds(10));
    if (!line) return std::nullopt;
    std::smatch m;
    if (!std::regex_match(*line, m, std::regex(R"(listening on 127\.0\.0\.1:(\d+))"))) return std::nullopt;
    if (server.output().rfind("listening on ", 0) != 0) return std::nullopt;  // it must be the first line
    return std::stoi(m[1]);
}

// Waits for a request of `http` to finish (a network error after ten seconds).
inline HttpResult Fetch(net::CurlHttpClient& http, std::shared_ptr<HttpRequest> request) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!request->done() && std::chrono::steady_clock::now() < deadline) {
        http.Poll();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return request->done() ? request->result() : HttpResult{true, 0, {}, "timed out"};
}

// The first group of `pattern`'s first match in `text`, or "".
inline std::string Match(const std::string& text, const std::string& pattern) {
    std::smatch m;
    return std::regex_search(text, m, std::regex(pattern)) ? std::string(m[1]) : std::string();
}

// Polls `check` on the file's text until it gives something or the time is up.
inline std::string AwaitInFile(const std::filesystem::path& file,
                               const std::function<std::string(const std::string&)>& check,
                               std::chrono::seconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < deadline) {
        if (std::string found = check(ReadFile(file)); !found.empty()) return found;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return {};
}

// The six-digit code of the newest text to `numbers` ("91" and the mobile number) in the
// server's outbox, once one is there.
inline std::optional<std::string> CodeFromOutbox(int port, const std::string& numbers, std::chrono::seconds limit) {
    net::CurlHttpClient http;
    const std::regex code(R"(OTP is (\d{6}) )");
    const std::regex entry(R"re(\{"numbers":"(\d+)","message":"([^"]*)"\})re");
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < deadline) {
        const std::string body = Fetch(http, http.Get("http://127.0.0.1:" + std::to_string(port) + "/outbox", 5)).body;
        std::optional<std::string> found;
        for (auto it = std::sregex_iterator(body.begin(), body.end(), entry); it != std::sregex_iterator(); ++it) {
            std::smatch m;
            const std::string message = (*it)[2];
            if ((*it)[1] == numbers && std::regex_search(message, m, code)) found = m[1];
        }
        if (found) return found;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return std::nullopt;
}

// The text of the object whose path ends in `/name` in a scene dump; `name` may be an end of
// a path with element names in it ("lobbyTableObj[0]/Timer").
inline std::string DumpedText(const std::string& dump, std::string_view name) {
    std::string literal;
    for (char c : name) {
        if (std::string_view("[](){}.*+?^$|\\").find(c) != std::string_view::npos) literal += '\\';
        literal += c;
    }
    return Match(dump, "\\{\"path\":\"[^\"]*/" + literal + "\"[^}]*\"text\":\"([^\"]*)\"");
}

inline bool Active(const std::string& dump, std::string_view name) {
    return dump.find("/" + std::string(name) + "\",\"active\":true") != std::string::npos;
}

// Waits, when it must, until the next start of a tournament that starts every `period` seconds
// (on the epoch's clock, as the server counts) is at least `atLeast` seconds away, so that
// joins made now land in that start and the lobby shows its countdown first. Waits at most
// `atLeast` seconds.
inline void AwaitRoomBeforeTheNextStart(int period, int atLeast) {
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    const auto into = std::chrono::duration_cast<std::chrono::milliseconds>(now).count() % (period * 1000LL);
    const long long left = period * 1000LL - into;
    if (left < atLeast * 1000LL) std::this_thread::sleep_for(std::chrono::milliseconds(left + 200));
}

// Sends a script's lines to a client reading its script from standard input.
inline void Steer(ChildProcess& client, std::initializer_list<std::string> lines) {
    for (const std::string& line : lines) ASSERT_TRUE(client.Send(line)) << "the client stopped reading: " << line;
}

// A fresh client, steered through standard input, registered on the server at `port` through
// the code step with the code from the outbox, waits on its home screen showing `bonus`.
inline void SignUp(ChildProcess& client, int port, const std::string& number, const std::string& name,
                   const std::string& bonus) {
    // The sign-in screen shows from the first frame; the number goes once the link is up.
    Steer(client, {"wait-for loginScreen active 20", "wait-for loadingImg inactive 20", "type phoneNumber " + number,
                   "press loginSubmitBtn", "wait-for otpPanel active 20"});
    const auto code = CodeFromOutbox(port, "91" + number, std::chrono::seconds(20));
    ASSERT_TRUE(code) << "no text message in the outbox\n" << client.errors();
    Steer(client, {"type otpField " + *code, "press verifyBtn", "wait-for registerReferPanel active 10",
                   "type regNameField2 " + name, "press registerBtn", "wait-text playerCashTxt " + bonus,
                   "wait-for loginScreen inactive 5"});
}

}  // namespace vd::test
