#pragma once
// The server's game driven without its network: events go in through Server::Dispatch, what it
// sends lands in a recorder, the clock is a number the test moves, and the store is a private
// in-memory database.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "core/outgoing_record.h"
#include "engine/log.h"
#include "net/json.h"
#include "server/store/ledger.h"
#include "server/server.h"

namespace vd::test {

class RecordingSink final : public server::EventSink {
public:
    struct Sent {
        server::ConnectionId to;
        std::string name;
        std::string data;
    };
    void Emit(server::ConnectionId to, std::string_view name, std::string_view data) override {
        sent.push_back({to, std::string(name), std::string(data)});
    }
    std::vector<Sent> To(server::ConnectionId to, std::string_view name = {}) const {
        std::vector<Sent> out;
        for (const auto& s : sent)
            if (s.to == to && (name.empty() || s.name == name)) out.push_back(s);
        return out;
    }
    std::vector<std::string> NamesTo(server::ConnectionId to) const {
        std::vector<std::string> out;
        for (const auto& s : To(to)) out.push_back(s.name);
        return out;
    }
    // The last `name` sent to `to`, parsed.
    std::optional<net::JsonArgs> Last(server::ConnectionId to, std::string_view name) const {
        const auto all = To(to, name);
        if (all.empty()) return std::nullopt;
        return net::JsonArgs::Parse(all.back().data);
    }
    std::vector<Sent> sent;
};

// Collects the log lines written while it lives.
class LogLines {
public:
    LogLines() {
        log::SetCapture([this](std::string_view, std::string_view line) { lines.emplace_back(line); });
    }
    ~LogLines() { log::SetCapture(nullptr); }
    bool Contains(std::string_view part) const {
        for (const auto& l : lines)
            if (l.find(part) != std::string::npos) return true;
        return false;
    }
    std::vector<std::string> lines;
};

class ServerTest : public ::testing::Test {
public:
    // A time on every tournament's cycle boundary (a multiple of 15 minutes).
    static constexpr std::int64_t kStart = 1'800'000'000;

    void SetUp() override { Make(server::ServerConfig{}); }

    void Make(server::ServerConfig config) {
        server::ServerOptions o;
        o.logEvents = false;
        o.sink = &sink;
        o.clock = [this] { return now; };
        o.config = std::move(config);
        server = std::make_unique<server::Server>(std::move(o));
        std::string error;
        ASSERT_TRUE(server->OpenStore(&error)) << error;
    }

    void Send(server::ConnectionId from, std::string_view event, const TestObject& record) {
        server->Dispatch(from, event, record.ToJson());
    }

    static std::string Email(std::string_view mobile) { return std::string(mobile) + "@vandoro.test"; }
    static std::string Device(std::string_view mobile) { return "device-" + std::string(mobile); }

    // The registration a new player's client sends after the code step.
    void Register(server::ConnectionId from, std::string_view mobile, std::string_view refer = "",
                  std::string_view device = {}) {
        TestObject r;
        r.name = "Player " + std::string(mobile.substr(6));
        r.email = Email(mobile);
        r.mobile = std::string(mobile);
        r.refer = std::string(refer);
        r.deviceID = device.empty() ? Device(mobile) : std::string(device);
        Send(from, "RegisterAvailable", r);
    }
    void SignIn(server::ConnectionId from, std::string_view mobile, std::string_view device = {}) {
        TestObject r;
        r.email = Email(mobile);
        r.deviceID = device.empty() ? Device(mobile) : std::string(device);
        Send(from, "UserRegister", r);
    }

    server::AccountRecord Account(std::string_view mobile) {
        auto a = server->services().FindAccount(Email(mobile));
        EXPECT_TRUE(a) << "no account for " << mobile;
        return a.value_or(server::AccountRecord{});
    }
    server::Paise Chips(std::string_view mobile) { return Account(mobile).chips; }

    // A deposit as a browser makes it on the payment page: the page, then its form posted back.
    bool Deposit(std::string_view mobile, int rupees) {
        const std::string fields = "email=" + std::string(mobile) + "%40vandoro.test&amount=" + std::to_string(rupees) +
                                   "&mobile=" + std::string(mobile);
        server::Request page;
        page.method = "GET";
        page.path = "/payments";
        page.query = fields;
        page.remoteAddress = "127.0.0.1";
        page.host = "127.0.0.1:3000";
        const auto shown = server->Serve(page);
        const auto at = shown.body.find("name=\"token\" value=\"");
        if (shown.status != 200 || at == std::string::npos) return false;
        server::Request pay = page;
        pay.method = "POST";
        pay.query.clear();
        pay.contentType = "application/x-www-form-urlencoded";
        pay.body = fields + "&token=" + shown.body.substr(at + 20, 32);
        return server->Serve(pay).status == 200;
    }

    // Every account's ledger adds up to its balances.
    void ExpectLedgerMatchesBalances() {
        auto& store = server->services().store();
        auto st = store.Prepare("SELECT id, chips, cash FROM accounts");
        int accounts = 0;
        while (st.Next()) {
            ++accounts;
            EXPECT_EQ(server::LedgerSum(store, st.Int(0), server::Purse::Chips), st.Int(1)) << "account " << st.Int(0);
            EXPECT_EQ(server::LedgerSum(store, st.Int(0), server::Purse::Cash), st.Int(2)) << "account " << st.Int(0);
        }
        EXPECT_GT(accounts, 0);
    }

    std::int64_t now = kStart;
    RecordingSink sink;
    std::unique_ptr<server::Server> server;
};

// A match engine that keeps the tables it is given, or declines them.
class RecordingMatchHost final : public server::MatchHost {
public:
    bool StartMatch(server::TableRequest table) override {
        tables.push_back(std::move(table));
        return accept;
    }
    std::vector<server::TableRequest> tables;
    bool accept = true;
};

}  // namespace vd::test
