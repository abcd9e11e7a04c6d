#pragma once
// "Recent matches" on the home screen: the newest match records, each row with its date, its
// table, the player's rank and score and the dice check, and two buttons: Replay (plays the
// record back in a replay scene) and Share (hands the record's file to the share sheet).
// Records are read when the panel opens; one that cannot be read shows as damaged.

#include <string>
#include <vector>

#include "core/ludo_context.h"

namespace vd {

// The rows the panel has.
inline constexpr int kRecentRows = 6;

// The replay scene's name, and the record it is to play (set by a row's Replay).
inline constexpr const char* kReplaySceneName = "LudoReplay";
void RequestReplay(std::string path);
std::string TakeReplayRequest();

class RecentMatches {
public:
    RecentMatches(LudoContext& ctx, std::string folder) : ctx_(ctx), folder_(std::move(folder)) {}

    void ClickRecentMatches();
    void ClickRecentClose();
    // The pressed row's button names the row: "recentRow[i]/replayBtn", ".../shareBtn".
    void ClickRecentReplay();
    void ClickRecentShare();

private:
    int PressedRow() const;

    LudoContext& ctx_;
    std::string folder_;
    std::vector<std::string> shown_;  // the files of the rows, newest first
};

}  // namespace vd
