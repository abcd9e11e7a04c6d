#pragma once
// record/: the player's own copy of every match. The match watch sees every event of a match
// from "RoomConnected" to "GameOver" (the link's tap hands it each one before its handler),
// keeps it with its arrival time as the match record, answers the server's dice commitment
// with a seed of its own, and checks the dice when they are revealed; the result screen then
// shows "Dice verified" or "Dice check failed" (nothing without a commitment). Replay
// (replay_transport.h) plays a record back through the same handlers, with the watch checking
// again and keeping nothing.
//
// Rules: everything here runs on the frame loop; a record is written once, whole, when its
// match is over, and a damaged one read back is a message, never a crash.

#include <optional>
#include <string>
#include <string_view>

#include "core/ludo_context.h"
#include "fair/record.h"
#include "fair/record_check.h"

namespace vd {

class MatchWatch {
public:
    // Records go to `folder` (none when empty).
    MatchWatch(LudoContext& ctx, std::string folder) : ctx_(ctx), folder_(std::move(folder)) {}

    void OnFairCommitConnected(const net::JsonArgs& data);
    void OnFairRevealConnected(const net::JsonArgs& data);
    // Every inbound event, before its handlers; the record keeps its argument as JSON text.
    void Observe(std::string_view name, const net::JsonArgs& data);

    // Playing a record back: its header's seed stands for this client's, no seed is sent and
    // no record kept.
    void StartReplay(const fair::RecordHeader& header);

    const std::optional<fair::DiceVerdict>& verdict() const { return verdict_; }
    const std::string& lastRecord() const { return lastRecord_; }

private:
    void ShowVerdict(const fair::DiceVerdict& verdict);
    void HideVerdict();
    double Now() const { return ctx_.time().realtimeSinceStartup; }

    LudoContext& ctx_;
    std::string folder_;
    bool replay_ = false;
    std::string replaySeed_;

    bool open_ = false;  // between "RoomConnected" and "GameOver"
    double openedAt_ = 0;
    std::size_t bytes_ = 0;
    fair::Record record_;
    std::optional<fair::DiceVerdict> verdict_;
    std::string lastRecord_;
};

}  // namespace vd
