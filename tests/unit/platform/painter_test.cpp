// The painter's frame comparison: a frame that would show the same picture is recognised as
// such, and any change that shows on screen makes the frame differ, so an idle window can skip
// its drawing without ever missing a change. Draws with SDL's software renderer on a surface.

#include "platform/sdl/painter.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

namespace vd::sdl {
namespace {

// Draws a small scene tree through a Painter into a surface in memory, then checks what the
// painter reports and the pixels it leaves. Record takes the tree, a placement and a time and
// tells whether the frame differs from the one recorded before it; Render then draws it over the
// background colour. Each answer depends on the previous Record, so the tests first record a frame
// or two as a baseline and the order of calls matters. Later tests read pixels back for motion,
// rounding and easing, and the last compares whole surfaces with those of a new painter.
class PainterTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(TTF_Init(), 0);
        // RGBA32 puts the bytes in the order R, G, B, A on every platform, four to a pixel, which
        // PixelAt relies on when it steps through a row.
        surface = SDL_CreateRGBSurfaceWithFormat(0, kCanvasWidth, kCanvasHeight, 32, SDL_PIXELFORMAT_RGBA32);
        ASSERT_TRUE(surface);
        renderer = SDL_CreateSoftwareRenderer(surface);
        ASSERT_TRUE(renderer);
        painter = std::make_unique<Painter>(renderer, "/usr/share/fonts/truetype/noto/NotoSans-Regular.ttf");
        Build();
    }
    // Tears down in reverse order: the painter goes before the renderer it draws with, the
    // renderer before its surface, and SDL_ttf last. A failed assertion in SetUp still leads here,
    // hence the null checks.
    void TearDown() override {
        painter.reset();
        if (renderer) SDL_DestroyRenderer(renderer);
        if (surface) SDL_FreeSurface(surface);
        TTF_Quit();
    }

    // A panel with a title, a bar half filled, a field and a scrolling list of two rows.
    void Build() {
        canvas.SetSize({540, 960});
        GameObject& panel = canvas.CreateChild("panel");
        panel.SetSize({400, 600});
        panel.Add<Image>().color = {0.2f, 0.1f, 0.4f, 1};
        GameObject& title = panel.CreateChild("title");
        title.SetSize({300, 50});
        title.SetLocalPosition({0, 250});
        title.Add<Text>() = Text{"₹100", {1, 1, 1, 1}, 30};
        GameObject& bar = panel.CreateChild("bar");
        bar.SetSize({100, 100});
        bar.Add<Image>().fillAmount = 0.5f;
        GameObject& field = panel.CreateChild("field");
        field.SetSize({300, 50});
        field.SetLocalPosition({0, -150});
        field.Add<Image>();
        field.Add<InputField>().text = "98765";
        GameObject& list = panel.CreateChild("list");
        list.SetSize({300, 100});
        list.SetLocalPosition({0, -250});
        list.Add<ScrollRect>();
        GameObject& content = list.CreateChild("content");
        for (int i = 0; i < 2; ++i) {
            GameObject& row = content.CreateChild("row");
            row.SetSize({300, 60});
            // The rows lie at y 20 and -50, so they span -10 to 50 and -80 to -20. The list
            // reaches only to -50, so the second row crosses its lower edge and clipping shows.
            row.SetLocalPosition({0, 20 - 70.0f * i});
            row.Add<Image>();
        }
    }
    // Time is held at 0, so a difference can come only from the tree or the placement. The frame
    // is rendered whatever Record answers.
    bool Frame(Placement at = {}) {
        const bool changed = painter->Record(canvas, nullptr, at, 0);
        painter->Render(background);
        SDL_RenderFlush(renderer);  // the pixels are on the surface before they are read
        return changed;
    }
    GameObject& Find(const char* name) { return *canvas.FindDescendant(name); }

    SDL_Surface* surface = nullptr;
    SDL_Renderer* renderer = nullptr;
    std::unique_ptr<Painter> painter;
    SDL_Color background{0, 0, 0, 0};  // what each frame is drawn over
    GameObject canvas{"Canvas"};
};

TEST_F(PainterTest, AnUnchangedTreeDrawsTheSameFrame) {
    // The first frame has nothing before it to equal, so it counts as changed.
    EXPECT_TRUE(Frame());
    for (int i = 0; i < 5; ++i) EXPECT_FALSE(Frame()) << i;
    EXPECT_TRUE(Frame({0, 0, 2})) << "a new placement is a new picture";
    EXPECT_FALSE(Frame({0, 0, 2}));
}

// The changes pile up on one tree, so their order matters: the bar's fill and position change
// before its image is disabled, and the title is hidden last, after its text, colour and rotation
// had to show.
TEST_F(PainterTest, EveryVisibleChangeMakesTheFrameDiffer) {
    const struct {
        const char* what;
        std::function<void(GameObject&)> change;
    } cases[] = {
        {"a colour", [](GameObject& c) { c.FindDescendant("panel")->Get<Image>()->color.g = 0.9f; }},
        {"a text of the same length", [](GameObject& c) { c.FindDescendant("title")->Get<Text>()->text = "₹200"; }},
        {"a text colour", [](GameObject& c) { c.FindDescendant("title")->Get<Text>()->color.a = 0.5f; }},
        {"a field's text", [](GameObject& c) { c.FindDescendant("field")->Get<InputField>()->text = "98764"; }},
        {"a fill", [](GameObject& c) { c.FindDescendant("bar")->Get<Image>()->fillAmount = 0.51f; }},
        {"a position", [](GameObject& c) { c.FindDescendant("bar")->SetLocalPosition({1, 0}); }},
        {"a rotation", [](GameObject& c) { c.FindDescendant("title")->SetLocalRotation(5); }},
        {"a disabled image", [](GameObject& c) { c.FindDescendant("bar")->Get<Image>()->enabled = false; }},
        {"a scrolled list", [](GameObject& c) { c.FindDescendant("content")->SetLocalPosition({0, 30}); }},
        {"a new picture", [](GameObject& c) {
             auto picture = std::make_shared<Picture>(Picture{1, 1, {255, 0, 0, 255}});
             c.FindDescendant("panel")->Get<Image>()->sprite = std::make_shared<Sprite>(Sprite{"avatar", picture});
         }},
        {"a hidden object", [](GameObject& c) { c.FindDescendant("title")->SetActive(false); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The first frame takes in whatever the previous case left behind and the second proves
        // the scene is quiet, so the difference after the change is due to that change alone.
        Frame();
        ASSERT_FALSE(Frame());
        c.change(canvas);
        EXPECT_TRUE(Frame());
        EXPECT_FALSE(Frame()) << "and the frame after it is the same again";
    }
}

// The pixel at a point in scene units, from the surface drawn at scale 1.
std::uint32_t PixelAt(SDL_Surface* surface, Vec2 scene) {
    const Vec2 c = CanvasFromScene(scene);
    // The pitch is the length of a row in bytes and may exceed the width times 4. The result is in
    // the surface's own pixel layout, so it compares directly with SDL_MapRGBA.
    const auto* row = static_cast<const std::uint8_t*>(surface->pixels) + int(c.y) * surface->pitch;
    std::uint32_t px;
    std::memcpy(&px, row + int(c.x) * 4, 4);
    return px;
}

TEST_F(PainterTest, AnAnimatorFlagMovesTheDrawingAndNotTheObject) {
    GameObject& token = canvas.CreateChild("token");
    token.SetSize({40, 40});
    token.SetLocalPosition({0, 350});
    token.Add<Image>().color = {1, 0, 0, 1};
    Animator& animator = token.Add<Animator>();
    // Frame keeps the time at 0; this one passes it on, since the animation is drawn from it.
    const auto frameAt = [&](double seconds) {
        const bool changed = painter->Record(canvas, nullptr, {}, seconds);
        painter->Render(background);
        SDL_RenderFlush(renderer);  // the pixels are on the surface before they are read
        return changed;
    };
    frameAt(0.1);
    EXPECT_FALSE(frameAt(0.3)) << "no flag: time alone changes nothing";

    animator.SetBool("HeroAnim", true);  // the bounce: up to 8 units above its place
    frameAt(0.0);
    // The token is 40 high around y 350, so its top edge rests at 370 and this point is 2 units
    // above it. A rise of up to 8 units brings the token over the point.
    const std::uint32_t resting = PixelAt(surface, {0, 372});
    EXPECT_TRUE(frameAt(1.0 / 6));  // a quarter of a bounce: at the top
    EXPECT_NE(PixelAt(surface, {0, 372}), resting) << "the token is drawn higher";
    EXPECT_EQ(token.localPosition(), (Vec2{0, 350})) << "where the game put it";
    // A little past the top, at 0.2 against 1/6, the token has already moved on, so the frame
    // differs again.
    EXPECT_TRUE(frameAt(0.2));

    animator.SetBool("HeroAnim", false);
    // This frame may differ as the token returns to rest, so its answer is not checked; the next
    // must be equal although time has passed.
    frameAt(0.4);
    EXPECT_FALSE(frameAt(0.5));
}

TEST_F(PainterTest, AFlippedSwitchSlidesItsKnobAcrossAndThenStandsStill) {
    GameObject& pill = canvas.CreateChild("switch");
    pill.SetSize({80, 44});
    pill.SetLocalPosition({0, 350});
    pill.Add<Image>().color = {0.4f, 0.4f, 0.5f, 1};
    GameObject& check = pill.CreateChild("Checkmark");
    check.Add<Image>().color = {0, 0.6f, 0.3f, 1};
    Toggle& toggle = pill.Add<Toggle>();
    const auto frameAt = [&](double seconds) {
        const bool changed = painter->Record(canvas, nullptr, {}, seconds);
        painter->Render(background);
        SDL_RenderFlush(renderer);  // the pixels are on the surface before they are read
        return changed;
    };
    const std::uint32_t white = SDL_MapRGBA(surface->format, 255, 255, 255, 255);
    frameAt(0);
    EXPECT_FALSE(frameAt(0.5)) << "a switch at rest stands still";
    // The knob's centre lies half the height in from the end of the pill: 80 / 2 - 44 / 2 = 18
    // units either side of the middle.
    EXPECT_EQ(PixelAt(surface, {-18, 350}), white) << "off: the knob at the left";

    toggle.Set(true);
    bool moved = false;
    // Steps through the slide in short intervals and needs only one of the frames to differ, so
    // the test does not depend on the exact shape of the movement.
    for (double t = 0.52; t < 0.66; t += 0.02) moved |= frameAt(t);
    EXPECT_TRUE(moved) << "the knob slides";
    frameAt(0.8);
    EXPECT_EQ(PixelAt(surface, {18, 350}), white) << "on: the knob at the right";
    // The knob has left this point, so the pill itself shows, now in the check mark's colour: 0.6
    // * 255 = 153 and 0.3 * 255 = 76.5, rounded to 77.
    EXPECT_EQ(PixelAt(surface, {-18, 350}), SDL_MapRGBA(surface->format, 0, 153, 77, 255)) << "on: the check mark's colour";
    EXPECT_FALSE(frameAt(0.9)) << "and at rest again";
}

TEST_F(PainterTest, ARoundedImageHasRoundCornersAndAShadowBelow) {
    // The panel lies around the same centre and would otherwise show behind the button at the
    // points read below.
    canvas.FindDescendant("panel")->SetActive(false);
    GameObject& button = canvas.CreateChild("button");
    button.SetSize({200, 80});
    button.Add<Image>().color = {0, 1, 0, 1};
    button.Add<Rounded>() = Rounded{20, 6};
    // A dark shadow would not stand out from the default black background.
    background = {255, 255, 255, 255};
    Frame();
    const std::uint32_t green = SDL_MapRGBA(surface->format, 0, 255, 0, 255);
    const std::uint32_t white = SDL_MapRGBA(surface->format, 255, 255, 255, 255);
    EXPECT_EQ(PixelAt(surface, {0, 0}), green);
    EXPECT_EQ(PixelAt(surface, {-95, 0}), green) << "the straight edges stay where the size puts them";
    // The button's corner is at (-100, 40), and a radius of 20 puts the centre of the rounding at
    // (-80, 20). This point is 18 units away from it on both axes, about 25.5 in all, so it is
    // outside the curve.
    EXPECT_EQ(PixelAt(surface, {-98, 38}), white) << "the corner is cut round";
    // The button ends at y -40. With a shadow of 6 this point, 3 units below, is in it, while -50
    // is beyond it.
    const std::uint32_t below = PixelAt(surface, {0, -43});
    EXPECT_NE(below, white) << "the shadow";
    EXPECT_NE(below, green);
    EXPECT_EQ(PixelAt(surface, {0, -50}), white);
}

TEST_F(PainterTest, APanelEasesInWhenItOpensOutWhenItClosesAndStillsShowItSettled) {
    GameObject& panel = *canvas.FindDescendant("panel");
    panel.Add<PanelEase>().seconds = 0.2f;
    const std::uint32_t black = SDL_MapRGBA(surface->format, 0, 0, 0, 0);
    const auto frameAt = [&](double seconds, bool settled = false) {
        const bool changed = painter->Record(canvas, nullptr, {}, seconds, settled);
        painter->Render(background);
        SDL_RenderFlush(renderer);  // the pixels are on the surface before they are read
        return changed;
    };
    frameAt(0);
    frameAt(1);
    const std::uint32_t open = PixelAt(surface, {-195, 0});  // near the panel's left edge
    panel.SetActive(false);
    // SetActive carries no time, so the closing runs from the first frame that finds the panel
    // inactive. With 0.2 seconds that is full view at 2, halfway at 2.1 and gone by 2.25.
    frameAt(2);
    EXPECT_EQ(PixelAt(surface, {-195, 0}), open) << "closed: it lingers for a moment";
    EXPECT_TRUE(frameAt(2.1));
    const std::uint32_t fading = PixelAt(surface, {-195, 0});
    EXPECT_NE(fading, open) << "shrinking and fading";
    EXPECT_NE(fading, black);
    frameAt(2.25);
    EXPECT_EQ(PixelAt(surface, {-195, 0}), black) << "gone";
    EXPECT_FALSE(frameAt(2.3));
    panel.SetActive(true);
    // Opening is timed the same way, from this frame: 3.05 is a quarter through, 3.1 half, and
    // 3.25 past the end.
    frameAt(3.0);
    EXPECT_TRUE(frameAt(3.05));  // just opened: smaller and see-through
    EXPECT_NE(PixelAt(surface, {-195, 0}), open);
    EXPECT_TRUE(frameAt(3.1)) << "still easing";
    frameAt(3.25);
    EXPECT_EQ(PixelAt(surface, {-195, 0}), open) << "at rest";
    EXPECT_FALSE(frameAt(3.3));

    panel.SetActive(false);
    // The panel closes at 4 and is long gone by 5, so reopening it would start a new ease.
    frameAt(4);
    frameAt(5);
    panel.SetActive(true);
    // No time has passed since the last frame, so only the settled flag can make the panel appear
    // fully open here.
    frameAt(5, true);
    EXPECT_EQ(PixelAt(surface, {-195, 0}), open) << "a still shows the panel open";
    frameAt(6);
    panel.SetActive(false);
    frameAt(6, true);
    EXPECT_EQ(PixelAt(surface, {-195, 0}), black) << "and a closing one gone";
}

// The ops that stay the same from frame to frame are kept drawn in a layer and the rest drawn
// over it. Every frame must come out as the same frame drawn from nothing, through a still
// backdrop, a list whose clipping is on where the kept ops end, a token moving over it all, a
// change inside the kept ops, a new placement and a new background.
TEST_F(PainterTest, AFrameDrawnOverTheKeptLayerIsTheFrameDrawnWhole) {
    canvas.FindDescendant("panel")->SetActive(false);
    GameObject& board = canvas.CreateChild("board");
    // Ten columns and four rows of touching cells. Their alpha runs from 0.5 to 0.89, so a cell
    // drawn twice, or over the wrong backdrop, changes the pixels.
    for (int i = 0; i < 40; ++i) {
        GameObject& cell = board.CreateChild("cell");
        cell.SetSize({50, 50});
        cell.SetLocalPosition({-225.0f + 50 * float(i % 10), -100.0f + 50 * float(i / 10)});
        cell.Add<Image>().color = {0.1f * float(i % 10), 0.5f, 0.02f * float(i), 0.5f + 0.01f * float(i)};
        if (i % 3 == 0) cell.Add<Rounded>() = Rounded{12, 3};
    }
    GameObject& list = canvas.CreateChild("list");
    list.SetSize({300, 100});
    list.SetLocalPosition({0, -300});
    list.Add<ScrollRect>();
    GameObject& content = list.CreateChild("content");
    // The rows are wider than the list, 400 against 300, and stick out above and below it, so
    // clipping cuts them on all sides.
    for (int i = 0; i < 3; ++i) {
        GameObject& row = content.CreateChild("row");
        row.SetSize({400, 60});
        row.SetLocalPosition({0, 40 - 50.0f * float(i)});
        row.Add<Image>().color = {0.9f, 0.3f * float(i), 0.2f, 0.8f};
    }
    // The last row changes in every frame while the rows before it stay the same, so the
    // unchanging ops end inside the clipped list.
    Image& blinking = *content.children().back()->Get<Image>();
    GameObject& token = canvas.CreateChild("token");
    token.SetSize({60, 60});
    token.Add<Image>().color = {1, 1, 0, 0.7f};
    token.Add<Rounded>() = Rounded{30, 4};

    SDL_Surface* whole = SDL_CreateRGBSurfaceWithFormat(0, kCanvasWidth, kCanvasHeight, 32, SDL_PIXELFORMAT_RGBA32);
    ASSERT_TRUE(whole);
    SDL_Renderer* wholeRenderer = SDL_CreateSoftwareRenderer(whole);
    ASSERT_TRUE(wholeRenderer);
    Placement at{};
    for (int frame = 0; frame < 24; ++frame) {
        SCOPED_TRACE(frame);
        token.SetLocalPosition({-200.0f + 17 * float(frame), -250.0f + 20 * float(frame)});
        blinking.color.g = frame % 2 ? 1.0f : 0.0f;
        // Cell 20 is the first of the third row, in the middle of ops that had been the same for
        // ten frames; a stale layer would still show its old colour.
        if (frame == 10) board.children()[20]->Get<Image>()->color = {1, 0, 1, 1};
        // The new placement, like the background set later, stays for the remaining frames, so the
        // frames after the switch are compared too.
        if (frame == 14) at = {10, 20, 0.9f};
        if (frame == 18) background = {20, 40, 60, 255};
        Frame(at);
        // A new painter for each frame has no earlier frame to build on, so it has to draw
        // everything.
        Painter fresh(wholeRenderer, "/usr/share/fonts/truetype/noto/NotoSans-Regular.ttf");
        fresh.Record(canvas, nullptr, at, 0);
        fresh.Render(background);
        SDL_RenderFlush(wholeRenderer);
        // Both surfaces have the same size and format, so their rows are laid out alike and the
        // bytes can be compared without tolerance.
        ASSERT_EQ(std::memcmp(surface->pixels, whole->pixels, std::size_t(surface->pitch) * kCanvasHeight), 0);
    }
    SDL_DestroyRenderer(wholeRenderer);
    SDL_FreeSurface(whole);
}

}  // namespace
}  // namespace vd::sdl
