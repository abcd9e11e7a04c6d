/*
 * Switches between the mode menu, the roulette lobby and its help page, and takes a chip entry
 * into the roulette scene. An entry passes two checks, the balance and then the scene's presence,
 * before anything is stored or sent. The choice reaches the next scene through the shared
 * LudoValues, while the server is told by a "VerifyChips" event.
 */
#include "lobby/roulette_lobby.h"

#include <string>
#include <string_view>

#include "core/ludo_values.h"
#include "core/short_notice.h"
#include "core/outgoing_record.h"
#include "engine/log.h"

namespace vd {
namespace {

// The chip entries by button name; any other name brings 0 chips.
struct Entry {
    std::string_view button;
    int chips;
};
constexpr Entry kEntries[] = {{"0", 0},     {"10", 10},   {"20", 20},   {"50", 50},
                              {"100", 100}, {"200", 200}, {"500", 500}, {"1000", 1000}};

// The match is exact, and an unknown name gives the same 0 as the "0" button, so the caller cannot
// tell them apart.
int ChipsOf(std::string_view button) {
    for (const Entry& entry : kEntries)
        if (entry.button == button) return entry.chips;
    return 0;
}

}  // namespace

void RouletteLobby::clickRoulettePlay() {
    LudoScene& s = ctx_.scene;
    s.GameModeObj->SetActive(false);
    s.rouletteLobby->SetActive(true);
    s.GameOverPanel->SetActive(false);
}

void RouletteLobby::clickRoulettePlayBack() {
    LudoScene& s = ctx_.scene;
    s.GameModeObj->SetActive(true);
    s.topPanel->SetActive(true);
    s.rouletteLobby->SetActive(false);
    ctx_.actions.soundPlay(0);
}

// The roulette lobby's own panel is left as it is, so going back only has to hide the help and
// restore the top panel.
void RouletteLobby::HowToPlayRoulette() {
    ctx_.scene.rouletteHowtoPay->SetActive(true);
    ctx_.scene.topPanel->SetActive(false);
}

void RouletteLobby::HowToPlayRouletteBack() {
    ctx_.scene.rouletteHowtoPay->SetActive(false);
    ctx_.scene.topPanel->SetActive(true);
}

void RouletteLobby::chooseEntryFeeBtn() {
    LudoScene& s = ctx_.scene;
    LudoValues& player = LudoValues::instance();
    const int chips = ChipsOf(ctx_.events.selectedName());
    // A balance equal to the stake is enough: 500 points pass for "500", while 499 open the in-app
    // panel instead.
    if (static_cast<double>(player.points) < static_cast<double>(chips)) {
        s.inAppPanel->SetActive(true);
        s.topPanel->SetActive(false);
        s.rouletteLobby->SetActive(false);
        ShowShortNotice(ctx_, "Not enough chips for that stake: add money to play");
        return;
    }
    // Without the roulette scene in this build nothing would open: nothing is reported either.
    SceneManager& scenes = ctx_.engine.scenes;
    if (!scenes.Has(kScene)) {
        log::Warn("roulette: the roulette scene is not part of this build; the entry is not taken");
        return;
    }
    // Set before LoadScene, so the values are in place when the roulette scene starts. The
    // player's points are not reduced here.
    player.rouletteChips = chips;
    player.enterRouletteChe = true;  // the sign-in after the roulette returns to this lobby
    TestObject record;
    record.email = player.email;
    record.entryFee = std::to_string(chips);
    Emit(ctx_.socket, "VerifyChips", record);
    ctx_.SetLoading(true);
    scenes.LoadScene(kScene);
}

}  // namespace vd
