#pragma once
// The match's outgoing events, one function per event, each giving the JSON object the client
// reads: keys, types and meanings exactly as the client's handlers take them. Numbers the
// client reads as text ("score" of "DiceArranged" and "GameOverDetail", "tTimer") go as text.

#include <array>
#include <string>
#include <string_view>

#include "server/store/money.h"

namespace vd::server::wire {

using Places = std::array<int, 4>;  // route index of tokens 0 to 3

std::string RoomConnected(long long room);
std::string You(std::string_view email, int seat, int playerCount);
std::string PlayerJoin(int seat, std::string_view name, std::string_view avatar, bool bot, int botPicture);
std::string DiceArranged(int seat, int score, const Places& places);
std::string CurrPlay(int seat);  // "StartPlay", "StartPlay2", "ReButtonEnable", "PlayerEnd"
std::string Timer(int secondsLeft);  // "tTimer": "MM:SS"
std::string Click(int die);
std::string ClickOut(int seat, int die, const Places& places, bool skipNotice, int skipsLeft);
std::string MoveDice(int seat, int token, int from, int to, int score, int scoreBefore);
std::string CutDice(int seat, int token, int from, int score, int scoreBefore);
std::string SplitDice(int seat, int token, int place, int len, int order);
std::string DiceHide(int seat, int token);
// "out" says why a seat went out before the end (kOutForSkips, kOutForLeaving); a seat that
// played to the end has no "out" key, as before the key was added.
inline constexpr std::string_view kOutForSkips = "skips";
inline constexpr std::string_view kOutForLeaving = "left";
std::string GameOverDetail(int seat, std::string_view name, int score, std::string_view avatar, bool bot,
                           int botPicture, std::string_view out = {});
std::string UpdatedCash(Paise cash);
std::string Played(int count);
inline constexpr std::string_view kEmpty = "{}";  // "DiceInit", "SelectDiceEnd", "NextPlayer", "GameOver"

// The client fans tokens out by (len, order) and, for two tokens, moves orders 1 and 2 only:
// the order to send for the index-th of `len` tokens on one cell.
int StackOrder(int len, int index);

}  // namespace vd::server::wire
