#pragma once
// A Ludo scene with its link up and a signed-in player, for the match's tests: the test plays
// the server with Send(), which delivers one event and runs the frame that handles it.

#include <cmath>
#include <initializer_list>
#include <string>
#include <string_view>

#include "core/ludo_values.h"
#include "net/json.h"
#include "unit/scene/ludo_fixture.h"

namespace vd::test {

// {"key":value,...} from alternating keys and values (integers or texts).
inline void AppendJsonValue(std::string& out, int value) { out += std::to_string(value); }
inline void AppendJsonValue(std::string& out, std::string_view value) { net::AppendJsonString(out, value); }
inline void AppendJsonValue(std::string& out, const char* value) { net::AppendJsonString(out, value); }
inline void AppendJsonValue(std::string& out, const std::string& value) { net::AppendJsonString(out, value); }
inline void AppendJsonFields(std::string&) {}
template <class Value, class... Rest>
void AppendJsonFields(std::string& out, std::string_view key, const Value& value, const Rest&... rest) {
    if (out.size() > 1) out += ',';
    net::AppendJsonString(out, key);
    out += ':';
    AppendJsonValue(out, value);
    AppendJsonFields(out, rest...);
}
template <class... Fields>
std::string Json(const Fields&... fields) {
    std::string out = "{";
    AppendJsonFields(out, fields...);
    out += '}';
    return out;
}

inline bool Near(Vec2 a, Vec2 b, float tolerance = 0.01f) {
    return std::abs(a.x - b.x) <= tolerance && std::abs(a.y - b.y) <= tolerance;
}

class MatchFixture : public LudoFixture {
protected:
    static constexpr const char* kEmail = "9876543210@vandoro.test";

    void SetUp() override { Open(); }

    // A fresh scene with its link up and the player signed in.
    void Open() {
        Start();
        wire->Up();
        Frame();
        LudoValues& player = LudoValues::instance();
        player.email = kEmail;
        player.name = "Asha";
        wire->Clear();
        fake.audio.plays.clear();
    }

    // Delivers one server event and runs the frame that handles it.
    void Send(std::string_view event, const std::string& data, double dt = kFrame) {
        wire->Event(std::string(event), data);
        Frame(dt);
    }
    // The local player takes `seat` at a table of `count`.
    void Seat(int seat, int count) { Send("YOU", Json("email", kEmail, "seat", seat, "player_count", count)); }

    // Token `token` of `seat` and the cell object of route index `r` of that seat.
    GameObject& TokenOf(int seat, int token) {
        LudoScene& s = objects();
        const std::array<Tokens*, kSeats> all = {&s.player1, &s.player2, &s.player3, &s.player4};
        return *(*all[seat])[token];
    }
    Vec2 CellAt(int seat, int r) { return objects().boardObjects[ludo->routes().CellOf(seat, r).value()]->position(); }

    // Runs frames of `dt` until `done` holds, at most `limit` of them; returns how many ran.
    template <class Done>
    int FramesUntil(Done done, double dt, int limit = 2000) {
        int n = 0;
        while (!done() && n < limit) {
            Frame(dt);
            ++n;
        }
        return n;
    }

    int CountPlayed(std::string_view clip) const {
        int n = 0;
        for (const std::string& name : fake.audio.playedNames()) n += name == clip;
        return n;
    }
};

}  // namespace vd::test
