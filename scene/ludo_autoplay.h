#pragma once
// Self-play: the Ludo scene plays by itself, as a person would, through its own operations and
// taps. It signs in (a new number goes through the code step with the code it sent itself and
// the name "Player" and the number's last four digits), starts quick play, rolls whenever its
// dice button is up on its turn, taps one of its circled tokens, and after the result screen
// goes back to the menu and plays again. Each match ends with one log line:
//
//   autoplay: match over, rank 2, score 31
//
// It looks at the screen once a frame and takes at most one action, at a person's pace. Used by
// tests, demos and load runs (`vandoro --autoplay [--phone NUMBER]`). Beside a script (a test
// taking the player to a tournament or a private room), it leaves the choice of the table to
// the script and plays whatever match it is seated at.

#include <string>
#include <string_view>

#include "engine/scene.h"

namespace vd {

class LudoManager;

struct AutoplayOptions {
    std::string phone;       // the ten digits to sign in with
    bool quickPlay = true;   // false: tables are found by someone else (a script)
};

class Autoplay {
public:
    Autoplay(LudoManager& ludo, AutoplayOptions options);

    // One look at the scene, and the action it calls for, if any.
    void Step();

    int matchesOver() const { return matchesOver_; }

private:
    bool SignIn();
    bool FinishMatch();
    bool PlayTurn();
    bool StartSearch();
    void Pause(double seconds);
    double Now() const;

    LudoManager& ludo_;
    AutoplayOptions options_;
    double nextActionAt_ = 0;     // real seconds: nothing is done before then
    double rollAskedAt_ = -1;     // when the last roll request went out, while its answer is awaited
    double searchStartedAt_ = -1; // when the current search for a table began
    bool resultLogged_ = false;
    int matchesOver_ = 0;
};

// Runs self-play on a Ludo scene, as a sequence of its own frame loop for the scene's lifetime.
// False for a scene of another kind.
bool StartAutoplay(Scene& scene, AutoplayOptions options);

// Ten digits for a device without a number of its own, always the same for one identifier.
std::string AutoplayPhone(std::string_view deviceId);

}  // namespace vd
