#pragma once
// What one match told its table, kept in order for the store: every event from
// "RoomConnected" to "GameOver", each with the seat it went to (or every seat) and the
// milliseconds since the match began. A person's view of it (the events to every seat and to
// that seat) is the player's own match record (fair/record.h), so `vandoro-server
// --export-match` prints that view for the operator's copy and the player's to compare.

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace vd::server {

class MatchStream {
public:
    static constexpr int kEveryone = -1;

    MatchStream() : began_(std::chrono::steady_clock::now()) {}

    void Add(int seat, std::string_view event, std::string_view data);
    // JSON Lines, one {"to":seat,"t":ms,"event":...,"data":...} a line (to -1: every seat).
    const std::string& Text() const { return text_; }

private:
    std::chrono::steady_clock::time_point began_;
    std::string text_;
};

// The match record (fair/record.h) of the first person seated, made from a stream's Text():
// its header names the match, the account and its client seed. nullopt with `why` when the
// stream cannot be read.
std::optional<std::string> ExportRecord(std::string_view matchId, std::string_view stream, long long startedAt,
                                        std::string& why);

}  // namespace vd::server
