#pragma once
// A signed-in player over a raw WebSocket that sends the client's own records, for tests and
// drivers that play the server's money paths from outside: sign-up, tournaments, private rooms,
// roulette, deposits through the local payment page, withdrawals and the inbox.

#include <chrono>
#include <optional>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "core/outgoing_record.h"
#include "integration/socket_player.h"
#include "net/curl_http.h"
#include "net/json.h"

namespace vd::test {

class WirePlayer {
public:
    WirePlayer(int port, std::string mobile, int receiveTimeoutMs = 100)
        : port_(port), link_(port, receiveTimeoutMs), mobile_(std::move(mobile)) {}
    bool joined() const { return link_.joined(); }
    std::string email() const { return mobile_ + "@vandoro.test"; }
    SocketPlayer& link() { return link_; }

    void Emit(std::string_view event, const TestObject& record) { link_.Send(event, record.ToJson()); }
    std::optional<net::JsonArgs> Await(std::string_view name, std::chrono::milliseconds limit = std::chrono::seconds(5)) {
        const auto r = link_.WaitFor(name, limit);
        if (!r) return std::nullopt;
        return net::JsonArgs::Parse(r->data.empty() ? "{}" : r->data);
    }
    // Whether `name` came since the player connected.
    bool Saw(std::string_view name) const { return !link_.Named(name).empty(); }

    // A new account on the registration form, or a known one signing in again; true once
    // "VerifyUser" answered.
    bool Register() {
        TestObject r;
        r.name = "P" + mobile_.substr(6);
        r.email = email();
        r.mobile = mobile_;
        r.deviceID = "device-" + mobile_;
        Emit("RegisterAvailable", r);
        return Await("VerifyUser").has_value();
    }
    bool SignIn() {
        TestObject r;
        r.email = email();
        r.deviceID = "device-" + mobile_;
        Emit("UserRegister", r);
        return Await("VerifyUser").has_value();
    }

    // The chips and winnings balances in rupees, or -1 when no answer came.
    std::pair<double, double> Balances() {
        TestObject r;
        r.email = email();
        Emit("GetDeposit", r);
        const auto answer = Await("GetDeposit");
        return answer ? std::pair{answer->Double("chips"), answer->Double("cash")} : std::pair{-1.0, -1.0};
    }
    double Chips() { return Balances().first; }

    void CreateRoom(const std::string& room, const std::string& seats, const std::string& entry) {
        TestObject r;
        r.player_count = seats;
        r.room = room;
        r.entry = entry;
        r.prize1 = r.prize2 = r.prize3 = "0";
        r.play_friends = "yes";
        Emit("Room", r);
    }
    void JoinRoom(const std::string& room) {
        TestObject r;
        r.player_count = "2";
        r.room = room;
        r.play_friends = "yes";
        r.join = "yes";
        Emit("Room", r);
    }
    std::string RoomAnswer() {
        const auto answer = Await("RoomNotAvailable");
        return answer ? answer->String("status") : "(none)";
    }
    void JoinTournament(const std::string& id) {
        TestObject r;
        r.tournamentID = id;
        r.email = email();
        Emit("AddUserTournaments", r);
    }
    void Leave() { Emit("RemoveUser", TestObject{}); }

    // The personal notifications, newest first.
    std::vector<std::string> Notes() {
        TestObject r;
        r.email = email();
        r.status = "you";
        Emit("GetNotifications", r);
        std::vector<std::string> out;
        while (const auto row = Await("GetNotifications", std::chrono::seconds(1))) out.push_back(row->String("message"));
        return out;
    }

    // Pays `rupees` into the chips through the local payment page, as the browser would; true
    // when the page took the payment.
    bool Deposit(int rupees) {
        net::CurlHttpClient http;
        const std::string base = "http://127.0.0.1:" + std::to_string(port_) + "/payments";
        const auto page = Fetch(http, http.Get(base + "?email=" + mobile_ + "%40vandoro.test&amount=" +
                                                   std::to_string(rupees) + "&mobile=" + mobile_, 5));
        if (page.networkError || page.status != 200) return false;
        HttpClient::Form pay;
        const std::regex hidden(R"re(<input type="hidden" name="(\w+)" value="([^"]*)">)re");
        for (std::sregex_iterator it(page.body.begin(), page.body.end(), hidden), end; it != end; ++it)
            pay.emplace_back((*it)[1].str(), std::regex_replace((*it)[2].str(), std::regex("&#64;"), "@"));
        const auto paid = Fetch(http, http.PostForm(base, pay, 5));
        return !paid.networkError && paid.status == 200;
    }

    // A withdrawal of `rupees` to the UPI address `upi`, set on the profile first; the answer's
    // status ("success" or the refusal's text), or "" when none came.
    std::string Withdraw(int rupees, const std::string& upi) {
        TestObject edit;
        edit.profile_edit = "UpiEdit";
        edit.profile_edit_str = upi;
        Emit("ProfileEdit", edit);
        if (!Await("ProfileEdit")) return {};
        TestObject r;
        r.withdrawAmt = std::to_string(rupees);
        r.wTypeStr = "UPI";
        r.upi = upi;
        Emit("Withdraw", r);
        const auto answer = Await("Withdraw");
        return answer ? answer->String("status") : std::string();
    }

    // Roulette: a session with `credit` chips; true once the chips went.
    bool OpenRoulette(int credit) {
        TestObject r;
        r.entryFee = std::to_string(credit);
        Emit("VerifyChips", r);
        return Await("Updated_Chips", std::chrono::seconds(2)).has_value();
    }
    // A claimed win of `rupees`; true when the server paid it (its winnings balance came).
    bool ClaimWin(int rupees) {
        TestObject r;
        r.cash = std::to_string(rupees);
        Emit("GameWin", r);
        return Await("Updated_Cash", std::chrono::milliseconds(400)).has_value();
    }
    void EndRoulette(int creditLeft) {
        TestObject r;
        r.credit = std::to_string(creditLeft);
        Emit("GameEnd", r);
        Await("Updated_Chips", std::chrono::seconds(1));
    }

private:
    static HttpResult Fetch(net::CurlHttpClient& http, std::shared_ptr<HttpRequest> request) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!request->done() && std::chrono::steady_clock::now() < deadline) {
            http.Poll();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return request->done() ? request->result() : HttpResult{true, 0, {}, "timed out"};
    }

    int port_;
    SocketPlayer link_;
    std::string mobile_;
};

}  // namespace vd::test
