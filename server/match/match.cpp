/*
 * Runs one match from seating through the turns to the results, as a chain of timed steps that
 * move phase_ along. Arm schedules a step, which is dropped if the match has moved on; clients and
 * bots enter the same Roll and Choose steps. The clock ticks beside this chain on a timer of its
 * own. Send and SendTo record a message in stream_ before emitting it. End ranks the seats, has
 * the prizes settled on the game's thread and finishes in Announce.
 */
#include "server/match/match.h"

#include <algorithm>
#include <utility>

#include "engine/log.h"
#include "server/match/bots.h"

namespace vd::server {

using std::chrono::milliseconds;

// The caller may share its routes; with a null pointer the match makes its own and routes_ refers
// to those. The dice and the board are sized from seats_, as setup.seats has been moved from by
// then.
Match::Match(MatchSetup setup, const MatchSettings& settings, MatchLink& link, RandomSource& random,
             MatchServices& services, OverHandler onOver, MatchRoutes* routes)
    : id_(std::move(setup.id)),
      room_(setup.room),
      seats_(std::move(setup.seats)),
      prizes_(std::move(setup.prizes)),
      settings_(settings),
      link_(link),
      random_(random),
      services_(services),
      onOver_(std::move(onOver)),
      ownRoutes_(routes ? nullptr : std::make_unique<MatchRoutes>()),
      routes_(routes ? *routes : *ownRoutes_),
      dice_(static_cast<int>(seats_.size()), settings.pacing.tamperRoll),
      board_(static_cast<int>(seats_.size())) {
    // The connection moves from the seat into the routes, leaving 0 behind. From here on routes_
    // alone tells who is connected, so a lost or new connection changes nothing in the seat.
    for (MatchSeat& seat : seats_)
        if (!seat.bot && seat.connection) routes_.Link(seat.email, std::exchange(seat.connection, 0), this);
}

// Whatever routes are left (a match dropped unfinished by a stop) end with it.
Match::~Match() {
    for (const MatchSeat& seat : seats_)
        if (!seat.bot) routes_.Unlink(seat.email, this);
}

// Binds the step to the current flow_, so call NewStep first and Arm after it. Two steps may be
// armed under one flow, such as a bot's roll and the skip; the first to run starts a new step, and
// the other then does nothing. The weak pointer keeps a waiting timer from holding a finished
// match alive.
void Match::Arm(milliseconds delay, Step step) {
    link_.After(delay, [weak = weak_from_this(), flow = flow_, step] {
        auto self = weak.lock();
        if (!self || self->phase_ == Phase::Over || self->flow_ != flow) return;
        (self.get()->*step)();
    });
}

// ---- seating ----

void Match::Start() {
    NewStep();
    phase_ = Phase::Seating;
    const std::string room = wire::RoomConnected(room_);
    // The commitment goes out before any die is rolled; its counterpart, "FairReveal", follows in
    // Announce.
    const std::string commit = dice_.CommitJson(id_);
    for (int s = 0; s < seatCount(); ++s) {
        if (seats_[s].bot) continue;
        SendTo(s, "RoomConnected", room);
        SendTo(s, "FairCommit", commit);
    }
    // The longest wait for answers. Seat runs earlier when everyone has answered.
    Arm(settings_.pacing.answerWait, &Match::Seat);
    vd::log::Info("match " + id_ + ": started with " + std::to_string(seats_.size()) + " seats");
}

void Match::OnRoomAnswer(ConnectionId from, std::string_view email, std::string_view avatar) {
    const int s = SeatOf(from);
    // Covers a connection without a seat here as well as a match that has ended.
    if (s < 0 || phase_ == Phase::Over) return Refuse(from, "PlayerJoin", "no seating under way");
    MatchSeat& seat = seats_[s];
    if (email != seat.email) return Refuse(from, "PlayerJoin", "another account's key");
    if (phase_ != Phase::Seating) return JoinLate(s, from);
    seat.answered = true;
    // The client's own picture, unless the account brought one to the table.
    if (seat.avatar.empty()) seat.avatar = std::string(avatar);
    // Bots, people without a connection and seats already out are not waited for. OnLeave makes
    // the same test, since a departure can also complete the table.
    const bool everyone = std::all_of(seats_.begin(), seats_.end(), [this](const MatchSeat& m) {
        return m.bot || !routes_.ConnectionFor(m.email, this) || m.out || m.answered;
    });
    if (everyone) Seat();
}

// The table was seated without this client: it has seen the board since, and now it is at it.
// The picture stays as the others were shown it.
void Match::JoinLate(int s, ConnectionId from) {
    MatchSeat& seat = seats_[s];
    if (seat.answered) return Refuse(from, "PlayerJoin", "already at the table");
    seat.answered = true;
    vd::log::Info("match " + id_ + ": seat " + std::to_string(s) + " joined the table late");
    // Its own turn, partly run out while it could not play, starts again in full.
    if (s == current_ && (phase_ == Phase::Roll || phase_ == Phase::Choose)) {
        // Replaces the skip timer that was running. The phase, the die and rolled_ stay as they
        // are, so a seat that had rolled still has to choose.
        NewStep();
        Arm(std::chrono::seconds(settings_.turnSeconds), &Match::Skip);
    }
}

// Reached from the timer or from the last answer. Starting a new step first stops the timer from
// seating the table a second time.
void Match::Seat() {
    NewStep();
    phase_ = Phase::Starting;
    const int count = seatCount();
    for (int s = 0; s < count; ++s)
        if (!seats_[s].bot) SendTo(s, "YOU", wire::You(seats_[s].email, s, count));
    for (int s = 0; s < count; ++s) {
        const MatchSeat& m = seats_[s];
        Send("PlayerJoin", wire::PlayerJoin(s, m.name, m.bot ? "" : m.avatar, m.bot, m.botPicture));
    }
    Send("DiceInit", wire::kEmpty);
    for (int s = 0; s < count; ++s) Send("DiceArranged", wire::DiceArranged(s, board_.Score(s), PlacesOf(s)));
    std::vector<int> starts;
    for (int s = 0; s < count; ++s) starts.push_back(routes::StartCell(s));
    // Before the first move only the start cells need fanning out. Without a move or earlier
    // stacks to compare with, only cells shared now are sent.
    Spread(starts, nullptr, nullptr);
    Arm(settings_.pacing.startPause, &Match::Begin);
}

void Match::Begin() {
    // Keeps the clock at one second or more, so the first tick never takes it below zero.
    secondsLeft_ = std::max(1, settings_.durationSeconds);
    Send("tTimer", wire::Timer(secondsLeft_));
    // The clock does not go through Arm: the steps of a turn change flow_ and would drop it.
    // Tick's own test for Phase::Over ends it.
    link_.After(std::chrono::seconds(1), [weak = weak_from_this()] {
        if (auto self = weak.lock()) self->Tick();
    });
    std::array<bool, rules::kSeats> inPlay{};
    for (int s = 0; s < seatCount(); ++s) inPlay[s] = !seats_[s].out;
    // Naming the last seat as the current one puts seat 0 first in line. If that player left
    // during seating, the next seat in play begins.
    const int first = rules::NextSeat(seatCount() - 1, seatCount(), inPlay);
    if (first < 0) return End();
    BeginTurn(first, true);
}

void Match::Tick() {
    if (phase_ == Phase::Over) return;
    --secondsLeft_;
    Send("tTimer", wire::Timer(secondsLeft_));
    if (secondsLeft_ <= 0) {
        vd::log::Info("match " + id_ + ": the clock ran out");
        return End();
    }
    link_.After(std::chrono::seconds(1), [weak = weak_from_this()] {
        if (auto self = weak.lock()) self->Tick();
    });
}

// ---- turns ----

void Match::BeginTurn(int seat, bool first) {
    current_ = seat;
    if (first) {
        Send("StartPlay", wire::CurrPlay(seat));
    } else {
        Send("NextPlayer", wire::kEmpty);
        Send("StartPlay2", wire::CurrPlay(seat));
    }
    AwaitRoll();
}

// Starts the wait for a roll, both for a new turn and for another roll in the same turn, so each
// roll gets the full turn time.
void Match::AwaitRoll() {
    NewStep();
    phase_ = Phase::Roll;
    // Tells Skip whether die_ belongs to this wait or is left from an earlier roll.
    rolled_ = false;
    Arm(std::chrono::seconds(settings_.turnSeconds), &Match::Skip);
    if (seats_[current_].bot) Arm(BotDelay(), &Match::Roll);
}

void Match::OnRoll(ConnectionId from) {
    if (IsMover(from, Phase::Roll, "CLICK")) Roll();
}

void Match::OnClientSeed(ConnectionId from, std::string_view hex) {
    const int s = SeatOf(from);
    if (s < 0) return Refuse(from, "FairSeed", "not seated at this table");
    if (auto why = dice_.AcceptSeed(s, hex)) Refuse(from, "FairSeed", *why);
}

int Match::NextDie() { return dice_.Roll(current_, random_.ScriptedDie()); }

void Match::Roll() {
    // Ends the wait for the roll, and with it the skip timer armed in AwaitRoll.
    NewStep();
    die_ = NextDie();
    rolled_ = true;
    Send("CLICK", wire::Click(die_));
    Send("CLICKOUT", wire::ClickOut(current_, die_, PlacesOf(current_), false, SkipsLeft(current_)));
    if (!board_.AnyMove(current_, die_)) {
        // Without a move there is nothing to choose. Phase::Moving makes IsMover refuse clicks
        // during the pause.
        phase_ = Phase::Moving;
        Arm(settings_.pacing.settle, &Match::AfterRoll);
        return;
    }
    phase_ = Phase::Choose;
    // Choosing has a time limit of its own, as long as the one for rolling.
    Arm(std::chrono::seconds(settings_.turnSeconds), &Match::Skip);
    if (seats_[current_].bot) Arm(BotDelay(), &Match::BotChoose);
}

void Match::BotChoose() { Choose(BotChoice(board_, current_, die_)); }

void Match::OnChoose(ConnectionId from, int selectDice) {
    if (!IsMover(from, Phase::Choose, "SelectDice")) return;
    const int token = selectDice - 1;  // the client numbers tokens 1 to 4
    if (!board_.CanMove(current_, token, die_)) return Refuse(from, "SelectDice", "a move the rules forbid");
    Choose(token);
}

// Shared by bots and people. The move is tested again because BotChoose passes on its token
// unchecked, and that may be -1.
void Match::Choose(int token) {
    if (!board_.CanMove(current_, token, die_)) return;
    NewStep();
    phase_ = Phase::Moving;
    // The stack heights must be saved before Apply moves anything: Spread compares them with the
    // new ones to find tokens now left alone.
    for (int s = 0; s < board_.seats(); ++s)
        for (int t = 0; t < rules::kTokens; ++t) lenBefore_[s][t] = board_.StackOf(s, t).len;
    move_ = board_.Apply(current_, token, die_);
    Send("MoveDice", wire::MoveDice(move_.seat, move_.token, move_.from, move_.to, move_.scoreAfter, move_.scoreBefore));
    // The wait grows with the walk: from place 3 to 9 it is six times stepForward. move_ is kept
    // as a member because the following steps read it.
    Arm(settings_.pacing.stepForward * (move_.to - move_.from), move_.captureCount ? &Match::ShowCaptures : &Match::FinishMove);
}

void Match::ShowCaptures() {
    NewStep();
    int farthest = 0;
    for (int i = 0; i < move_.captureCount; ++i) {
        const rules::Capture& c = move_.captures[i];
        Send("CutDice", wire::CutDice(c.seat, c.token, c.from, c.scoreAfter, c.scoreBefore));
        // The captured tokens are sent back together, so the wait is for the longest way: places
        // 12 and 30 give 30 times stepBack.
        farthest = std::max(farthest, c.from);
    }
    Arm(settings_.pacing.stepBack * farthest, &Match::FinishMove);
}

void Match::FinishMove() {
    NewStep();
    // Only the cells this move touched can have changed: the one left, the one reached, and the
    // start cells of captured tokens.
    std::vector<int> cells{routes::Cell(move_.seat, move_.from), routes::Cell(move_.seat, move_.to)};
    for (int i = 0; i < move_.captureCount; ++i) cells.push_back(routes::StartCell(move_.captures[i].seat));
    Spread(cells, &move_, &lenBefore_);
    CloseMove();
    // When this returns true, End has already run and no further turn may begin.
    if (CheckEnd()) return;
    // The player may have left while the token was walking, and then the extra roll lapses.
    if (move_.rollAgain && !seats_[current_].out) {
        Send("ReButtonEnable", wire::CurrPlay(current_));
        AwaitRoll();
    } else {
        NextTurn();
    }
}

void Match::AfterRoll() {
    CloseMove();
    // A six earns another roll even when no token could use it.
    if (die_ == 6 && !seats_[current_].out) {
        Send("ReButtonEnable", wire::CurrPlay(current_));
        AwaitRoll();
    } else {
        NextTurn();
    }
}

void Match::Skip() {
    NewStep();
    phase_ = Phase::Moving;
    MatchSeat& seat = seats_[current_];
    // A connected client that has not reached the board yet could not have played the turn.
    const bool counts = seat.bot || seat.answered || !routes_.ConnectionFor(seat.email, this);
    if (counts) ++seat.skips;
    // The "CLICKOUT" of a skipped turn carries a die too, so one is drawn if the player had not
    // rolled. No token moves with it.
    if (!rolled_) die_ = NextDie();
    vd::log::Info("match " + id_ + ": seat " + std::to_string(current_) + " skipped (" +
                  (counts ? std::to_string(seat.skips) + " of " + std::to_string(settings_.skipsOut)
                          : std::string("not counted: not at the table yet")) +
                  ")");
    // Sent after the skip was counted: with skipsOut 3, the first counted skip reports 2 left.
    Send("CLICKOUT", wire::ClickOut(current_, die_, PlacesOf(current_), true, SkipsLeft(current_)));
    CloseMove();
    Arm(settings_.pacing.settle, &Match::AfterSkip);
}

void Match::AfterSkip() {
    // Decided only after the pause, so the table sees the last skip before the player goes out. A
    // seat that left meanwhile is out already, and PutOut then does nothing.
    if (SkipsLeft(current_) == 0) {
        PutOut(current_, wire::kOutForSkips, "ran out of skips");
        if (CheckEnd()) return;
    }
    NextTurn();
}

void Match::NextTurn() {
    std::array<bool, rules::kSeats> inPlay{};
    for (int s = 0; s < seatCount(); ++s) inPlay[s] = !seats_[s].out;
    const int next = rules::NextSeat(current_, seatCount(), inPlay);
    // With no seat left in play there is no turn to give, so the match ends.
    if (next < 0) return End();
    BeginTurn(next, false);
}

// ---- leaving ----

void Match::OnLeave(ConnectionId from) {
    const int s = SeatOf(from);
    if (s < 0) return;
    // Must come before PutOut, whose "PlayerEnd" would otherwise still go to the client that has
    // left.
    routes_.Unlink(seats_[s].email, this);  // the client has gone back to its menu: nothing more for it
    if (phase_ == Phase::Over || !PutOut(s, wire::kOutForLeaving, "left the table")) return;
    if (CheckEnd()) return;
    if (phase_ == Phase::Seating) {
        const bool everyone = std::all_of(seats_.begin(), seats_.end(), [this](const MatchSeat& m) {
            return m.bot || !routes_.ConnectionFor(m.email, this) || m.out || m.answered;
        });
        if (everyone) Seat();
    } else if (s == current_ && (phase_ == Phase::Roll || phase_ == Phase::Choose)) {
        NextTurn();
    }
}

// Losing the connection does not put the seat out. Its turns run into Skip, which counts them
// while nobody is connected, until Reattach links a new connection.
void Match::OnGone(ConnectionId from) {
    const int s = SeatOf(from);
    if (s < 0) return;
    routes_.Unlink(seats_[s].email, this);
    vd::log::Info("match " + id_ + ": seat " + std::to_string(s) + " lost its connection");
}

// Links only, and sends nothing; ResendTo brings the new connection the state of the board. False
// means there is no seat to come back to: none for this account, one already out, or a match that
// is over.
bool Match::Reattach(std::string_view email, ConnectionId connection) {
    const int s = SeatOfAccount(email);
    if (s < 0 || seats_[s].out || phase_ == Phase::Over) return false;
    routes_.Link(seats_[s].email, connection, this);
    vd::log::Info("match " + id_ + ": seat " + std::to_string(s) + " has a new connection");
    return true;
}

int Match::SeatOfAccount(std::string_view email) const {
    for (int s = 0; s < seatCount(); ++s)
        if (!seats_[s].bot && seats_[s].email == email) return s;
    return -1;
}

// Emits straight to the one connection, so the repeated messages do not enter stream_.
void Match::ResendTo(ConnectionId connection) {
    if (SeatOf(connection) < 0 || phase_ == Phase::Over) return;
    for (int s = 0; s < seatCount(); ++s)
        link_.Emit(connection, "DiceArranged", wire::DiceArranged(s, board_.Score(s), PlacesOf(s)));
    for (int s = 0; s < board_.seats(); ++s)
        for (int t = 0; t < rules::kTokens; ++t) {
            const rules::Stack stack = board_.StackOf(s, t);
            if (stack.len >= 2)
                link_.Emit(connection, "SplitDice",
                           wire::SplitDice(s, t, board_.Place(s, t), stack.len, wire::StackOrder(stack.len, stack.index)));
        }
    // The phase decides what the client can do next: roll, or choose with the die already thrown.
    // In other phases the next step's own messages bring it up to date.
    if (phase_ == Phase::Roll) link_.Emit(connection, "ReButtonEnable", wire::CurrPlay(current_));
    if (phase_ == Phase::Choose)
        link_.Emit(connection, "CLICKOUT", wire::ClickOut(current_, die_, PlacesOf(current_), false, SkipsLeft(current_)));
}

bool Match::PutOut(int seat, std::string_view reason, std::string_view why) {
    // A seat goes out once: the first reason stands, and "PlayerEnd" is not repeated. End likewise
    // sends it only for seats still in play.
    if (seats_[seat].out) return false;
    seats_[seat].out = true;
    seats_[seat].outReason = reason;
    vd::log::Info("match " + id_ + ": seat " + std::to_string(seat) + " is out: " + std::string(why));
    Send("PlayerEnd", wire::CurrPlay(seat));
    return true;
}

// ---- the end ----

bool Match::CheckEnd() {
    if (phase_ == Phase::Over) return true;
    int inPlay = 0, people = 0, peopleInPlay = 0;
    bool finished = false;
    for (int s = 0; s < seatCount(); ++s) {
        const MatchSeat& m = seats_[s];
        inPlay += !m.out;
        people += !m.bot;
        peopleInPlay += !m.bot && !m.out;
        finished = finished || board_.AllFinished(s);
    }
    // Play goes on while no seat has finished, two or more are in play, and a person is among
    // them. If the only person leaves three bots, inPlay is 3 but peopleInPlay is 0, and the match
    // ends. A table of bots alone plays on.
    if (!finished && inPlay >= 2 && (people == 0 || peopleInPlay > 0)) return false;
    End();
    return true;
}

void Match::End() {
    if (phase_ == Phase::Over) return;
    NewStep();
    // Set before the results are worked out, so a late timer, tick or client event finds the match
    // over while the settlement is under way.
    phase_ = Phase::Over;
    for (int s = 0; s < seatCount(); ++s)
        if (!seats_[s].out) Send("PlayerEnd", wire::CurrPlay(s));

    std::vector<rules::Standing> standings;
    for (int s = 0; s < seatCount(); ++s) standings.push_back({s, board_.Score(s), seats_[s].out});
    const std::vector<int> order = rules::RankOrder(standings);

    std::vector<Prize> prizes;
    std::vector<std::string> players;
    for (std::size_t rank = 0; rank < order.size(); ++rank) {
        const MatchSeat& m = seats_[order[rank]];
        // A bot keeps its rank but is paid nothing, and its prize is not passed down: with a bot
        // first, the person ranked second gets prizes_[1].
        if (m.bot) continue;
        // Every person is listed, including those who went out or won nothing.
        players.push_back(m.email);
        if (rank < prizes_.size() && prizes_[rank] > 0) prizes.push_back({m.email, prizes_[rank]});
    }
    // The store lives on the game's thread: the settlement goes there, and the end is told
    // once it is back, so that the results and the new balances reach the table in that order.
    link_.ToGame([self = shared_from_this(), order, prizes, players]() mutable {
        auto balances = self->services_.SettleMatch(self->id_, prizes, players);
        // The results are announced even then, but without new balances.
        if (!balances) vd::log::Error("match " + self->id_ + ": the prizes could not be settled; no balance changed");
        // Taken before `self` is moved into the next closure and becomes null.
        auto& link = self->link_;
        link.Post([self = std::move(self), order = std::move(order), prizes = std::move(prizes),
                   balances = std::move(balances)]() mutable {
            self->Announce(std::move(order), std::move(prizes), std::move(balances));
        });
    });
}

void Match::Announce(std::vector<int> order, std::vector<Prize> prizes, std::optional<std::map<std::string, Paise>> balances) {
    for (int s : order) {
        const MatchSeat& m = seats_[s];
        Send("GameOverDetail", wire::GameOverDetail(s, m.name, board_.Score(s), m.bot ? "" : m.avatar, m.bot, m.botPicture, m.outReason));
    }
    Send("FairReveal", dice_.RevealJson());
    Send("GameOver", wire::kEmpty);
    // The text is taken here, after "GameOver", so the kept stream includes the results, and it
    // travels as a copy.
    link_.ToGame([self = shared_from_this(), stream = stream_.Text()] { self->services_.KeepMatchStream(self->id_, stream); });
    if (balances) {
        for (const Prize& p : prizes) {
            auto cash = balances->find(p.email);
            if (cash == balances->end()) continue;
            // Emitted directly and not through SendTo, so a player's balance stays out of the
            // stream. A winner without a connection gets no message; the settlement stands
            // regardless.
            if (const ConnectionId to = routes_.ConnectionFor(p.email, this))
                link_.Emit(to, "Updated_Cash", wire::UpdatedCash(cash->second));
        }
    }
    vd::log::Info("match " + id_ + ": over, seat " + std::to_string(order.front()) + " first");
    // Comes last, so nothing here uses the match after the handler has run.
    if (onOver_) onOver_(*this);
}

// ---- helpers ----

int Match::SeatOf(ConnectionId connection) const {
    // Connection 0 stands for none. One linked to another match gets -1, even if its account also
    // has a seat here.
    if (!connection || routes_.MatchOf(connection) != this) return -1;
    return SeatOfAccount(routes_.AccountOf(connection));
}

ConnectionId Match::ConnectionOf(int seat) const {
    const MatchSeat& m = seats_[seat];
    return m.bot ? 0 : routes_.ConnectionFor(m.email, this);
}

std::vector<ConnectionId> Match::Connections() const {
    std::vector<ConnectionId> out;
    for (int s = 0; s < seatCount(); ++s)
        if (const ConnectionId c = ConnectionOf(s)) out.push_back(c);
    return out;
}

void Match::Send(std::string_view name, std::string_view data) {
    // Recorded once for the table, whether or not anyone is connected to receive it.
    stream_.Add(MatchStream::kEveryone, name, data);
    for (int s = 0; s < seatCount(); ++s)
        if (const ConnectionId c = ConnectionOf(s)) link_.Emit(c, name, data);
}

void Match::SendTo(int seat, std::string_view name, std::string_view data) {
    stream_.Add(seat, name, data);
    if (const ConnectionId c = ConnectionOf(seat)) link_.Emit(c, name, data);
}

void Match::Refuse(ConnectionId from, std::string_view event, std::string_view why) const {
    vd::log::Warn("match " + id_ + ": refused " + std::string(event) + " from connection " + std::to_string(from) +
                  ": " + std::string(why));
}

bool Match::IsMover(ConnectionId from, Phase phase, std::string_view event) const {
    const int s = SeatOf(from);
    if (s < 0) {
        Refuse(from, event, "not seated at this table");
        return false;
    }
    // The comparison relies on the order of Phase: seating and starting must stay before Roll.
    if (s != current_ || phase_ < Phase::Roll || phase_ == Phase::Over) {
        Refuse(from, event, "not its turn");
        return false;
    }
    if (phase_ != phase) {
        Refuse(from, event, phase == Phase::Roll ? "no roll is due" : "no move is due");
        return false;
    }
    return true;
}

// Fans out the tokens on `cells` that share a cell, and puts back on the cell's centre a token
// that stood in a stack before `move` and now stands alone. The walks already leave moved
// tokens on their cells' centres.
void Match::Spread(const std::vector<int>& cells, const rules::Move* move, const LenTable* before) {
    // True for the token that moved and for those it captured.
    auto moved = [move](int s, int t) {
        if (!move) return false;
        if (s == move->seat && t == move->token) return true;
        for (int i = 0; i < move->captureCount; ++i)
            if (move->captures[i].seat == s && move->captures[i].token == t) return true;
        return false;
    };
    for (int s = 0; s < board_.seats(); ++s) {
        for (int t = 0; t < rules::kTokens; ++t) {
            if (std::find(cells.begin(), cells.end(), board_.Cell(s, t)) == cells.end()) continue;
            const rules::Stack stack = board_.StackOf(s, t);
            // Where two tokens shared a cell and one walked off, the other had a height of 2
            // before and has 1 now, so it is sent once more to be centred.
            const bool wasStacked = before && (*before)[s][t] >= 2;
            if (stack.len >= 2 || (wasStacked && !moved(s, t)))
                Send("SplitDice",
                     wire::SplitDice(s, t, board_.Place(s, t), stack.len, wire::StackOrder(stack.len, stack.index)));
        }
    }
}

void Match::CloseMove() {
    // Must come before the hides below: it shows every token again and would undo them.
    Send("SelectDiceEnd", wire::kEmpty);
    // The client fans out four tokens on a cell; any more are hidden under them until the
    // next "SelectDiceEnd" shows every token again.
    for (int s = 0; s < board_.seats(); ++s)
        for (int t = 0; t < rules::kTokens; ++t)
            if (board_.StackOf(s, t).index >= 4) Send("DiceHide", wire::DiceHide(s, t));
}

milliseconds Match::BotDelay() {
    // With a maximum below the minimum, the upper bound becomes the minimum, so the range handed
    // to Uniform is never reversed.
    return milliseconds(random_.Uniform(settings_.botMinDelayMs, std::max(settings_.botMinDelayMs, settings_.botMaxDelayMs)));
}

// Held at 0 so that skips beyond the limit cannot show a negative number; AfterSkip tests for
// exactly 0.
int Match::SkipsLeft(int seat) const { return std::max(0, settings_.skipsOut - seats_[seat].skips); }

wire::Places Match::PlacesOf(int seat) const { return board_.Places(seat); }

}  // namespace vd::server
