/*
 * The roulette scene's credits are taken from the lobby, staked, reported and handed back here.
 * Roll charges the deck's cost and starts the wheel with input blocked; Win works out the payout
 * from number and value, which must be set by then; Reward reports it, unblocks input and prepares
 * the next spin. When the lobby brings no credits the scene runs as a free game, and then neither
 * wins nor remaining credits are sent to the server. The deck reaches this object through the
 * static instance, which Start sets.
 */
#include "roulette/controller.h"

#include <string>

#include "core/ludo_values.h"
#include "core/outgoing_record.h"
#include "engine/log.h"
#include "roulette/deck.h"
#include "roulette/sound_controller.h"
#include "roulette/wheel.h"

namespace vd {

Controller* Controller::instance = nullptr;

namespace {

constexpr int kFreeGameCredit = 200;

// Credit levels that unlock the skins 1 to 6, in order.
constexpr int kSkinThreshold[kSkins] = {0, 250, 500, 750, 1000, 1250, 5000};

std::string SkinUnlockKey(int index) { return "SkinUnlock" + std::to_string(index); }

}  // namespace

Controller::Controller(Scene& scene, net::Socket& socket, RouletteObjects& objects, Deck& deck, Roulette& roulette,
                       SoundController& sound)
    : scene_(scene), socket_(socket), objects_(objects), deck_(deck), roulette_(roulette), sound_(sound) {}

Controller::~Controller() {
    // The coroutines started under this owner use its members, so they must end before it does.
    scene_.sequencer().StopAll(this);
    // The pointer is cleared only if it still names this object; another controller may have
    // started since.
    if (instance == this) instance = nullptr;
}

void Controller::Start() {
    instance = this;
    scene_.backButton().LeaveAppWhenNothingOpen(true);
    Preferences& prefs = scene_.engine().prefs;
    objects_.loadingGame->SetActive(true);
    // The handler is registered before Connect, so the connection event cannot come ahead of it.
    socket_.On("connect", [this](const net::JsonArgs&) {
        log::Info("SocketIO connected");
        objects_.loadingGame->SetActive(false);
        SignIn();
    });
    socket_.Connect();
    // Skin 0 has no threshold to reach, so its unlock is written here; SetIndex would otherwise
    // refuse it.
    prefs.SetInt(SkinUnlockKey(0), 1);
    const int skin = prefs.GetInt("Skin", 0);
    // The stored index is range-checked because it is used directly to index backImages.
    if (skin >= 0 && skin < kSkins) objects_.background->sprite = objects_.backImages[skin];
    scene_.sequencer().Start(this, Animate());

    credit = LudoValues::instance().rouletteChips;
    // The flag set here stays on for the whole scene and suppresses the reports in Reward, GameEnd
    // and OnApplicationQuit.
    if (credit == 0) {
        freeGameChe = true;
        credit = kFreeGameCredit;
        log::Info("free game");
    }
}

void Controller::Update() {
    // shownCredit_ starts at -1, so the first frame writes the label even when the credit is 0.
    if (credit != shownCredit_) {
        shownCredit_ = credit;
        objects_.creditLabel->text = std::to_string(credit);
    }
    if (loadingChe) {
        objects_.loadingImg.object->SetLocalRotation(loadingCount);
        // The image turns 300 degrees a second whatever the frame rate.
        loadingCount -= 300 * static_cast<float>(scene_.engine().time.deltaTime);
    }
}

void Controller::OnApplicationQuit() {
    // The credits stay as they are: the scene ends with the program.
    if (credit > 0 && !freeGameChe) ReportCreditsLeft();
}

void Controller::ReportCreditsLeft() {
    TestObject record;
    record.email = LudoValues::instance().email;
    record.credit = std::to_string(credit);
    Emit(socket_, "GameEnd", record);
}

// The scene's link is a connection of its own: it signs in as the Ludo scene's does, so that the
// server takes this connection's reports as the player's.
void Controller::SignIn() {
    const LudoValues& player = LudoValues::instance();
    // Without an email there is no player to name, so the connection stays unsigned.
    if (player.email.empty()) return;
    TestObject record;
    record.email = player.email;
    record.deviceID = scene_.engine().services.device.UniqueIdentifier();
    Emit(socket_, "UserRegister", record);
}

void Controller::StoreCredits() { scene_.engine().prefs.SetInt("Credits", credit); }

// Menus.
void Controller::StartPlay() { objects_.menuScreenPanel->SetActive(false); }

void Controller::GameMenu() {
    objects_.menuScreenPanel->SetActive(true);
    loadingChe = true;
    objects_.loadingImg.SetActive(true);
    objects_.gameModePanel->SetActive(false);
    objects_.GameMenuScreen->SetActive(true);
}

void Controller::GameMenuBack() { objects_.GameMenuScreen->SetActive(false); }

void Controller::GameEnd() {
    if (credit > 0 && !freeGameChe) {
        ReportCreditsLeft();
        // Zeroing the credit after the report keeps OnApplicationQuit from reporting the same
        // credits again.
        credit = 0;
    }
    objects_.GameMenuScreen->SetActive(false);
    scene_.engine().scenes.LoadScene("LudoScene");
    objects_.loadingGame->SetActive(true);
}

// The spin.
void Controller::Roll() {
    // A disabled spin button does nothing, also when the operation is called directly.
    if (!objects_.unStart->interactable || roulette_.spinning()) return;
    sound_.PlayStart();
    // Input stays off until Reward turns it on, so the stakes cannot change while the wheel is
    // spinning.
    scene_.events().enabled = false;
    // The cost is taken and saved before the wheel starts, so a spin that is cut short has still
    // been paid for.
    credit -= deck_.creditsUsage;
    objects_.unStart->interactable = false;
    StoreCredits();
    roulette_.Roll();
}

bool Controller::IsWin() const { return deck_.GetUsage(number) > 0 || deck_.OtherWin(number) > 0; }

void Controller::Win() {
    const int count = deck_.GetCount(number);
    const int groupWins = deck_.OtherWin(number);
    if (count > 1)
        sound_.PlayDBet();
    else if (count == 1 || groupWins > 0)
        sound_.PlaySBet();

    // Stakes on the number pay their amount times value, and each winning group stake adds a flat
    // 2. With 5 and 10 staked on 7, one stake on red, one on high and a value of 12, win is 15 *
    // 12 + 2 * 2 = 184.
    win = deck_.GetUsage(number) * value;
    if (groupWins > 0) win += 2 * groupWins;
    objects_.winLabel->text = std::to_string(win);
    for (Image* pin : deck_.GetPins(number))
        if (pin) roulette_.blinker().Blink(*pin);
}

void Controller::Reward() {
    scene_.events().enabled = true;
    // The win is reported before it is reset to 0; the reset keeps a later spin without a win from
    // reporting this one again.
    if (win > 0 && !freeGameChe) {
        TestObject record;
        record.email = LudoValues::instance().email;
        record.cash = std::to_string(win);
        Emit(socket_, "GameWin", record);
    }
    StoreCredits();
    win = 0;
    scene_.sequencer().Start(this, ReturnToPos());
    CheckSkin();
    // The pins must be stilled before a possible deck reset, because Reset empties the list they
    // are read from.
    for (Image* pin : deck_.GetPins(number))
        if (pin) roulette_.blinker().Set(*pin, true);
    // Credits of 8 cannot repeat a table that costs 10, so the table is cleared. That sets
    // creditsUsage to 0, and the next line then leaves the spin button disabled; an affordable
    // table stays and can be spun again.
    if (credit < deck_.creditsUsage) deck_.Reset(true);
    objects_.unStart->interactable = deck_.creditsUsage > 0;
    CheckGO();  // the scene shows its game-over overlay once the credits are spent
}

Sequence Controller::ReturnToPos() {
    double elapsed = 0;
    // The win label stays up for about 1.3 seconds of game time before it is cleared.
    while (elapsed < 1.3) {
        co_await NextFrame{};
        elapsed += scene_.engine().time.deltaTime;
    }
    objects_.winLabel->text.clear();
}

// Attract animation.
Sequence Controller::Animate() {
    // Selecting a cell within these five seconds stops the coroutine, so started stays false and
    // the animation does not play.
    co_await WaitSeconds{5};
    started = true;
    if (objects_.anim.component) objects_.anim->Play("anim");
}

void Controller::StartAnimate() {
    if (!objects_.anim.object->Get<Animator>()) return;
    scene_.sequencer().Start(this, Animate());
}

void Controller::StopAnimate() {
    // The animator is removed on the first stop, so later calls return here. This also ends the
    // recursion: the deck reset below switches cells off, and their events call StopAnimate again.
    if (!objects_.anim.object->Get<Animator>()) return;
    scene_.sequencer().StopAll(this);
    objects_.anim.object->Remove<Animator>();
    objects_.anim.component = nullptr;
    // Once the animation has begun, the whole table is cleared, including a stake whose switch led
    // to this call.
    if (started) {
        deck_.Reset(false);
        roulette_.Reset();
    }
}

// Skins.
void Controller::CheckSkin() {
    Preferences& prefs = scene_.engine().prefs;
    for (int skin = 1; skin < kSkins; ++skin) {
        // The thresholds rise, so the first one out of reach ends the search: 800 credits unlock
        // skins 1 to 3. An unlock is kept when the credits fall later.
        if (credit < kSkinThreshold[skin]) break;
        prefs.SetInt(SkinUnlockKey(skin), 1);
    }
}

void Controller::SetIndex(int index) {
    if (index < 0 || index >= kSkins) return;
    Preferences& prefs = scene_.engine().prefs;
    // Only an unlocked skin is stored and shown; a locked one leaves the background alone and
    // names the credits it needs.
    if (prefs.GetInt(SkinUnlockKey(index), 0) != 0) {
        objects_.skinLocked->text.clear();
        prefs.SetInt("Skin", index);
        objects_.background->sprite = objects_.backImages[index];
    } else if (index >= 1) {
        objects_.skinLocked->text = "Reach $" + std::to_string(kSkinThreshold[index]) + " coins";
    }
}

void Controller::SwitchColor() {
    Preferences& prefs = scene_.engine().prefs;
    prefs.SetInt("Skin", prefs.GetInt("Skin", 0) == 0 ? 1 : 0);
}

void Controller::CheckGO() {
    if (credit == 0) {
        objects_.blur->enabled = true;
        objects_.go->SetActive(true);
    } else if (objects_.go->activeSelf()) {
        objects_.blur->enabled = false;
        objects_.go->SetActive(false);
    }
}

}  // namespace vd
