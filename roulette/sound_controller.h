#pragma once
// roulette/: the thirteen-number roulette played with chips brought from the lobby. The table of
// stakes (deck), the wheel and its payout (wheel), the scene's controller around the spins
// (controller) and its sound player (sound_controller). Each is one instance per scene, reached
// through its static `instance` while the scene lives.
//
// Rules: everything runs on the frame loop. Draws come from the engine's uniform random source,
// so tests play a spin from a script. The scene reports only wins ("GameWin") and the credits
// left ("GameEnd"); it never waits for the server.

#include "engine/audio.h"
#include "engine/preferences.h"
#include "engine/time.h"
#include "roulette/roulette_objects.h"

namespace vd {

class SoundController {
public:
    static SoundController* instance;

    SoundController(AudioDevice& audio, const FrameTime& time, Preferences& prefs, RouletteObjects& objects);
    ~SoundController();

    // Scene start: the switch follows the stored "Sound".
    void Start();

    void UpdateSound(bool toggle);
    void PlaySelect();
    void PlayWinning();
    void StopWining();
    void PlayDBet();
    void PlaySBet();
    void PlayStart();
    void PlayStop();
    void PlayPin(float alltime);

    const AudioSource& source() const { return asource; }

private:
    bool Muted() const;  // the scene's sound switch is off
    void OneShot(const ClipRef& clip);

    const FrameTime& time_;
    Preferences& prefs_;
    RouletteObjects& objects_;
    AudioSource asource;
    ClipRef button_select, central_winning, double_bet, single_bet, start_button, cancel_button, pin;
    double selectWait = 0;  // real time until which further select clicks are suppressed
};

}  // namespace vd
