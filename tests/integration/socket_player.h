#pragma once
// A protocol-level Ludo player over a raw WebSocket: the Socket.IO handshake, events in and
// out, and a player that does what the client would (answer "RoomConnected", roll on its turn,
// pick the first token the client would circle) until "GameOver".

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "integration/raw_websocket.h"
#include "net/codec.h"
#include "net/json.h"

namespace vd::test {

struct Received {
    std::string name;
    std::string data;
};

class SocketPlayer {
public:
    explicit SocketPlayer(int port, int receiveTimeoutMs = 500) : link_(port, receiveTimeoutMs) {
        joined_ = link_.connected() && link_.Upgrade(kSocketIoTarget) == 101 && link_.ReadText() && link_.ReadText();
    }
    bool joined() const { return joined_; }

    void Send(std::string_view name, std::string_view data = {}) {
        std::string frame = "4";
        net::codec::AppendEvent(frame, name, data);
        link_.SendText(frame);
    }

    // The next event, answering the server's pings on the way; nullopt when nothing came in time.
    std::optional<Received> Next() {
        while (auto text = link_.ReadText()) {
            if (*text == "2") {
                link_.SendText("3");
                continue;
            }
            if (text->size() < 2 || (*text)[0] != '4') continue;
            auto packet = net::codec::ParseSio(std::string_view(*text).substr(1));
            if (!packet || packet->type != net::codec::SioType::Event) continue;
            Received r{packet->name, packet->data};
            seen.push_back(r);
            return r;
        }
        return std::nullopt;
    }

    // Reads until an event named `name` arrives, or `limit` passes.
    std::optional<Received> WaitFor(std::string_view name, std::chrono::milliseconds limit) {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < deadline)
            if (auto r = Next(); r && r->name == name) return r;
        return std::nullopt;
    }

    // Plays as the client would until "GameOver" or `limit`; true when the match ended.
    bool PlayToGameOver(const std::string& email, std::chrono::milliseconds limit) {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < deadline) {
            auto r = Next();
            if (!r) continue;
            auto args = net::JsonArgs::Parse(r->data.empty() ? "{}" : r->data);
            if (!args) continue;
            if (r->name == "RoomConnected") {
                Send("PlayerJoin", R"({"name":"p","email":")" + email + R"(","room":")" + args->Raw("room") +
                                       R"(","avatarStr":""})");
            } else if (r->name == "YOU" && args->String("email") == email) {
                seat = args->Int("seat");
            } else if ((r->name == "StartPlay" || r->name == "StartPlay2" || r->name == "ReButtonEnable") &&
                       args->Int("currPlay") == seat) {
                Send("CLICK");
            } else if (r->name == "CLICKOUT" && args->Int("currPlay") == seat && args->String("cEnableChe") != "yes") {
                const int die = args->Int("diceRValue");
                for (int t = 0; t < 4; ++t) {
                    const int v = args->Int("value" + std::to_string(t + 1));
                    if (v != 56 && v + die <= 56) {
                        Send("SelectDice", R"({"select_dice":")" + std::to_string(t + 1) + R"("})");
                        break;
                    }
                }
            } else if (r->name == "GameOverDetail" && args->Int("seat") == seat) {
                Send("Played", R"({"email":")" + email + R"("})");
            } else if (r->name == "GameOver") {
                return true;
            }
        }
        return false;
    }

    std::vector<Received> Named(std::string_view name) const {
        std::vector<Received> out;
        for (const Received& r : seen)
            if (r.name == name) out.push_back(r);
        return out;
    }

    int seat = -1;
    std::vector<Received> seen;

private:
    RawConnection link_;
    bool joined_ = false;
};

}  // namespace vd::test
