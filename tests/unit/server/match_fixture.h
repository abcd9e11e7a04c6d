#pragma once
// A match on a recording link with a manual clock, scripted dice and in-memory accounts.

#include <algorithm>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "net/json.h"
#include "server/match/match.h"

namespace vd::server::test {

// Emits are recorded; After() queues the task on a clock that only Advance() moves.
class ManualLink final : public MatchLink {
public:
    struct Sent {
        ConnectionId to = 0;
        std::string name;
        std::string data;
    };

    void Emit(ConnectionId to, std::string_view name, std::string_view data) override {
        sent.push_back({to, std::string(name), std::string(data)});
    }
    void After(std::chrono::milliseconds delay, std::function<void()> task) override {
        tasks_.push_back({now_ + delay.count(), seq_++, std::move(task)});
    }

    // Runs every task due within `span`, in time order, moving the clock as it goes.
    void Advance(std::chrono::milliseconds span) {
        const std::int64_t until = now_ + span.count();
        while (RunNextDue(until)) {
        }
        now_ = until;
    }
    // Runs tasks in time order until `done` holds or no task is left; false when it never held.
    bool RunUntil(const std::function<bool()>& done, std::chrono::milliseconds limit) {
        const std::int64_t until = now_ + limit.count();
        while (!done())
            if (!RunNextDue(until)) return false;
        return true;
    }
    std::int64_t now() const { return now_; }

    // What one connection received, in order.
    std::vector<Sent> To(ConnectionId c) const {
        std::vector<Sent> out;
        for (const Sent& s : sent)
            if (s.to == c) out.push_back(s);
        return out;
    }
    std::vector<std::string> NamesTo(ConnectionId c) const {
        std::vector<std::string> out;
        for (const Sent& s : sent)
            if (s.to == c) out.push_back(s.name);
        return out;
    }
    std::vector<Sent> Named(ConnectionId c, std::string_view name) const {
        std::vector<Sent> out;
        for (const Sent& s : sent)
            if (s.to == c && s.name == name) out.push_back(s);
        return out;
    }

    std::vector<Sent> sent;

private:
    struct Task {
        std::int64_t due;
        std::uint64_t seq;
        std::function<void()> run;
    };
    bool RunNextDue(std::int64_t until) {
        auto next = std::min_element(tasks_.begin(), tasks_.end(), [](const Task& a, const Task& b) {
            return a.due != b.due ? a.due < b.due : a.seq < b.seq;
        });
        if (next == tasks_.end() || next->due > until) return false;
        Task task = std::move(*next);
        tasks_.erase(next);
        now_ = std::max(now_, task.due);
        task.run();
        return true;
    }

    std::int64_t now_ = 0;
    std::uint64_t seq_ = 0;
    std::vector<Task> tasks_;
};

// Dice come from the script first, then from a seeded generator, in place of the match's fair
// stream; every other draw (bot delays, bot picks) takes the lowest value.
class ScriptedRandom final : public RandomSource {
public:
    int Uniform(int lo, int hi) override { return lo; }
    std::optional<int> ScriptedDie() override {
        ++diceDrawn;
        if (dice.empty() && fairStream) return std::nullopt;
        if (dice.empty()) return std::uniform_int_distribution<int>(1, 6)(generator);
        const int d = dice.front();
        dice.pop_front();
        return d;
    }
    std::deque<int> dice;
    bool fairStream = false;  // true: past the script, the match's own fair dice
    int diceDrawn = 0;
    std::mt19937 generator{12345};
};

class MemoryServices final : public MatchServices {
public:
    std::optional<TablePlayer> AccountOf(ConnectionId connection) override {
        auto it = accounts.find(connection);
        if (it == accounts.end()) return std::nullopt;
        return it->second;
    }
    std::optional<std::map<std::string, Paise>> SettleMatch(const std::string& matchId, const std::vector<Prize>& prizes,
                                                            const std::vector<std::string>& players) override {
        settled.push_back({matchId, prizes, players});
        if (failSettlement) return std::nullopt;
        std::map<std::string, Paise> out;
        for (const Prize& p : prizes) out[p.email] = cash[p.email] += p.amount;
        for (const std::string& e : players) ++played[e];
        return out;
    }
    int PlayedCount(const std::string& email) override { return played[email]; }
    void KeepMatchStream(const std::string& matchId, const std::string& stream) override {
        streams[matchId] = stream;
    }

    struct Settlement {
        std::string matchId;
        std::vector<Prize> prizes;
        std::vector<std::string> players;
    };
    std::map<ConnectionId, TablePlayer> accounts;
    std::map<std::string, Paise> cash;
    std::map<std::string, int> played;
    std::vector<Settlement> settled;
    std::map<std::string, std::string> streams;  // kept match streams by match id
    bool failSettlement = false;
};

inline MatchSeat Person(ConnectionId c, std::string email, std::string name) {
    MatchSeat s;
    s.connection = c;
    s.email = std::move(email);
    s.name = std::move(name);
    return s;
}
inline MatchSeat Bot(std::string name, int picture) {
    MatchSeat s;
    s.bot = true;
    s.name = std::move(name);
    s.botPicture = picture;
    return s;
}

// Short, round timings so the clock arithmetic in tests stays readable.
inline MatchSettings TestSettings() {
    MatchSettings s;
    s.durationSeconds = 600;
    s.turnSeconds = 10;
    s.skipsOut = 3;
    s.botMinDelayMs = 500;
    s.botMaxDelayMs = 500;
    s.pacing.answerWait = std::chrono::milliseconds(3000);
    s.pacing.startPause = std::chrono::milliseconds(1000);
    s.pacing.stepForward = std::chrono::milliseconds(100);
    s.pacing.stepBack = std::chrono::milliseconds(10);
    s.pacing.settle = std::chrono::milliseconds(200);
    return s;
}

inline net::JsonArgs Args(const std::string& data) {
    auto args = net::JsonArgs::Parse(data);
    if (!args) return *net::JsonArgs::Parse("{}");
    return std::move(*args);
}


}  // namespace vd::server::test
