#pragma once
// The roulette lobby: how to play, and the chip entries that take the player into the
// roulette scene with that many chips of the balance.

#include "core/ludo_context.h"

namespace vd {

class RouletteLobby {
public:
    static constexpr const char* kScene = "RouletteScene";

    explicit RouletteLobby(LudoContext& ctx) : ctx_(ctx) {}

    void clickRoulettePlay();
    void clickRoulettePlayBack();
    void HowToPlayRoulette();
    void HowToPlayRouletteBack();
    void chooseEntryFeeBtn();  // reads the pressed button's name

private:
    LudoContext& ctx_;
};

}  // namespace vd
