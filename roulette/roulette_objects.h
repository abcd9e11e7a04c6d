#pragma once
// The roulette scene's objects, under the names its components use for them. scene/ builds the
// tree and fills this struct once, before the scene starts; the components only read it.

#include <array>
#include <vector>

#include "core/ludo_scene.h"
#include "engine/components.h"
#include "engine/game_object.h"

namespace vd {

inline constexpr int kWheelNumbers = 13;  // the wheel's cells, numbers 0 to 12
inline constexpr int kRewards = 5;        // the multiplier ring
inline constexpr int kSkins = 7;
inline constexpr int kBetKeys = 17;       // 0..12 single numbers, 13 black, 14 red, 15 low, 16 high

struct RouletteObjects {
    // The table: every cell is an on/off control under `table`, named key_amount, whose child
    // "Checkmark" is the graphic shown while it is on.
    GameObject* table = nullptr;
    Ref<Button> unStart;  // the spin button

    // The wheel: number cells and multipliers in the order of the walk, each named by its value.
    Ref<Image> glow;
    std::array<Ref<Image>, kWheelNumbers> numbers;
    std::array<Ref<Image>, kRewards> rewards;

    Ref<Image> background;
    std::array<SpriteRef, kSkins> backImages;
    Ref<Text> skinLocked;
    Ref<Text> creditLabel;
    Ref<Text> winLabel;

    GameObject* go = nullptr;  // the game-over overlay
    Ref<Image> blur;
    Ref<Animator> anim;        // the attract animation
    Ref<Image> loadingImg;     // the turning loading mark
    GameObject* menuScreenPanel = nullptr;
    GameObject* gameModePanel = nullptr;
    GameObject* GameMenuScreen = nullptr;  // the screen the player leaves from
    GameObject* loadingGame = nullptr;     // covers the scene while it connects and while it leaves
    Ref<Toggle> sound;                     // the scene's sound switch
};

}  // namespace vd
