#include "scene/ludo_autoplay.h"

#include <cstdint>
#include <string>

#include "core/checked_index.h"
#include "core/ludo_values.h"
#include "engine/log.h"
#include "net/json.h"
#include "scene/ludo_manager.h"

namespace vd {
namespace {

// A person's pace, in real seconds.
constexpr double kMovePace = 0.4;     // between two actions at the table
constexpr double kFormPace = 0.8;     // between two steps of a form
constexpr double kRollRetry = 3;      // a roll request left unanswered this long is made again
constexpr double kResultShown = 2;    // how long the result screen is looked at
constexpr double kSearchGiveUp = 90;  // a search that found no table goes back to the menu

Sequence RunAutoplay(LudoManager& ludo, AutoplayOptions options) {
    Autoplay autoplay(ludo, std::move(options));
    for (;;) {
        autoplay.Step();
        co_await NextFrame{};
    }
}

// Names come from other players: one log line stays one line.
std::string Printable(std::string text) {
    for (char& c : text)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = ' ';
    return text;
}

// Only tells the sequencer whose sequence it is.
constexpr char kAutoplayOwner = 0;

}  // namespace

Autoplay::Autoplay(LudoManager& ludo, AutoplayOptions options) : ludo_(ludo), options_(std::move(options)) {}

double Autoplay::Now() const { return ludo_.engine().time.realtimeSinceStartup; }

void Autoplay::Pause(double seconds) { nextActionAt_ = Now() + seconds; }

void Autoplay::Step() {
    if (Now() < nextActionAt_) return;
    if (ludo_.objects().loadingImg->activeSelf()) return;  // a request awaits its answer
    if (SignIn() || FinishMatch() || PlayTurn()) return;
    if (options_.quickPlay) StartSearch();
}

bool Autoplay::SignIn() {
    LudoScene& s = ludo_.objects();
    OperationRegistry& ops = ludo_.operations();
    if (s.registerReferPanel->activeInHierarchy()) {
        const std::string& phone = options_.phone;
        s.regNameField2->text = "Player" + phone.substr(phone.size() >= 4 ? phone.size() - 4 : 0);
        ops.Run("submitPhoneNumber");
    } else if (s.otpPanel->activeInHierarchy()) {
        // The code this client sent to its own number.
        s.otpField->text = std::to_string(LudoValues::instance().otpCode);
        ops.Run("submitOTP");
    } else if (s.loginScreen->activeInHierarchy()) {
        s.phoneNumber->text = options_.phone;
        ops.Run("ClickLoginSubmit");
    } else {
        return false;
    }
    Pause(kFormPace);
    return true;
}

bool Autoplay::FinishMatch() {
    LudoScene& s = ludo_.objects();
    if (!s.GameOverPanel->activeSelf()) {
        resultLogged_ = false;
        return false;
    }
    if (resultLogged_) {
        ludo_.operations().Run("ClickBackMenu");
        resultLogged_ = false;
        searchStartedAt_ = -1;
        Pause(kFormPace);
        return true;
    }
    // The server lists the players best first.
    int rank = 0;
    std::string score = "?";
    std::string standings;
    const auto& results = ludo_.results().results();
    for (std::size_t i = 0; i < results.size(); ++i) {
        auto entry = net::JsonArgs::Parse(results[i]);
        if (!entry) continue;
        if (!standings.empty()) standings += ", ";
        standings += std::to_string(i + 1) + ". " + Printable(entry->String("name")) + " " + Printable(entry->String("score"));
        if (rank || entry->Int("seat") != ludo_.state().you) continue;
        rank = static_cast<int>(i) + 1;
        score = Printable(entry->String("score"));
    }
    log::Info("autoplay: match over, rank " + (rank ? std::to_string(rank) : std::string("?")) + ", score " + score);
    log::Info("autoplay: standings " + standings);
    resultLogged_ = true;
    ++matchesOver_;
    Pause(kResultShown);
    return true;
}

bool Autoplay::PlayTurn() {
    LudoScene& s = ludo_.objects();
    if (s.MenuScreenObj->activeSelf() || s.searchPanel->activeSelf()) return false;  // not at a table yet
    const LudoState& state = ludo_.state();
    const Turns& turns = ludo_.turnState();
    EventSystem& finger = ludo_.events();

    // A roll awaits the choice: the first circled token that may move.
    const Turns::Flags* flags = turns.FlagsOf(state.you);
    if (turns.selectDiceAnimateChe && flags) {
        for (int token = 0; token < kTokens; ++token) {
            GameObject* object = ludo_.routes().Token(state.you, token);
            if (!(*flags)[token] || !object || !object->activeInHierarchy()) continue;
            finger.Press(*object);
            Pause(kMovePace);
            return true;
        }
    }
    GameObject* const* button = At(s.diceBtn, state.you);
    if (!button) return false;
    if (!(*button)->activeSelf()) {
        rollAskedAt_ = -1;  // the roll came, or the turn is another's
        return false;
    }
    if (state.you != state.playerCurrValue) return false;
    if (rollAskedAt_ >= 0 && Now() - rollAskedAt_ < kRollRetry) return false;
    finger.Press(**button);
    rollAskedAt_ = Now();
    Pause(kMovePace);
    return true;
}

bool Autoplay::StartSearch() {
    LudoScene& s = ludo_.objects();
    if (s.MenuScreenObj->activeSelf()) {
        if (!s.GameModeObj->activeInHierarchy()) return false;
        ludo_.operations().Run("callPlayFunc");
        searchStartedAt_ = Now();
        Pause(kFormPace);
        return true;
    }
    if (s.searchPanel->activeSelf() && searchStartedAt_ >= 0 && Now() - searchStartedAt_ > kSearchGiveUp) {
        log::Warn("autoplay: no table found, searching again");
        ludo_.operations().Run("ClickBackMenu");
        searchStartedAt_ = -1;
        Pause(kFormPace);
        return true;
    }
    return false;
}

bool StartAutoplay(Scene& scene, AutoplayOptions options) {
    auto* ludo = dynamic_cast<LudoManager*>(&scene);
    if (!ludo) return false;
    log::Info("autoplay: playing as " + options.phone);
    scene.sequencer().Start(&kAutoplayOwner, RunAutoplay(*ludo, std::move(options)));
    return true;
}

std::string AutoplayPhone(std::string_view deviceId) {
    std::uint64_t hash = 14695981039346656037ull;  // FNV-1a
    for (unsigned char c : deviceId) hash = (hash ^ c) * 1099511628211ull;
    std::string digits = std::to_string(hash % 1'000'000'000ull);
    return "9" + std::string(9 - digits.size(), '0') + digits;
}

}  // namespace vd
