#pragma once
// What the end-to-end tests of the client share: where a started vandoro-server listens, the
// code a phone received from the server's outbox, and reading a headless client's scene dump.

#include <chrono>
#include <optional>
#include <regex>
#include <string>
#include <string_view>
#include <thread>

#include "integration/child_process.h"
#include "net/curl_http.h"

namespace vd::test {

// The port of the server's first line, "listening on 127.0.0.1:PORT".
inline std::optional<int> ListeningPort(ChildProcess& server) {
    auto line = server.WaitForLine("listening on ", std::chrono::seconds(10));
    if (!line) return std::nullopt;
    std::smatch m;
    if (!std::regex_match(*line, m, std::regex(R"(listening on 127\.0\.0\.1:(\d+))"))) return std::nullopt;
    return std::stoi(m[1]);
}

// The six-digit code of the newest text to `numbers` in the server's outbox, once one is there.
inline std::optional<std::string> CodeFromOutbox(int port, const std::string& numbers, std::chrono::seconds limit) {
    using namespace std::chrono_literals;
    net::CurlHttpClient http;
    const std::regex code(R"(OTP is (\d{6}) )");
    const std::regex entry(R"re(\{"numbers":"(\d+)","message":"([^"]*)"\})re");
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < deadline) {
        auto request = http.Get("http://127.0.0.1:" + std::to_string(port) + "/outbox", 5);
        while (!request->done()) {
            http.Poll();
            std::this_thread::sleep_for(5ms);
        }
        const std::string& body = request->result().body;
        std::optional<std::string> found;
        for (auto it = std::sregex_iterator(body.begin(), body.end(), entry); it != std::sregex_iterator(); ++it) {
            std::smatch m;
            const std::string message = (*it)[2];
            if ((*it)[1] == numbers && std::regex_search(message, m, code)) found = m[1];
        }
        if (found) return found;
        std::this_thread::sleep_for(100ms);
    }
    return std::nullopt;
}

// The text of the object whose path ends in `/name` in a scene dump.
inline std::string DumpedText(const std::string& dump, std::string_view name) {
    std::string escaped;
    for (char c : name) {
        if (std::string_view("[]().*+?^$\\|{}").find(c) != std::string_view::npos) escaped += '\\';
        escaped += c;
    }
    const std::regex object("\\{\"path\":\"[^\"]*/" + escaped + "\"[^}]*\"text\":\"([^\"]*)\"");
    std::smatch m;
    return std::regex_search(dump, m, object) ? std::string(m[1]) : std::string();
}

inline bool Active(const std::string& dump, std::string_view name) {
    return dump.find("/" + std::string(name) + "\",\"active\":true") != std::string::npos;
}

// A dump the client was told to write, once it is there (the client replaces a dump file whole,
// so each dump of a test needs a path of its own). Empty when none came in time.
inline std::string AwaitDump(const std::filesystem::path& path, std::chrono::seconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < deadline) {
        if (std::filesystem::exists(path)) return ReadFile(path);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return {};
}

}  // namespace vd::test
