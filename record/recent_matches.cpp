/*
 * The home screen's list of recent matches is filled from the record folder, and a row's button
 * starts a replay or a share. ClickRecentMatches reads the files afresh on each opening and stores
 * their paths in shown_, in row order. The two row buttons later find their record by the row
 * index that PressedRow works out, so a list must have been opened before either has a record to
 * act on. A replay path crosses the scene change through a process-wide string, set by
 * RequestReplay and emptied by TakeReplayRequest.
 */
#include "record/recent_matches.h"

#include <ctime>
#include <utility>

#include "engine/log.h"
#include "fair/record_check.h"
#include "record/record_shelf.h"

namespace vd {
namespace {

std::string& PendingReplay() {
    static std::string path;
    return path;
}

// Local time, for example "05 Mar 2024 14:07"; a time that cannot be converted leaves the buffer
// empty, so the row shows no date.
std::string DateOf(long long started) {
    const std::time_t t = static_cast<std::time_t>(started);
    std::tm local{};
    char text[32] = "";
    if (localtime_r(&t, &local)) std::strftime(text, sizeof text, "%d %b %Y %H:%M", &local);
    return text;
}

std::string DiceText(const fair::DiceVerdict& v) {
    switch (v.state) {
    case fair::DiceVerdict::State::Verified: return "Dice verified";
    case fair::DiceVerdict::State::Failed: return "Dice check failed";
    case fair::DiceVerdict::State::NoCommitment: break;
    }
    return "";
}

void SetText(GameObject& row, std::string_view child, std::string text) {
    if (GameObject* o = row.FindDescendant(child))
        if (Text* t = o->Get<Text>()) t->text = std::move(text);
}

// The panel lies on the scene's canvas, beside the result screen.
GameObject* PanelOf(const LudoScene& s) {
    GameObject* canvas = s.GameOverPanel ? s.GameOverPanel->parent() : nullptr;
    return canvas ? canvas->Find("recentMatchesPanel") : nullptr;
}

}  // namespace

void RequestReplay(std::string path) { PendingReplay() = std::move(path); }

// Taking the path also clears it, so one request is handed out once and a second take gets "".
std::string TakeReplayRequest() { return std::exchange(PendingReplay(), {}); }

void RecentMatches::ClickRecentMatches() {
    GameObject* panel = PanelOf(ctx_.scene);
    if (!panel) return log::Warn("recent matches: no panel in this scene");
    std::vector<std::string> files = RecordFiles(folder_);
    if (files.size() > kRecentRows) files.resize(kRecentRows);
    // The paths are kept after the cut to kRecentRows, so index i means the same record here, in
    // row i and in PressedRow.
    shown_ = files;
    for (int i = 0; i < kRecentRows; ++i) {
        GameObject* row = panel->FindDescendant("recentRow[" + std::to_string(i) + "]");
        if (!row) continue;
        row->SetActive(i < static_cast<int>(files.size()));
        if (i >= static_cast<int>(files.size())) continue;
        std::string why;
        const auto record = fair::ReadRecordFile(files[i], why);
        // A damaged record keeps its row visible and its place in shown_, so the rows after it
        // still match their files. The other texts are emptied because they may still hold an
        // earlier opening's values.
        if (!record) {
            log::Warn("recent matches: " + why);
            SetText(*row, "dateTxt", "A damaged record");
            SetText(*row, "tableTxt", "");
            SetText(*row, "resultTxt", "");
            SetText(*row, "diceTxt", "");
            continue;
        }
        const fair::RecordSummary s = fair::Summarize(*record);
        SetText(*row, "dateTxt", DateOf(s.started));
        SetText(*row, "tableTxt", std::to_string(s.players) + " players, room " + std::to_string(s.room));
        // A rank of 0 means the summary has no final placing.
        SetText(*row, "resultTxt", s.rank ? "Rank " + std::to_string(s.rank) + ", score " + s.score : "Left the table");
        SetText(*row, "diceTxt", DiceText(s.dice));
    }
    if (GameObject* empty = panel->FindDescendant("recentEmptyTxt")) empty->SetActive(files.empty());
    panel->SetActive(true);
    ctx_.actions.soundPlay(0);
}

void RecentMatches::ClickRecentClose() {
    if (GameObject* panel = PanelOf(ctx_.scene)) panel->SetActive(false);
}

// The row is the parent of the selected button: with "recentRow[2]" as parent and at least three
// files shown, the result is 2. No selection, or a name beyond the shown files, gives -1.
int RecentMatches::PressedRow() const {
    const GameObject* pressed = ctx_.events.currentSelected();
    const GameObject* row = pressed ? pressed->parent() : nullptr;
    for (int i = 0; row && i < static_cast<int>(shown_.size()); ++i)
        if (row->name() == "recentRow[" + std::to_string(i) + "]") return i;
    return -1;
}

void RecentMatches::ClickRecentReplay() {
    const int row = PressedRow();
    if (row < 0) return log::Warn("recent matches: Replay from no row");
    // The path is stored before the scene load is asked for, so it is in place whenever the next
    // scene takes it.
    RequestReplay(shown_[row]);
    ctx_.engine.scenes.LoadScene(kReplaySceneName);
}

void RecentMatches::ClickRecentShare() {
    const int row = PressedRow();
    if (row < 0) return log::Warn("recent matches: Share from no row");
    ShareRequest request;
    request.subject = "Vandoro match record";
    request.text = shown_[row];
    // The callback captures nothing, so it needs no live RecentMatches when the result arrives.
    ctx_.services().share.Share(request, [](ShareResult result, std::string) {
        log::Info("recent matches: share " + std::string(ShareResultName(result)));
    });
}

}  // namespace vd
