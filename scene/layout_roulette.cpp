/*
 * Builds the whole roulette screen under the scene's root and leaves in RouletteObjects the pieces
 * that the running game has to reach. BuildRouletteLayout calls the builders from back to front,
 * since later siblings are drawn over earlier ones: background, top bar, wheel, table, menus,
 * overlays. Buttons carry the name of an operation instead of a handler, and a few listeners added
 * here run operations through the scene's registry. Wheel lights and betting cells are named by
 * the values they stand for, so those names must change together with whatever searches for them.
 */
#include "scene/layout_roulette.h"

#include <array>
#include <cmath>
#include <string>

#include "scene/layout_kit.h"
#include "scene/roulette_art.h"

namespace vd {
namespace {

using namespace layout;

// The numbers around the ring in the order of the walk, and the multipliers of the inner ring.
constexpr int kRingOrder[kWheelNumbers] = {0, 7, 2, 9, 4, 11, 6, 1, 8, 3, 10, 5, 12};
// Listed clockwise from the top. BuildWheel places them 72 degrees apart, which closes the circle
// only for five entries.
constexpr int kMultipliers[kRewards] = {2, 5, 100, 3, 10};
// What the table's cells stake.
constexpr int kNumberAmounts[] = {1, 5, 10, 50};
constexpr int kGroupAmounts[] = {1, 2, 5};
// The position in this list decides the key of the group's cells: Black is 13, Red 14, Low 15 and
// High 16. Reordering the names would change what a cell means.
constexpr const char* kGroupNames[] = {"Black", "Red", "Low", "High"};

constexpr Color kFelt{0.05f, 0.32f, 0.18f, 1};
constexpr Color kRed{0.78f, 0.14f, 0.14f, 1};
constexpr Color kBlack{0.12f, 0.12f, 0.14f, 1};
constexpr Color kZero{0.10f, 0.55f, 0.30f, 1};

// Zero is tested first because it is even and would otherwise come out black. With this rule the
// ring order alternates after zero: 7 is red, 2 black, 9 red, and so on to 12, which is black.
Color NumberColor(int n) {
    if (n == 0) return kZero;
    return n % 2 == 0 ? kBlack : kRed;
}

// A light over a pocket or a multiplier, named by its value: the walks switch it on and off.
Ref<Image> Light(GameObject& slot, int value, Vec2 size) {
    GameObject& light = Box(slot, std::to_string(value), {0, 0}, size, palette::kText);
    light.Get<Image>()->sprite = WheelLight();
    // Only the image is switched off, not the object, so lighting a slot means enabling the image
    // again.
    light.Get<Image>()->enabled = false;
    return Ref<Image>(light);
}

void BuildWheel(GameObject& canvas, RouletteObjects& o) {
    constexpr float kSide = 350;
    std::array<Color, kWheelNumbers> pockets{};
    // Colours go in by place on the ring, not by number: entry 1 is the colour of 7. The disc and
    // the labels below thus agree as long as both read kRingOrder.
    for (int k = 0; k < kWheelNumbers; ++k) pockets[static_cast<std::size_t>(k)] = NumberColor(kRingOrder[k]);
    GameObject& wheel = Box(canvas, "wheel", {0, 215}, {kSide, kSide}, palette::kText);
    wheel.Get<Image>()->sprite = WheelDisc(pockets);
    o.anim = Ref<Animator>(wheel);
    // The numbers stand in the middle of their pockets' ring.
    const float radius = kSide * (kWheelHub + kWheelRing) / 2;
    for (int k = 0; k < kWheelNumbers; ++k) {
        // Place 0 is at the top and the walk goes clockwise, hence the subtraction: place 1 is at
        // about 62.3 degrees, place 2 at about 34.6.
        const float angle = 90.0f - 360.0f * static_cast<float>(k) / kWheelNumbers;
        const float rad = angle * 3.14159265f / 180.0f;
        const Vec2 at{radius * std::cos(rad), radius * std::sin(rad)};
        const int n = kRingOrder[k];
        GameObject& slot = Node(wheel, Indexed("slot", k), at, {48, 48});
        // The array is indexed by place on the ring while the light's name is the number, so
        // o.numbers[1] is the light named 7. It is made before the label so that the number stays
        // readable on it.
        o.numbers[k] = Light(slot, n, {60, 60});
        Label(slot, "Text", {0, 0}, {48, 48}, std::to_string(n), type::kHeading);
    }
    // Made between the two rings, so it is drawn over the pockets but under the multipliers.
    o.glow = Ref<Image>(Box(wheel, "glow", {0, 0}, {220, 220}, palette::kText));
    o.glow->sprite = WheelGlow();
    o.glow->enabled = false;
    constexpr float kInner = 64;
    for (int j = 0; j < kRewards; ++j) {
        // The same clockwise walk with five places: the second multiplier sits at 18 degrees, near
        // {60.9, 19.8}.
        const float rad = (90.0f - 72.0f * static_cast<float>(j)) * 3.14159265f / 180.0f;
        GameObject& slot = Box(wheel, Indexed("multiplier", j), {kInner * std::cos(rad), kInner * std::sin(rad)},
                               {50, 50}, palette::kPanel);
        slot.Add<Rounded>() = Rounded{25, 0};
        // At 58 across the light reaches 4 beyond the slot's edge on each side.
        o.rewards[j] = Light(slot, kMultipliers[j], {58, 58});
        Label(slot, "Text", {0, 0}, {50, 50}, "x" + std::to_string(kMultipliers[j]), type::kCaption);
    }
}

// One on/off cell named key_amount. Its "Checkmark" is the chip that marks a stake: it lies
// under the amount, which turns dark to read on the chip while the cell is on.
void Cell(GameObject& parent, int key, int amount, Vec2 at, Vec2 size, Color color) {
    GameObject& cell = Box(parent, std::to_string(key) + "_" + std::to_string(amount), at, size, color);
    cell.Add<Rounded>() = Rounded{6, 0};
    GameObject& chip = Box(cell, "Checkmark", {0, 0}, {size.y - 2, size.y - 2}, palette::kText);
    Image& chipImage = *chip.Get<Image>();
    chipImage.sprite = Chip();
    chipImage.enabled = false;
    Text& amountText = *Label(cell, "Text", {0, 0}, size, std::to_string(amount), type::kCaption).Get<Text>();
    // The references name components of the cell's own children, not locals, so they stay good
    // after this function returns. Removing the chip or the text while the toggle is still in use
    // would leave the listener with a dangling reference.
    cell.Add<Toggle>().AddListener([&chipImage, &amountText](bool on) {
        chipImage.enabled = on;
        amountText.color = on ? palette::kDarkText : palette::kText;
    });
}

void BuildTable(Scene& scene, GameObject& canvas, RouletteObjects& o) {
    o.table = &Box(canvas, "table", {0, -185}, {530, 300}, kFelt);
    o.table->Add<Rounded>() = look::kCard;
    GameObject& table = *o.table;
    constexpr float kPitch = 40;
    // Centres the columns: 13 numbers 40 apart run from -240 to 240, and with cells 36 wide they
    // stay inside the table's 530.
    const float left = -kPitch * (kWheelNumbers - 1) / 2;
    for (int n = 0; n < kWheelNumbers; ++n) {
        const float x = left + kPitch * static_cast<float>(n);
        Label(table, Indexed("numLabel", n), {x, 125}, {38, 30}, std::to_string(n), type::kBody);
        // The stakes go downwards in steps of 38: 1 at y = 90, 5 at 52, 10 at 14 and 50 at -24.
        for (std::size_t a = 0; a < std::size(kNumberAmounts); ++a)
            Cell(table, n, kNumberAmounts[a], {x, 90 - 38.0f * static_cast<float>(a)}, {36, 34}, NumberColor(n));
    }
    for (int g = 0; g < 4; ++g) {
        const float x = -195 + 130.0f * static_cast<float>(g);
        const Color color = g == 0 ? kBlack : g == 1 ? kRed : palette::kTile;
        Label(table, Indexed("groupLabel", g), {x, -80}, {120, 28}, kGroupNames[g], type::kBody);
        // Group keys carry on after the numbers 0 to 12, so no two cells share a name: 12_5 stakes
        // 5 on the number twelve, 13_5 stakes 5 on Black. The three amounts stand at x - 40, x and
        // x + 40.
        for (std::size_t a = 0; a < std::size(kGroupAmounts); ++a)
            Cell(table, 13 + g, kGroupAmounts[a], {x - 40 + 40.0f * static_cast<float>(a), -115}, {36, 34}, color);
    }

    GameObject& bar = Node(canvas, "controls", {0, -380}, {540, 80});
    o.unStart = Ref<Button>(ButtonBox(scene, bar, "unStart", {0, 0}, {180, 70}, palette::kAction, "SPIN", "Roll"));
    // SPIN is visible but can't be pressed until its interactable flag is set.
    o.unStart->interactable = false;
    ButtonBox(scene, bar, "Cancel", {-175, 0}, {140, 60}, palette::kQuiet, "Clear", "Cancel");
    ButtonBox(scene, bar, "menuBtn", {175, 0}, {140, 60}, palette::kQuiet, "Menu", "GameMenu");
}

// The top bar: the credit and the last spin's win, each on a pill of its own (the labels stay
// the bar's own children, where the scene dump has them).
void BuildLabels(GameObject& canvas, RouletteObjects& o) {
    // The pills are made before the captions and amounts, which are their siblings and would
    // otherwise be covered.
    GameObject& top = Box(canvas, "topBar", {0, 440}, {540, 80}, palette::kBar);
    Card(top, "creditPill", {-130, 0}, {240, 56}, palette::kPanel);
    Card(top, "winPill", {140, 0}, {220, 56}, palette::kPanel);
    Label(top, "creditCaption", {-190, 0}, {110, 40}, "Credits", type::kBody, palette::kGold);
    o.creditLabel = Ref<Text>(Label(top, "creditLabel", {-75, 0}, {110, 50}, "0", type::kHeading));
    Label(top, "winCaption", {80, 0}, {90, 40}, "Win", type::kBody, palette::kGold);
    o.winLabel = Ref<Text>(Label(top, "winLabel", {180, 0}, {120, 50}, "", type::kHeading));
}

// The shade and the mode card start visible, so the game opens on this menu. The waiting image
// lies behind the card and is smaller than it, so it shows only once the card is hidden.
void BuildMenus(Scene& scene, GameObject& canvas, RouletteObjects& o) {
    o.menuScreenPanel = &Box(canvas, "menuScreenPanel", {0, 0}, kCanvas, palette::kShade);
    GameObject& menu = *o.menuScreenPanel;
    o.loadingImg = Ref<Image>(Box(menu, "loadingImg", {0, 0}, {90, 90}, palette::kSpinner, false));
    Box(*o.loadingImg.object, "dot", {0, 34}, {18, 18}, palette::kText);

    o.gameModePanel = &Card(menu, "gameModePanel", {0, 0}, {480, 640}, palette::kPanel);
    GameObject& modes = *o.gameModePanel;
    Label(modes, "title", {0, 255}, {440, 60}, "Lucky 13", type::kDisplay, palette::kGold);
    ButtonBox(scene, modes, "playBtn", {0, 165}, {260, 70}, palette::kAction, "Play", "StartPlay");
    Label(modes, "skinsCaption", {0, 88}, {440, 36}, "Table skins", type::kBody);
    // Each skin's button is a little picture of the table in that skin, its number beneath.
    for (int skin = 0; skin < kSkins; ++skin) {
        // A start of -186 with steps of 62 centres a row of seven, the last at 186; another number
        // of skins needs another start.
        const float x = -186 + 62.0f * static_cast<float>(skin);
        // Made before the button and 6 larger each way, so a rim of 3 shows around the picture.
        Card(modes, Indexed("skinFrame", skin), {x, 25}, {58, 86}, palette::kTile);
        // The operation is the same for every skin; the numbered name is what sets the buttons
        // apart.
        GameObject& swatch = ButtonBox(scene, modes, Indexed("skinBtn", skin), {x, 25}, {52, 80}, palette::kText, {},
                                       "SetIndex");
        swatch.Get<Image>()->sprite = o.backImages[static_cast<std::size_t>(skin)];
        Label(modes, Indexed("skinNumber", skin), {x, -33}, {52, 24}, std::to_string(skin), type::kCaption);
    }
    o.skinLocked = Ref<Text>(Label(modes, "skinLocked", {0, -72}, {440, 36}, "", type::kBody, palette::kGold));
    ButtonBox(scene, modes, "switchColorBtn", {0, -135}, {260, 56}, palette::kQuiet, "Switch colour", "SwitchColor");
    Label(modes, "soundCaption", {-60, -215}, {200, 40}, "Sound", type::kBody);
    // Drawn as a switch: the track in its own colour when off, in its check mark's when on.
    GameObject& sound = Box(modes, "sound", {80, -215}, {84, 44}, palette::kQuiet);
    GameObject& check = Box(sound, "Checkmark", {0, 0}, {84, 44}, palette::kAction, false);
    o.sound = Ref<Toggle>(sound);
    OperationRegistry& ops = scene.operations();
    o.sound->AddListener([&check](bool on) { check.SetActive(on); });
    // A second listener on the same toggle: the first only moves the mark, this one lets the game
    // act on the change.
    o.sound->AddListener([&ops](bool) { ops.Run("UpdateSound"); });

    o.GameMenuScreen = &Card(canvas, "GameMenuScreen", {0, 0}, {440, 320}, palette::kPanel, false);
    GameObject& leave = *o.GameMenuScreen;
    Label(leave, "title", {0, 100}, {400, 50}, "Leave the table?", type::kTitle, palette::kGold);
    ButtonBox(scene, leave, "leaveBtn", {0, 0}, {260, 64}, palette::kAlert, "Leave", "GameEnd");
    GameObject& stay = ButtonBox(scene, leave, "stayBtn", {0, -90}, {260, 64}, palette::kQuiet, "Keep playing", "GameMenuBack");
    // This button does two things: the operation given to ButtonBox, and StartPlay added here as a
    // further listener.
    stay.Get<Button>()->AddListener([&ops] { ops.Run("StartPlay"); });
}

// The dimming layer comes first so that the no-credits card stays clear in front of it, and the
// connecting screen comes last to cover everything, that card included.
void BuildOverlays(Scene& scene, GameObject& canvas, RouletteObjects& o) {
    o.blur = Ref<Image>(Box(canvas, "blur", {0, 0}, kCanvas, {0.05f, 0.05f, 0.08f, 0.75f}));
    o.blur->enabled = false;
    o.go = &Card(canvas, "go", {0, 0}, {440, 300}, palette::kPanel, false);
    Label(*o.go, "title", {0, 80}, {400, 50}, "No credits left", type::kTitle, palette::kGold);
    ButtonBox(scene, *o.go, "goLeaveBtn", {0, -40}, {260, 64}, palette::kAction, "Back to lobby", "GameEnd");

    o.loadingGame = &Box(canvas, "loadingGame", {0, 0}, kCanvas, palette::kMenu, false);
    Label(*o.loadingGame, "Text", {0, 0}, {440, 60}, "Connecting...", type::kTitle);
}

}  // namespace

void BuildRouletteLayout(Scene& scene, RouletteObjects& o) {
    GameObject& canvas = scene.root();
    canvas.SetSize(kCanvas);
    // White: the skin's picture shows in its own colours.
    o.background = Ref<Image>(Box(canvas, "background", {0, 0}, kCanvas, palette::kText));
    // The sprites must exist before BuildMenus, which puts the same ones on the skin buttons; run
    // later, this would leave those buttons without a picture.
    for (int skin = 0; skin < kSkins; ++skin)
        o.backImages[skin] = std::make_shared<Sprite>(Sprite{"rouletteSkin" + std::to_string(skin), nullptr, {0.5f, 0.5f}});
    BuildLabels(canvas, o);
    BuildWheel(canvas, o);
    BuildTable(scene, canvas, o);
    BuildMenus(scene, canvas, o);
    BuildOverlays(scene, canvas, o);
}

}  // namespace vd
