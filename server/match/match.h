#pragma once
// One running match: its seats, its board, and the turn cycle, driven by its own timers on its
// match thread. Everything a player may do arrives here already routed by connection
// (MatchDesk does that) and is checked against the seat, the turn and the rules before anything
// changes; whatever is refused is logged and left unapplied.
//
// The flow, as the table sees it:
//   "RoomConnected" to each person, whose client answers "PlayerJoin" (or the wait runs out);
//   "YOU" to each person, "PlayerJoin" per seat, "DiceInit", "DiceArranged" per seat and the
//   start cells' "SplitDice"; after the start panel, "StartPlay" and "tTimer" every second.
//   A turn: "CLICK" from the mover (a bot acts after its delay) -> "CLICK" and "CLICKOUT" with
//   the server's die -> "SelectDice" -> "MoveDice", after the walk "CutDice" per captured token,
//   after the walk back "SplitDice" for the cells whose stacks changed, "SelectDiceEnd",
//   "DiceHide" for tokens past the fourth on one cell, then "ReButtonEnable" (roll again) or
//   "NextPlayer" and "StartPlay2". A turn not acted on within turn_seconds is skipped: a
//   "CLICKOUT" with the skip notice, "SelectDiceEnd", and the next turn, or "PlayerEnd" once
//   the seat has run out of skips. A person whose client is connected but has not answered
//   "PlayerJoin" yet (the table was seated without it) is not at the board: its skipped turns
//   are not counted, and its late "PlayerJoin" during its own turn starts that turn's clock
//   again. The end: "PlayerEnd" for the seats still in play, the prizes settled in one store
//   transaction, "GameOverDetail" per seat best first, "GameOver", and "Updated_Cash" to every
//   person paid.
//
// The dice can be checked (match_dice.h): "FairCommit" goes to each person with
// "RoomConnected", each person's client may answer "FairSeed" until the first roll, and
// "FairReveal" follows the last "GameOverDetail", before "GameOver". Everything the table was
// told, from "RoomConnected" to "GameOver", is kept as the match's stream (match_stream.h) and
// handed to the store at the end.
//
// Seats are addressed by account key: the routes (match_routes.h) say which connection a seat's
// events go to and which seat a connection speaks for. A person whose connection goes keeps
// the seat: the turns run out on their own until the seat is out, and Reattach gives the seat a
// new connection.
//
// Threads: a match lives wholly on one thread, its link's (its state, its timers, its bots and
// dice). The settlement runs on the game's thread (MatchLink::ToGame, where the store is) and
// the end is announced back on the match's own thread once it is done, so a client that asks
// for its balance after "GameOver" finds the prize paid.

#include <array>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "server/match/match_dice.h"
#include "server/match/match_link.h"
#include "server/match/match_routes.h"
#include "server/match/match_rules.h"
#include "server/match/match_services.h"
#include "server/match/match_settings.h"
#include "server/match/match_stream.h"
#include "server/match/match_wire.h"
#include "server/match/random_source.h"

namespace vd::server {

struct MatchSeat {
    bool bot = false;
    // People: the connection at the hand-over, 0 for none. The match makes it the seat's route
    // and clears it here; from then on the routes say where the seat's events go.
    ConnectionId connection = 0;
    std::string email;            // people: the account key
    std::string name;
    std::string avatar;           // people: Base64 picture, may be empty
    int botPicture = 0;           // bots
    int skips = 0;
    bool out = false;
    // Why the seat went out, for the result screen: "skips" (its turns ran out), "left" (the
    // person left the table); empty while in play.
    std::string_view outReason;
    bool answered = false;        // the person's client answered "RoomConnected", in time or late
};

struct MatchSetup {
    std::string id;                 // names the match in logs and in the ledger
    long long room = 0;             // "RoomConnected"'s room
    std::vector<MatchSeat> seats;   // 2 or 4, in seat order
    std::vector<Paise> prizes;      // by rank
};

class Match : public std::enable_shared_from_this<Match> {
public:
    using OverHandler = std::function<void(Match&)>;

    // The link, the random source, the services and the routes outlive the match; without
    // routes the match keeps a table of its own (tests of one match).
    Match(MatchSetup setup, const MatchSettings& settings, MatchLink& link, RandomSource& random,
          MatchServices& services, OverHandler onOver, MatchRoutes* routes = nullptr);
    ~Match();

    void Start();

    // What the players send, read from their records by Matches.
    void OnRoomAnswer(ConnectionId from, std::string_view email, std::string_view avatar);  // "PlayerJoin"
    void OnRoll(ConnectionId from);                        // "CLICK"
    void OnChoose(ConnectionId from, int selectDice);      // "SelectDice": tokens 1 to 4
    void OnClientSeed(ConnectionId from, std::string_view hex);  // "FairSeed"
    void OnLeave(ConnectionId from);                       // "RemoveUser": gives the match up
    void OnGone(ConnectionId from);                        // the connection closed
    // The account's seat takes `connection`; false when no seat here is the account's or it
    // is out. The old connection, if any, gets nothing more.
    bool Reattach(std::string_view email, ConnectionId connection);
    // The board and the turn as they stand, to one connection that came back: every seat's
    // tokens and score, the stacks, and the dice button (or the roll waiting for a choice).
    void ResendTo(ConnectionId connection);
    // The seat that belongs to the account, -1 when none.
    int SeatOfAccount(std::string_view email) const;

    const std::string& id() const { return id_; }
    bool over() const { return phase_ == Phase::Over; }
    int SeatOf(ConnectionId connection) const;  // -1 when not seated here
    // Where the seat's events go now; 0 for a bot and a person without a route.
    ConnectionId ConnectionOf(int seat) const;
    std::vector<ConnectionId> Connections() const;
    const rules::Board& board() const { return board_; }
    const MatchSeat& seat(int s) const { return seats_[s]; }
    int seatCount() const { return static_cast<int>(seats_.size()); }
    int current() const { return current_; }

private:
    enum class Phase { Seating, Starting, Roll, Choose, Moving, Over };
    using Step = void (Match::*)();
    using LenTable = std::array<std::array<int, rules::kTokens>, rules::kSeats>;

    // Runs `step` after `delay` unless the turn has moved on (or the match ended) meanwhile.
    void Arm(std::chrono::milliseconds delay, Step step);
    void NewStep() { ++flow_; }

    void Seat();
    void JoinLate(int seat, ConnectionId from);
    void Begin();
    void BeginTurn(int seat, bool first);
    void AwaitRoll();
    void Roll();
    void BotChoose();
    void Choose(int token);
    void ShowCaptures();
    void FinishMove();
    void AfterRoll();  // a roll that moved nothing
    void Skip();
    void AfterSkip();
    void NextTurn();
    void Tick();
    // `reason` is the seat's outReason on the result screen; `why` is for the log.
    bool PutOut(int seat, std::string_view reason, std::string_view why);
    bool CheckEnd();
    void End();
    // After the settlement (nullopt: it failed and nothing changed), on the match's thread.
    void Announce(std::vector<int> order, std::vector<Prize> prizes, std::optional<std::map<std::string, Paise>> balances);

    void Send(std::string_view name, std::string_view data);
    // One event to one seat's person, also kept in the match's stream.
    void SendTo(int seat, std::string_view name, std::string_view data);
    int NextDie();
    void Refuse(ConnectionId from, std::string_view event, std::string_view why) const;
    bool IsMover(ConnectionId from, Phase phase, std::string_view event) const;
    void Spread(const std::vector<int>& cells, const rules::Move* move, const LenTable* before);
    void CloseMove();  // "SelectDiceEnd" and the hidden tokens
    std::chrono::milliseconds BotDelay();
    int SkipsLeft(int seat) const;
    wire::Places PlacesOf(int seat) const;

    std::string id_;
    long long room_;
    std::vector<MatchSeat> seats_;
    std::vector<Paise> prizes_;
    const MatchSettings& settings_;
    MatchLink& link_;
    RandomSource& random_;
    MatchServices& services_;
    OverHandler onOver_;
    std::unique_ptr<MatchRoutes> ownRoutes_;
    MatchRoutes& routes_;

    MatchDice dice_;
    MatchStream stream_;
    rules::Board board_;
    Phase phase_ = Phase::Seating;
    unsigned flow_ = 0;  // bumped by every step of the turn cycle, so stale timers do nothing
    int current_ = 0;
    int die_ = 0;
    bool rolled_ = false;
    int secondsLeft_ = 0;
    rules::Move move_;
    LenTable lenBefore_{};
};

}  // namespace vd::server
