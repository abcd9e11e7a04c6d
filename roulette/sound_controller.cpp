#include "roulette/sound_controller.h"

namespace vd {

SoundController* SoundController::instance = nullptr;

SoundController::SoundController(AudioDevice& audio, const FrameTime& time, Preferences& prefs,
                                 RouletteObjects& objects)
    : time_(time), prefs_(prefs), objects_(objects), asource(audio) {
    button_select = audio.LoadClip("button_select");
    central_winning = audio.LoadClip("central_winning");
    double_bet = audio.LoadClip("double_bet");
    single_bet = audio.LoadClip("single_bet");
    start_button = audio.LoadClip("start_button");
    cancel_button = audio.LoadClip("cancel_button");
    pin = audio.LoadClip("pin");
}

SoundController::~SoundController() {
    if (instance == this) instance = nullptr;
}

void SoundController::Start() {
    instance = this;
    objects_.sound->SetWithoutNotify(prefs_.GetInt("Sound", 1) == 1);
}

void SoundController::UpdateSound(bool toggle) { prefs_.SetInt("Sound", toggle ? 1 : 0); }

void SoundController::PlaySelect() {
    asource.pitch = 1;
    const double now = time_.realtimeSinceStartup;
    if (now < selectWait) return;
    selectWait = now + 0.1;
    asource.PlayOneShot(button_select);
}

void SoundController::PlayWinning() {
    asource.loop = true;
    asource.clip = central_winning;
    asource.Play();
}

void SoundController::StopWining() { asource.Stop(); }
void SoundController::PlayDBet() { asource.PlayOneShot(double_bet); }
void SoundController::PlaySBet() { asource.PlayOneShot(single_bet); }
void SoundController::PlayStart() { asource.PlayOneShot(start_button); }
void SoundController::PlayStop() { asource.PlayOneShot(cancel_button); }

// The ticking is pitched so that the clip, less its tail, lasts as long as the walk.
void SoundController::PlayPin(float alltime) {
    asource.loop = false;
    asource.clip = pin;
    asource.pitch = alltime > 0 ? (pin->length - 0.6f) / alltime : 1;
    asource.Play();
}

}  // namespace vd
