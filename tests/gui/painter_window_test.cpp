// What the window's painter draws for the images and controls the scenes use: a radial fill of
// a picture, a flat colour or a rounded shape showing just its filled share of the picture or
// colour; a toggle drawn as a switch whose knob and track follow its state.

#include <algorithm>
#include <cmath>
#include <ostream>
#include <string>

#include "engine/event_system.h"
#include "scene/layout_kit.h"
#include "tests/support/window_fixture.h"
#include "tests/unit/scene/ludo_fixture.h"

namespace vd::sdl {
namespace {

using namespace gui;

constexpr double kPi = 3.14159265358979323846;

bool IsBlack(Rgba px) { return px.r < 20 && px.g < 20 && px.b < 20; }
int Distance(Rgba a, Rgba b) { return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b); }

// A 2 x 2 picture, one colour a quarter, so a check can tell which part of it shows where.
std::shared_ptr<Picture> Quarters() {
    auto p = std::make_shared<Picture>();
    p->width = p->height = 2;
    p->rgba = {255, 0, 0, 255, 0, 255, 0, 255,  // top: red, green
               0, 0, 255, 255, 255, 255, 0, 255};  // bottom: blue, yellow
    return p;
}

// What each quarter of a drawn `Quarters` picture shows, upper left first, as on screen.
constexpr Rgba kQuarterColours[4] = {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {255, 255, 0, 255}};

struct FillCase {
    const char* what;
    bool picture;
    bool rounded;
    float fill;
    float side = 200;  // of the image, scene units
};
void PrintTo(const FillCase& c, std::ostream* os) { *os << c.what; }

class RadialFill : public WindowTest, public ::testing::WithParamInterface<FillCase> {};

// The fill starts at the bottom and runs clockwise on screen: a point whose angle from the
// downward ray, clockwise, is below fill x 360 degrees is drawn; the rest shows what is behind.
TEST_P(RadialFill, ShowsOnlyTheFilledShare) {
    const FillCase c = GetParam();
    GameObject canvas{"Canvas"};
    canvas.SetSize({540, 960});
    GameObject& o = canvas.CreateChild("filled");
    o.SetLocalPosition({40, -60});
    o.SetSize({c.side, c.side});
    Image& image = o.Add<Image>();
    image.color = c.picture ? Color{1, 1, 1, 1} : Color{0.2f, 0.8f, 0.4f, 1};
    image.fillAmount = c.fill;
    if (c.picture) {
        auto sprite = std::make_shared<Sprite>();
        sprite->picture = Quarters();
        image.sprite = sprite;
    }
    if (c.rounded) o.Add<Rounded>().radius = c.side / 2;  // a disc
    const auto shot = Capture(*window, canvas);
    ASSERT_TRUE(shot);

    const Vec2 centre = o.position();
    int drawn = 0, wrong = 0, expected = 0;
    constexpr int kAngles = 96;
    for (int i = 0; i < kAngles; ++i) {
        const double clockwise = (i + 0.5) * 2 * kPi / kAngles;  // from the downward ray
        const bool inFill = clockwise < c.fill * 2 * kPi;
        // Clear of the wedge's two edges, where the drawing is antialiased or not.
        if (std::fabs(clockwise - c.fill * 2 * kPi) < 0.08 || clockwise < 0.08) continue;
        for (const float share : {0.15f, 0.3f, 0.425f}) {
            const float radius = share * c.side;
            const Vec2 at = centre + Vec2{float(-std::sin(clockwise) * radius), float(-std::cos(clockwise) * radius)};
            const Rgba px = At(*shot, at);
            expected += inFill;
            if (!IsBlack(px)) ++drawn;
            if (IsBlack(px) == inFill) {
                ++wrong;
                ADD_FAILURE() << c.what << ": at " << clockwise * 180 / kPi << " degrees, radius " << radius
                              << (inFill ? " nothing drawn" : " drawn outside the fill");
            } else if (inFill && c.picture) {
                // The picture's own quarter shows there, not a stretched or shifted one.
                const int quarter = (at.y < centre.y ? 2 : 0) + (at.x > centre.x ? 1 : 0);
                if (std::fabs(at.x - centre.x) > c.side * 0.275f && std::fabs(at.y - centre.y) > c.side * 0.275f) {
                    EXPECT_LT(Distance(px, kQuarterColours[quarter]), 40) << c.what << ": quarter " << quarter;
                }
            }
        }
    }
    EXPECT_EQ(wrong, 0) << c.what;
    EXPECT_EQ(drawn, expected) << c.what;
    // The corners: a square's are inside it, a disc's outside.
    const Rgba corner = At(*shot, centre + Vec2{1, -1} * (c.side * 0.475f));  // lower right, 315 degrees on
    EXPECT_EQ(!IsBlack(corner), !c.rounded && c.fill > 0.875f + 0.02f) << c.what;
}

INSTANTIATE_TEST_SUITE_P(Painter, RadialFill,
                         ::testing::Values(FillCase{"picture, a quarter", true, false, 0.25f},
                                           FillCase{"picture, half", true, false, 0.5f},
                                           FillCase{"picture, nine tenths", true, false, 0.9f},
                                           FillCase{"flat colour, half", false, false, 0.5f},
                                           FillCase{"a flat disc, nine tenths", false, true, 0.9f},
                                           // Sizes whose outline points fall a rounding error
                                           // outside the picture.
                                           FillCase{"a picture of 96, three tenths", true, false, 0.3f, 96},
                                           FillCase{"a picture of 104, nine tenths", true, false, 0.9f, 104}),
                         [](const auto& info) { return std::string("case") + std::to_string(info.index); });


// A switch as the layouts build one: a track in a quiet colour with a green check mark that
// shows while it is on; and a betting cell, a toggle with its own caption, beside it.
struct Switches {
    GameObject canvas{"Canvas"};
    EventSystem events;
    Toggle* toggle = nullptr;
    Toggle* cell = nullptr;
    static constexpr Color kTrack{0.42f, 0.38f, 0.52f, 1}, kMark{0.16f, 0.62f, 0.34f, 1}, kCell{0.8f, 0.1f, 0.1f, 1};
    static constexpr Vec2 kAt{-100, 100}, kCellAt{100, 100};

    Switches() {
        canvas.SetSize({540, 960});
        GameObject& o = canvas.CreateChild("switch");
        o.SetLocalPosition(kAt);
        o.SetSize({80, 44});
        o.Add<Image>().color = kTrack;
        GameObject& check = o.CreateChild("Checkmark");
        check.SetSize({56, 28});
        check.Add<Image>().color = kMark;
        check.SetActive(false);
        toggle = &o.Add<Toggle>();
        toggle->AddListener([&check](bool on) { check.SetActive(on); });

        GameObject& bet = canvas.CreateChild("7_10");
        bet.SetLocalPosition(kCellAt);
        bet.SetSize({36, 34});
        bet.Add<Image>().color = kCell;
        bet.CreateChild("Text").Add<Text>() = Text{"10", {1, 1, 1, 1}, 16};
        cell = &bet.Add<Toggle>();
    }
};

bool Near(Rgba px, Color c, int tolerance = 14) {
    return std::abs(px.r - c.r * 255) < tolerance && std::abs(px.g - c.g * 255) < tolerance &&
           std::abs(px.b - c.b * 255) < tolerance;
}
constexpr Color kWhite{1, 1, 1, 1};

// The knob rests 18 units either side of the middle of an 80 x 44 switch.
TEST_F(WindowTest, ASwitchShowsItsStateByItsKnobAndTrack) {
    Switches scene;
    const struct {
        bool on, interactable;
    } cases[] = {{false, true}, {true, true}, {true, false}};
    for (const auto& c : cases) {
        scene.toggle->Set(c.on);
        scene.toggle->interactable = c.interactable;
        scene.cell->Set(c.on);
        const auto shot = Capture(*window, scene.canvas);
        ASSERT_TRUE(shot);
        const Vec2 knob = Switches::kAt + Vec2{c.on ? 18.0f : -18.0f, 0};
        const Vec2 bare = Switches::kAt + Vec2{c.on ? -22.0f : 22.0f, 0};  // the track the knob left free
        Color track = c.on ? Switches::kMark : Switches::kTrack;
        const std::string what = std::string(c.on ? "on" : "off") + (c.interactable ? "" : ", not interactable");
        if (c.interactable) {
            EXPECT_TRUE(Near(At(*shot, knob), kWhite)) << what << ": the knob";
        } else {  // faded to half over the black behind
            track = {track.r / 2, track.g / 2, track.b / 2, 1};
            const Rgba px = At(*shot, knob);
            EXPECT_GT(std::max({px.r, px.g, px.b}), 100) << what << ": the knob";
            EXPECT_LT(std::max({px.r, px.g, px.b}), 200) << what << ": the knob";
        }
        EXPECT_TRUE(Near(At(*shot, bare), track)) << what << ": the track";
        EXPECT_TRUE(Near(At(*shot, Switches::kAt + Vec2{-39, 20}), {0, 0, 0, 1})) << what << ": a round end";
        // The betting cell keeps its own flat look, whatever its state.
        EXPECT_TRUE(Near(At(*shot, Switches::kCellAt + Vec2{-15, -14}), Switches::kCell)) << what << ": the cell";
    }
}

// The settings panel's mute switch in the Ludo scene: a tap on it slides the knob across and
// lights the track.
class SettingsOnScreen : public InWindow<vd::test::LudoFixture> {
protected:
    void Arrange() override {
        StartLinked();
        objects().loginScreen->SetActive(false);
        ludo->operations().Run("ClickSettings");
        Frame();
        ASSERT_TRUE(objects().settingPanel->activeInHierarchy());
    }
};

TEST_F(SettingsOnScreen, TheMuteSwitchFlipsUnderATap) {
    namespace palette = layout::palette;
    GameObject& mute = *objects().muteAllToggle.object;
    const Vec2 at = mute.position();
    const float travel = mute.size().x / 2 - mute.size().y / 2;  // from the middle to where the knob rests
    ASSERT_FALSE(objects().muteAllToggle->isOn());
    auto shot = gui::Capture(*window, ludo->root());
    ASSERT_TRUE(shot);
    EXPECT_TRUE(Near(At(*shot, at - Vec2{travel, 0}), kWhite)) << "off: the knob at the left";
    EXPECT_TRUE(Near(At(*shot, at + Vec2{travel, 0}), palette::kQuiet)) << "off: a quiet track";

    ClickScene(at);
    window->PollEvents(ludo->root(), ludo->events());
    ASSERT_TRUE(objects().muteAllToggle->isOn());
    EXPECT_EQ(prefs.GetInt("MuteAll", 0), 1);
    shot = gui::Capture(*window, ludo->root());
    ASSERT_TRUE(shot);
    EXPECT_TRUE(Near(At(*shot, at + Vec2{travel, 0}), kWhite)) << "on: the knob at the right";
    EXPECT_TRUE(Near(At(*shot, at - Vec2{travel, 0}), palette::kAction)) << "on: the action green";
}

}  // namespace
}  // namespace vd::sdl
