#include "scene/layout_roulette.h"

#include <cmath>
#include <string>

#include "scene/layout_kit.h"

namespace vd {
namespace {

using namespace layout;

// The numbers around the ring in the order of the walk, and the multipliers of the inner ring.
constexpr int kRingOrder[kWheelNumbers] = {0, 7, 2, 9, 4, 11, 6, 1, 8, 3, 10, 5, 12};
constexpr int kMultipliers[kRewards] = {2, 5, 100, 3, 10};
// What the table's cells stake.
constexpr int kNumberAmounts[] = {1, 5, 10, 50};
constexpr int kGroupAmounts[] = {1, 2, 5};
constexpr const char* kGroupNames[] = {"Black", "Red", "Low", "High"};

constexpr Color kFelt{0.05f, 0.32f, 0.18f, 1};
constexpr Color kRed{0.78f, 0.14f, 0.14f, 1};
constexpr Color kBlack{0.12f, 0.12f, 0.14f, 1};
constexpr Color kZero{0.10f, 0.55f, 0.30f, 1};

Color NumberColor(int n) {
    if (n == 0) return kZero;
    return n % 2 == 0 ? kBlack : kRed;
}

// A lit overlay: an image named by its value that the walk switches on and off.
Ref<Image> Light(GameObject& slot, int value, Vec2 size) {
    GameObject& light = Box(slot, std::to_string(value), {0, 0}, size, palette::kHighlight);
    light.Add<Rounded>() = look::kField;
    light.Get<Image>()->enabled = false;
    return Ref<Image>(light);
}

void BuildWheel(GameObject& canvas, RouletteObjects& o) {
    GameObject& wheel = Box(canvas, "wheel", {0, 220}, {340, 340}, {0.35f, 0.22f, 0.10f, 1});
    wheel.Add<Rounded>() = Rounded{170, 8};  // a disc
    o.anim = Ref<Animator>(wheel);
    constexpr float kRadius = 140;
    for (int k = 0; k < kWheelNumbers; ++k) {
        const float angle = 90.0f - 360.0f * static_cast<float>(k) / kWheelNumbers;
        const float rad = angle * 3.14159265f / 180.0f;
        const Vec2 at{kRadius * std::cos(rad), kRadius * std::sin(rad)};
        const int n = kRingOrder[k];
        GameObject& slot = Box(wheel, Indexed("slot", k), at, {52, 52}, NumberColor(n));
        slot.Add<Rounded>() = look::kField;
        o.numbers[k] = Light(slot, n, {52, 52});
        Label(slot, "Text", {0, 0}, {52, 52}, std::to_string(n), 24);
    }
    o.glow = Ref<Image>(Box(wheel, "glow", {0, 0}, {200, 200}, palette::kGold));
    o.glow.object->Add<Rounded>() = Rounded{100, 0};
    o.glow->enabled = false;
    constexpr float kInner = 62;
    for (int j = 0; j < kRewards; ++j) {
        const float rad = (90.0f - 72.0f * static_cast<float>(j)) * 3.14159265f / 180.0f;
        GameObject& slot = Box(wheel, Indexed("multiplier", j), {kInner * std::cos(rad), kInner * std::sin(rad)},
                               {56, 40}, palette::kPanel);
        slot.Add<Rounded>() = look::kField;
        o.rewards[j] = Light(slot, kMultipliers[j], {56, 40});
        Label(slot, "Text", {0, 0}, {56, 40}, "x" + std::to_string(kMultipliers[j]), 20, palette::kGold);
    }
}

// One on/off cell named key_amount; its check mark shows while it is on.
void Cell(GameObject& parent, int key, int amount, Vec2 at, Vec2 size, Color color) {
    GameObject& cell = Box(parent, std::to_string(key) + "_" + std::to_string(amount), at, size, color);
    Label(cell, "Text", {0, -3}, size, std::to_string(amount), 16);
    // The mark sits in the cell's top right corner, clear of the amount.
    GameObject& mark = Box(cell, "Checkmark", {size.x / 2 - 7, size.y / 2 - 7}, {12, 12}, {1, 1, 1, 1});
    Image& markImage = *mark.Get<Image>();
    markImage.enabled = false;
    cell.Add<Toggle>().AddListener([&markImage](bool on) { markImage.enabled = on; });
}

void BuildTable(Scene& scene, GameObject& canvas, RouletteObjects& o) {
    o.table = &Box(canvas, "table", {0, -185}, {530, 300}, kFelt);
    GameObject& table = *o.table;
    constexpr float kPitch = 40;
    const float left = -kPitch * (kWheelNumbers - 1) / 2;
    for (int n = 0; n < kWheelNumbers; ++n) {
        const float x = left + kPitch * static_cast<float>(n);
        Label(table, Indexed("numLabel", n), {x, 125}, {38, 30}, std::to_string(n), 20);
        for (std::size_t a = 0; a < std::size(kNumberAmounts); ++a)
            Cell(table, n, kNumberAmounts[a], {x, 90 - 38.0f * static_cast<float>(a)}, {36, 34}, NumberColor(n));
    }
    for (int g = 0; g < 4; ++g) {
        const float x = -195 + 130.0f * static_cast<float>(g);
        const Color color = g == 0 ? kBlack : g == 1 ? kRed : palette::kTile;
        Label(table, Indexed("groupLabel", g), {x, -80}, {120, 28}, kGroupNames[g], 20);
        for (std::size_t a = 0; a < std::size(kGroupAmounts); ++a)
            Cell(table, 13 + g, kGroupAmounts[a], {x - 40 + 40.0f * static_cast<float>(a), -115}, {36, 34}, color);
    }

    GameObject& bar = Node(canvas, "controls", {0, -380}, {540, 80});
    o.unStart = Ref<Button>(ButtonBox(scene, bar, "unStart", {0, 0}, {180, 70}, palette::kAction, "SPIN", "Roll"));
    o.unStart->interactable = false;
    ButtonBox(scene, bar, "Cancel", {-175, 0}, {140, 60}, palette::kQuiet, "Clear", "Cancel");
    ButtonBox(scene, bar, "menuBtn", {175, 0}, {140, 60}, palette::kQuiet, "Menu", "GameMenu");
}

void BuildLabels(GameObject& canvas, RouletteObjects& o) {
    GameObject& top = Box(canvas, "topBar", {0, 440}, {540, 80}, palette::kBar);
    Label(top, "creditCaption", {-170, 0}, {160, 40}, "Credits", 22, palette::kGold);
    o.creditLabel = Ref<Text>(Label(top, "creditLabel", {-60, 0}, {120, 50}, "0", 30));
    Label(top, "winCaption", {90, 0}, {100, 40}, "Win", 22, palette::kGold);
    o.winLabel = Ref<Text>(Label(top, "winLabel", {190, 0}, {120, 50}, "", 30));
}

void BuildMenus(Scene& scene, GameObject& canvas, RouletteObjects& o) {
    o.menuScreenPanel = &Box(canvas, "menuScreenPanel", {0, 0}, kCanvas, palette::kShade);
    GameObject& menu = *o.menuScreenPanel;
    o.loadingImg = Ref<Image>(Box(menu, "loadingImg", {0, 0}, {90, 90}, palette::kSpinner, false));
    Box(*o.loadingImg.object, "dot", {0, 34}, {18, 18}, palette::kText);

    o.gameModePanel = &Box(menu, "gameModePanel", {0, 0}, {480, 620}, palette::kPanel);
    GameObject& modes = *o.gameModePanel;
    Label(modes, "title", {0, 250}, {440, 60}, "Lucky 13", 44, palette::kGold);
    ButtonBox(scene, modes, "playBtn", {0, 150}, {260, 70}, palette::kAction, "Play", "StartPlay");
    Label(modes, "skinsCaption", {0, 60}, {440, 36}, "Table skins", 24);
    for (int skin = 0; skin < kSkins; ++skin)
        ButtonBox(scene, modes, Indexed("skinBtn", skin), {-180 + 60.0f * static_cast<float>(skin), 10}, {50, 50},
                  palette::kTile, std::to_string(skin), "SetIndex");
    o.skinLocked = Ref<Text>(Label(modes, "skinLocked", {0, -40}, {440, 36}, "", 22, palette::kGold));
    ButtonBox(scene, modes, "switchColorBtn", {0, -110}, {260, 56}, palette::kQuiet, "Switch colour", "SwitchColor");
    Label(modes, "soundCaption", {-60, -190}, {200, 40}, "Sound", 24);
    GameObject& sound = Box(modes, "sound", {80, -190}, {80, 44}, palette::kQuiet);
    GameObject& check = Box(sound, "Checkmark", {0, 0}, {56, 28}, palette::kAction, false);
    o.sound = Ref<Toggle>(sound);
    OperationRegistry& ops = scene.operations();
    o.sound->AddListener([&check](bool on) { check.SetActive(on); });
    o.sound->AddListener([&ops](bool) { ops.Run("UpdateSound"); });

    o.GameMenuScreen = &Box(canvas, "GameMenuScreen", {0, 0}, {440, 320}, palette::kPanel, false);
    GameObject& leave = *o.GameMenuScreen;
    Label(leave, "title", {0, 100}, {400, 50}, "Leave the table?", 32, palette::kGold);
    ButtonBox(scene, leave, "leaveBtn", {0, 0}, {260, 64}, palette::kAlert, "Leave", "GameEnd");
    GameObject& stay = ButtonBox(scene, leave, "stayBtn", {0, -90}, {260, 64}, palette::kQuiet, "Keep playing", "GameMenuBack");
    stay.Get<Button>()->AddListener([&ops] { ops.Run("StartPlay"); });
}

void BuildOverlays(Scene& scene, GameObject& canvas, RouletteObjects& o) {
    o.blur = Ref<Image>(Box(canvas, "blur", {0, 0}, kCanvas, {0.05f, 0.05f, 0.08f, 0.75f}));
    o.blur->enabled = false;
    o.go = &Box(canvas, "go", {0, 0}, {440, 300}, palette::kPanel, false);
    Label(*o.go, "title", {0, 80}, {400, 50}, "No credits left", 34, palette::kGold);
    ButtonBox(scene, *o.go, "goLeaveBtn", {0, -40}, {260, 64}, palette::kAction, "Back to lobby", "GameEnd");

    o.loadingGame = &Box(canvas, "loadingGame", {0, 0}, kCanvas, palette::kMenu, false);
    Label(*o.loadingGame, "Text", {0, 0}, {440, 60}, "Connecting...", 32);
}

}  // namespace

void BuildRouletteLayout(Scene& scene, RouletteObjects& o) {
    GameObject& canvas = scene.root();
    canvas.SetSize(kCanvas);
    // White: the skin's picture shows in its own colours.
    o.background = Ref<Image>(Box(canvas, "background", {0, 0}, kCanvas, palette::kText));
    for (int skin = 0; skin < kSkins; ++skin)
        o.backImages[skin] = std::make_shared<Sprite>(Sprite{"rouletteSkin" + std::to_string(skin), nullptr, {0.5f, 0.5f}});
    BuildLabels(canvas, o);
    BuildWheel(canvas, o);
    BuildTable(scene, canvas, o);
    BuildMenus(scene, canvas, o);
    BuildOverlays(scene, canvas, o);
}

}  // namespace vd
