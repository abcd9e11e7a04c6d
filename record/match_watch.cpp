/*
 * Gathers one match at a time into `record_`, from "RoomConnected" to "GameOver", then writes it
 * out as text. The commit handler adds the match id and the client's seed to the header, and the
 * reveal handler checks the dice against that same record. Observe must therefore see a reveal
 * before its handler runs, and the reveal must come while the match is still open.
 */
#include "record/match_watch.h"

#include <openssl/rand.h>

#include <chrono>

#include "core/ludo_values.h"
#include "engine/log.h"
#include "fair/dice.h"
#include "record/record_shelf.h"

namespace vd {
namespace {

constexpr std::string_view kVerified = "Dice verified";
constexpr std::string_view kFailed = "Dice check failed";

}  // namespace

void MatchWatch::StartReplay(const fair::RecordHeader& header) {
    // From here on the recorded seed is used: no new seed is drawn or sent, and no record is
    // written.
    replay_ = true;
    replaySeed_ = header.seed;
}

void MatchWatch::Observe(std::string_view name, const net::JsonArgs& args) {
    if (!open_ && name != "RoomConnected") return;
    const std::string data = args.Text();
    if (name == "RoomConnected") {
        if (open_) log::Warn("match record: a new match began before \"GameOver\"; the last one is not kept");
        open_ = true;
        openedAt_ = Now();
        bytes_ = 0;
        // Resetting the record also wipes the header, so a replay has to put its seed back at each
        // match start.
        record_ = {};
        record_.header.email = LudoValues::instance().email;
        record_.header.started =
            std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
        if (replay_) record_.header.seed = replaySeed_;
        verdict_.reset();
        HideVerdict();
    }
    if (!open_) return;
    // Counts names and payloads only, not the times or line framing that the written text adds.
    bytes_ += name.size() + data.size();
    if (bytes_ > fair::kMaxRecordBytes || record_.events.size() >= fair::kMaxRecordEvents) {
        log::Warn("match record: the match outgrew a record; none is kept");
        // Later events are skipped until the next "RoomConnected", and a reveal is ignored too.
        open_ = false;
        return;
    }
    // Time since the match opened, scaled by 1000 and truncated: a difference of 2.5 is stored as
    // 2500.
    const auto t = static_cast<long long>((Now() - openedAt_) * 1000);
    record_.events.push_back({t, std::string(name), data});
    if (name != "GameOver") return;

    // Closed ahead of the early return, so a replayed match ends here as well.
    open_ = false;
    if (replay_ || folder_.empty()) return;
    std::string text = fair::HeaderLine(record_.header) + "\n";
    for (const fair::RecordEvent& e : record_.events) {
        text += fair::EventLine(e.t, e.event, e.data);
        text += '\n';
    }
    lastRecord_ = KeepRecord(folder_, record_.header.started, record_.header.match, text);
    if (!lastRecord_.empty()) log::Info("match record: kept " + lastRecord_ + " (" + std::to_string(text.size()) + " bytes)");
}

void MatchWatch::OnFairCommitConnected(const net::JsonArgs& data) {
    auto args = ReadArgs("FairCommit", data);
    if (!args) return;
    record_.header.match = args->String("match");
    if (replay_) return;
    fair::Bytes seed(fair::kClientSeedBytes);
    // RAND_bytes returns 1 on success. Otherwise the header keeps the seed it had and nothing is
    // emitted.
    if (RAND_bytes(seed.data(), static_cast<int>(seed.size())) != 1) {
        log::Warn("fair dice: no secure random source; no seed sent");
        return;
    }
    // The header and the packet carry the same hex text, so the later check works from the seed
    // that was sent. Hex digits need no JSON escaping.
    record_.header.seed = fair::Hex(seed);
    ctx_.socket.Emit("FairSeed", R"({"seed":")" + record_.header.seed + R"("})");
}

void MatchWatch::OnFairRevealConnected(const net::JsonArgs& data) {
    if (!ReadArgs("FairReveal", data)) return;  // the check reads the reveal from the record
    if (!open_) return log::Warn("fair dice: a reveal outside a match; ignored");
    const fair::DiceVerdict verdict = fair::CheckRecordedDice(record_);
    switch (verdict.state) {
    // Returns before `verdict_` is set, so the panel stays as it was.
    case fair::DiceVerdict::State::NoCommitment:
        log::Warn("fair dice: a reveal without a commitment; ignored");
        return;
    case fair::DiceVerdict::State::Verified:
        log::Info("fair dice: verified " + std::to_string(verdict.rolls) + " rolls of match " + record_.header.match);
        break;
    case fair::DiceVerdict::State::Failed:
        log::Warn("fair dice: check failed for match " + record_.header.match + ": " + verdict.failure);
        break;
    }
    verdict_ = verdict;
    ShowVerdict(verdict);
}

void MatchWatch::ShowVerdict(const fair::DiceVerdict& verdict) {
    GameObject* panel = ctx_.scene.GameOverPanel;
    // Every object on the way is optional; a scene lacking one skips just that part of the
    // display.
    GameObject* check = panel ? panel->FindDescendant("diceCheck") : nullptr;
    if (!check) return;
    const bool verified = verdict.state == fair::DiceVerdict::State::Verified;
    check->SetActive(true);
    // Mark and cross are both set each time, so neither lingers from an earlier verdict.
    if (GameObject* mark = check->FindDescendant("diceCheckMark")) mark->SetActive(verified);
    if (GameObject* cross = check->FindDescendant("diceCheckCross")) cross->SetActive(!verified);
    if (GameObject* label = check->FindDescendant("diceCheckTxt"))
        if (Text* text = label->Get<Text>()) text->text = std::string(verified ? kVerified : kFailed);
}

void MatchWatch::HideVerdict() {
    GameObject* panel = ctx_.scene.GameOverPanel;
    if (GameObject* check = panel ? panel->FindDescendant("diceCheck") : nullptr) check->SetActive(false);
}

}  // namespace vd
