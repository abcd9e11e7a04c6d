/*
 * Builds the JSON text of the match's events. Each function chains typed fields onto a JsonObject
 * and returns what Close gives; nothing is kept between calls. Arguments go out as given, apart
 * from Timer's lower bound, so seats, tokens and scores must be right before they get here.
 */
#include "server/match/match_wire.h"

#include <cstdio>

#include "server/transport/json_writer.h"

namespace vd::server::wire {
namespace {

using Object = JsonObject;

// Token i goes under "value" plus i + 1, so token 0 is "value1". The reference parameter cannot
// bind to a temporary, which is why callers name their object first; returning it lets the chain
// go on.
JsonObject& WithPlaces(JsonObject& o, const wire::Places& places) {
    static constexpr std::string_view kKeys[] = {"value1", "value2", "value3", "value4"};
    for (int i = 0; i < 4; ++i) o.Int(kKeys[i], places[i]);
    return o;
}

}  // namespace

std::string RoomConnected(long long room) { return Object().Int("room", room).Close(); }

std::string You(std::string_view email, int seat, int playerCount) {
    return Object().Text("email", email).Int("seat", seat).Int("player_count", playerCount).Close();
}

std::string PlayerJoin(int seat, std::string_view name, std::string_view avatar, bool bot, int botPicture) {
    return Object()
        .Int("seat", seat)
        .Text("name", name)
        .Text("avatarStr", avatar)
        .Int("bot", bot ? 1 : 0)
        .Int("botAvatarValue", botPicture)
        .Close();
}

std::string DiceArranged(int seat, int score, const wire::Places& places) {
    Object o;
    o.Int("seat", seat).Text("score", std::to_string(score));
    return WithPlaces(o, places).Close();
}

std::string CurrPlay(int seat) { return Object().Int("currPlay", seat).Close(); }

std::string Timer(int secondsLeft) {
    // Time already run out shows as "00:00" instead of a negative text; 75 seconds gives "01:15".
    // The largest int makes eight digits of minutes, 12 bytes with the terminator, so the buffer
    // holds every value.
    if (secondsLeft < 0) secondsLeft = 0;
    char text[16];
    std::snprintf(text, sizeof text, "%02d:%02d", secondsLeft / 60, secondsLeft % 60);
    return Object().Text("tTimer", text).Close();
}

std::string Click(int die) { return Object().Int("diceRandom", die).Close(); }

std::string ClickOut(int seat, int die, const wire::Places& places, bool skipNotice, int skipsLeft) {
    Object o;
    o.Int("currPlay", seat).Int("diceRValue", die);
    return WithPlaces(o, places).Text("cEnableChe", skipNotice ? "yes" : "no").Int("skip", skipsLeft).Close();
}

// Here "diceSeat" carries the cell the token moves to, and "preValue" the one it leaves.
std::string MoveDice(int seat, int token, int from, int to, int score, int scoreBefore) {
    return Object()
        .Int("currPlay", seat)
        .Int("diceSelectValue", token)
        .Int("preValue", from)
        .Int("diceSeat", to)
        .Int("score", score)
        .Int("lScore", scoreBefore)
        .Close();
}

// Unlike in MoveDice, "diceSeat" carries `from` here, and there is no "preValue".
std::string CutDice(int seat, int token, int from, int score, int scoreBefore) {
    return Object()
        .Int("seat", seat)
        .Int("diceSelectValue", token)
        .Int("diceSeat", from)
        .Int("score", score)
        .Int("lScore", scoreBefore)
        .Close();
}

// `order` is sent unchanged: StackOrder is not applied here, so the caller has to pass its result.
std::string SplitDice(int seat, int token, int place, int len, int order) {
    return Object()
        .Int("seat", seat)
        .Int("diceSelectValue", token)
        .Int("lsValue", place)
        .Int("len", len)
        .Int("order", order)
        .Close();
}

std::string DiceHide(int seat, int token) { return Object().Int("seat", seat).Int("diceSelectValue", token).Close(); }

std::string GameOverDetail(int seat, std::string_view name, int score, std::string_view avatar, bool bot,
                           int botPicture, std::string_view out) {
    Object o;
    o.Int("seat", seat)
        .Text("name", name)
        .Text("score", std::to_string(score))
        .Text("avatarStr", avatar)
        .Int("bot", bot ? 1 : 0)
        .Int("botAvatarValue", botPicture);
    if (!out.empty()) o.Text("out", out);
    return o.Close();
}

std::string UpdatedCash(Paise cash) { return Object().Money("cash", cash).Close(); }

std::string Played(int count) { return Object().Int("playedValue", count).Close(); }

// Two tokens get orders 1 and 2; any other count keeps the index, so three get 0, 1 and 2.
int StackOrder(int len, int index) { return len == 2 ? index + 1 : index; }

}  // namespace vd::server::wire
