/*
 * Writes the JSON bodies of the match events sent to clients. Each event function starts a
 * temporary Object, chains its keys in the order they appear in the text, and takes the finished
 * string with Done. Whether a value goes out quoted or bare is part of the format: a score is text
 * in some events and a number in others. The functions keep no state between calls.
 */
#include "server/match_wire.h"

#include <charconv>
#include <cstdio>

#include "net/json.h"

namespace vd::server::wire {
namespace {

// A flat JSON object written key by key.
class Object {
public:
    Object() { text_.reserve(128); text_ += '{'; }
    Object& Int(std::string_view key, long long value) {
        Key(key);
        // The longest long long, "-9223372036854775808", has 20 characters, so 24 always suffice
        // and the error code needs no check.
        char digits[24];
        auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
        text_.append(digits, end);
        return *this;
    }
    Object& Number(std::string_view key, double value) {
        Key(key);
        char digits[32];
        // Without a format or precision, to_chars writes the shortest text that reads back as the
        // same double: 12.5 gives 12.5 and 100.0 gives 100. That takes at most 24 characters. It
        // also ignores the locale, so the decimal mark is always a point.
        auto result = std::to_chars(digits, digits + sizeof digits, value);
        text_.append(digits, result.ptr);
        return *this;
    }
    Object& Text(std::string_view key, std::string_view value) {
        Key(key);
        net::AppendJsonString(text_, value);
        return *this;
    }
    Object& Places(const wire::Places& places) {
        static constexpr std::string_view kKeys[] = {"value1", "value2", "value3", "value4"};
        // Index 0 goes out as "value1" and index 3 as "value4"; the keys count from one.
        for (int i = 0; i < 4; ++i) Int(kKeys[i], places[i]);
        return *this;
    }
    std::string Done() {
        text_ += '}';
        // text_ is a member, so without the move it would be copied. The object is spent
        // afterwards, which makes Done the last call of a chain.
        return std::move(text_);
    }

private:
    void Key(std::string_view key) {
        // A size of 1 means only the opening brace is there, so the first key gets no comma. After
        // {"seat":2 the size is larger and the next key starts with one.
        if (text_.size() > 1) text_ += ',';
        net::AppendJsonString(text_, key);
        text_ += ':';
    }
    std::string text_;
};

}  // namespace

std::string RoomConnected(long long room) { return Object().Int("room", room).Done(); }

std::string You(std::string_view email, int seat, int playerCount) {
    return Object().Text("email", email).Int("seat", seat).Int("player_count", playerCount).Done();
}

std::string PlayerJoin(int seat, std::string_view name, std::string_view avatar, bool bot, int botPicture) {
    return Object()
        .Int("seat", seat)
        .Text("name", name)
        .Text("avatarStr", avatar)
        .Int("bot", bot ? 1 : 0)
        .Int("botAvatarValue", botPicture)
        .Done();
}

// The score is quoted here and in GameOverDetail, but a bare number in MoveDice and CutDice.
std::string DiceArranged(int seat, int score, const wire::Places& places) {
    return Object().Int("seat", seat).Text("score", std::to_string(score)).Places(places).Done();
}

std::string CurrPlay(int seat) { return Object().Int("currPlay", seat).Done(); }

std::string Timer(int secondsLeft) {
    // A countdown that has run past its end shows "00:00" rather than a negative time.
    if (secondsLeft < 0) secondsLeft = 0;
    char text[16];
    // 75 seconds give "01:15". Minutes are not capped at two digits: 6000 seconds give "100:00",
    // and even the largest int fits in 16 characters.
    std::snprintf(text, sizeof text, "%02d:%02d", secondsLeft / 60, secondsLeft % 60);
    return Object().Text("tTimer", text).Done();
}

std::string Click(int die) { return Object().Int("diceRandom", die).Done(); }

std::string ClickOut(int seat, int die, const wire::Places& places, bool skipNotice, int skipsLeft) {
    return Object()
        .Int("currPlay", seat)
        .Int("diceRValue", die)
        .Places(places)
        .Text("cEnableChe", skipNotice ? "yes" : "no")
        .Int("skip", skipsLeft)
        .Done();
}

// "diceSeat" carries the place moved to, and "preValue" the place left.
std::string MoveDice(int seat, int token, int from, int to, int score, int scoreBefore) {
    return Object()
        .Int("currPlay", seat)
        .Int("diceSelectValue", token)
        .Int("preValue", from)
        .Int("diceSeat", to)
        .Int("score", score)
        .Int("lScore", scoreBefore)
        .Done();
}

// Unlike in MoveDice, "diceSeat" here carries the place the token is taken from.
std::string CutDice(int seat, int token, int from, int score, int scoreBefore) {
    return Object()
        .Int("seat", seat)
        .Int("diceSelectValue", token)
        .Int("diceSeat", from)
        .Int("score", score)
        .Int("lScore", scoreBefore)
        .Done();
}

std::string SplitDice(int seat, int token, int place, int len, int order) {
    return Object()
        .Int("seat", seat)
        .Int("diceSelectValue", token)
        .Int("lsValue", place)
        .Int("len", len)
        .Int("order", order)
        .Done();
}

std::string DiceHide(int seat, int token) { return Object().Int("seat", seat).Int("diceSelectValue", token).Done(); }

std::string GameOverDetail(int seat, std::string_view name, int score, std::string_view avatar, bool bot,
                           int botPicture) {
    return Object()
        .Int("seat", seat)
        .Text("name", name)
        .Text("score", std::to_string(score))
        .Text("avatarStr", avatar)
        .Int("bot", bot ? 1 : 0)
        .Int("botAvatarValue", botPicture)
        .Done();
}

std::string UpdatedCash(double cash) { return Object().Number("cash", cash).Done(); }

std::string Played(int count) { return Object().Int("playedValue", count).Done(); }

// A pair is numbered from 1, so indexes 0 and 1 become 1 and 2. Any other length keeps the index
// as it is: three tokens get 0, 1 and 2.
int StackOrder(int len, int index) { return len == 2 ? index + 1 : index; }

}  // namespace vd::server::wire
