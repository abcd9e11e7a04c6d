/*
 * Plays the scene's effects through one audio source, so clip, loop and pitch carry over from one
 * sound to the next. Start publishes the instance that the wheel calls. Playing goes by the switch
 * on screen; the stored preference is read at Start and written when the switch changes.
 */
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

// The switch off also silences the player: what plays stops, and nothing new starts.
void SoundController::UpdateSound(bool toggle) {
    prefs_.SetInt("Sound", toggle ? 1 : 0);
    if (!toggle) asource.Stop();
}

bool SoundController::Muted() const { return objects_.sound.component && !objects_.sound->isOn(); }

void SoundController::PlaySelect() {
    // Done before the early return, so even a muted or suppressed click undoes the pitch left by
    // PlayPin.
    asource.pitch = 1;
    const double now = time_.realtimeSinceStartup;
    if (now < selectWait || Muted()) return;
    // A click at 5.00 s blocks others until 5.10 s; a muted click does not move the limit.
    selectWait = now + 0.1;
    asource.PlayOneShot(button_select);
}

void SoundController::PlayWinning() {
    if (Muted()) return;
    asource.loop = true;
    asource.clip = central_winning;
    asource.Play();
}

void SoundController::StopWining() { asource.Stop(); }
void SoundController::PlayDBet() { OneShot(double_bet); }
void SoundController::PlaySBet() { OneShot(single_bet); }
void SoundController::PlayStart() { OneShot(start_button); }
void SoundController::PlayStop() { OneShot(cancel_button); }

void SoundController::OneShot(const ClipRef& clip) {
    if (!Muted()) asource.PlayOneShot(clip);
}

// The ticking is pitched so that the clip, less its tail, lasts as long as the walk.
void SoundController::PlayPin(float alltime) {
    asource.loop = false;
    asource.clip = pin;
    // A 2.6 s clip and a 4 s walk give 2.0 / 4 = 0.5, half speed; a walk of no length keeps normal
    // speed instead of dividing by zero.
    asource.pitch = alltime > 0 ? (pin->length - 0.6f) / alltime : 1;
    if (!Muted()) asource.Play();
}

}  // namespace vd
