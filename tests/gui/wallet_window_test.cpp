// The wallet and the crop screen in a real window: what they show, the history's rows in a
// scrolling list, and a drag on the crop screen's corner handle, made with the mouse, changing
// the size that is cut out.

#include <cstring>

#include "core/ludo_values.h"
#include "platform/desktop/crop_screen.h"
#include "scene/layout_kit.h"
#include "tests/support/window_fixture.h"
#include "tests/unit/scene/ludo_fixture.h"

namespace vd::sdl {
namespace {

using namespace gui;

class WalletOnScreen : public InWindow<vd::test::LudoFixture> {
protected:
    void Arrange() override {
        Start();
        wire->Up();
        Frame();
        objects().loginScreen->SetActive(false);  // as after a sign-in
        objects().loadingImg->SetActive(false);
    }
    Vec2 WorldOf(std::string_view name) { return ludo->root().FindDescendant(name)->position(); }
    void Poll() { window->PollEvents(ludo->root(), ludo->events()); }
    std::string TextOf(std::string_view name) { return ludo->root().FindDescendant(name)->Get<Text>()->text; }
    // Pixels of a gold text within a box around `centre`.
    int GoldPixels(const Picture& shot, Vec2 centre, Vec2 half) {
        int gold = 0;
        for (float y = centre.y - half.y; y < centre.y + half.y; ++y)
            for (float x = centre.x - half.x; x < centre.x + half.x; ++x) {
                const Rgba px = At(shot, {x, y});
                gold += px.r > 200 && px.g > 150 && px.b < 140;
            }
        return gold;
    }
};

#define EXPECT_PALETTE(pixel, colour) \
    EXPECT_COLOR(pixel, int((colour).r * 255 + 0.5f), int((colour).g * 255 + 0.5f), int((colour).b * 255 + 0.5f))

TEST_F(WalletOnScreen, TheWalletShowsBothBalancesOverTheMenu) {
    namespace palette = layout::palette;
    LudoValues::instance().points = 250;
    LudoValues::instance().cash = 12.5f;
    if (const char* keep = std::getenv("VANDORO_KEEP_MENU_SCREENSHOT")) window->Screenshot(ludo->root(), keep);
    ASSERT_TRUE(ludo->operations().Run("ClickWalletBtn"));
    const auto shot = Capture(*window, ludo->root());
    ASSERT_TRUE(shot);
    if (const char* keep = std::getenv("VANDORO_KEEP_SCREENSHOT")) window->Screenshot(ludo->root(), keep);
    EXPECT_PALETTE(At(*shot, WorldOf("walletPanel") + Vec2{-230, 0}), palette::kPanel);
    EXPECT_PALETTE(At(*shot, WorldOf("depositCard") + Vec2{-210, 0}), palette::kTile);
    EXPECT_PALETTE(At(*shot, WorldOf("addMoneyBtn") + Vec2{-110, 0}), palette::kAction);
    // The menu around the panel, clear of the tiles' shadows, under the panel's shade.
    EXPECT_COLOR(At(*shot, {250, -470}), int(palette::kMenu.r * 0.4f * 255 + 0.5f), int(palette::kMenu.g * 0.4f * 255 + 0.5f),
                 int(palette::kMenu.b * 0.4f * 255 + 0.5f));
    EXPECT_GT(GoldPixels(*shot, WorldOf("walletCashTxt"), {80, 18}), 60) << "₹250 is written";
    EXPECT_GT(GoldPixels(*shot, WorldOf("walletwCashTxt"), {80, 18}), 60) << "₹12.5 is written";
}

TEST_F(WalletOnScreen, TheHistoryTableSaysWhenAPageIsEmptyAndStripesEveryOtherRow) {
    namespace palette = layout::palette;
    ASSERT_TRUE(ludo->operations().Run("clickTransactionHistory"));
    objects().loadingImg->SetActive(false);
    const Vec2 firstRow = WorldOf("historyScrollContent") + objects().historyItemTemplate->localPosition();
    const auto soft = [](const Picture& shot, Vec2 centre) {
        int n = 0;  // pixels of the empty page's lavender text
        for (float y = centre.y - 12; y < centre.y + 12; ++y)
            for (float x = centre.x - 120; x < centre.x + 120; ++x) {
                const Rgba px = At(shot, {x, y});
                n += px.r > 150 && px.b > 180 && px.g > 140 && px.g < px.b - 15;
            }
        return n;
    };
    auto shot = Capture(*window, ludo->root());
    ASSERT_TRUE(shot);
    EXPECT_GT(soft(*shot, firstRow), 40) << "an empty page says so";

    for (int no = 0; no < 3; ++no)
        wire->Event("GetHistory", R"({"status":"yes","no":)" + std::to_string(no) +
                                      R"(,"date":"23 Dec","method":"Bonus","amount":"+₹50","game_name":"Wallet"})");
    Frame();
    objects().loadingImg->SetActive(false);
    shot = Capture(*window, ludo->root());
    ASSERT_TRUE(shot);
    const float pitch = objects().historyItemTemplate->size().y;
    EXPECT_PALETTE(At(*shot, firstRow + Vec2{-252, 0}), palette::kRow);
    EXPECT_PALETTE(At(*shot, firstRow + Vec2{-252, -pitch}), palette::kRowAlt);
    EXPECT_PALETTE(At(*shot, firstRow + Vec2{-252, -2 * pitch}), palette::kRow);
    EXPECT_PALETTE(At(*shot, firstRow + Vec2{-252, -3 * pitch}), palette::kPanel);  // the table card, no fourth row
}

// More rows than a page (late rows of an earlier request join the newer list) stay inside
// the list, clear of the paging buttons, and the wheel brings them up; a new page starts at
// the list's top and is asked for as before.
TEST_F(WalletOnScreen, TheHistoryScrollsRowsPastAPageIntoViewAndPagesAsBefore) {
    namespace palette = layout::palette;
    ASSERT_TRUE(ludo->operations().Run("clickTransactionHistory"));
    for (int no = 0; no < 12; ++no)
        wire->Event("GetHistory", R"({"status":"yes","no":)" + std::to_string(no) +
                                      R"(,"date":"23 Dec","method":"Bonus","amount":"+50","game_name":"Wallet"})");
    Frame();
    objects().loadingImg->SetActive(false);
    GameObject& last = *objects().historyScrollContent->children().back();
    const GameObject& list = *objects().historyScrollContent->parent();
    const float listBottom = list.position().y - list.size().y / 2;
    // Under the list, beside the paging buttons: the panel's ground, no row.
    const Vec2 underList{-252, listBottom - 12};
    auto shot = Capture(*window, ludo->root());
    ASSERT_TRUE(shot);
    EXPECT_PALETTE(At(*shot, underList), palette::kMenu);

    // Two notches towards the player scroll the list to its end: the twelfth row in view.
    MouseTo(list.position(), false);
    Wheel(-2);
    Poll();
    ASSERT_GE(last.position().y - last.size().y / 2, listBottom - 1) << "the twelfth row is in the list";
    shot = Capture(*window, ludo->root());
    ASSERT_TRUE(shot);
    EXPECT_PALETTE(At(*shot, last.position() + Vec2{-252, 0}), palette::kRowAlt);  // and shows
    EXPECT_PALETTE(At(*shot, underList), palette::kMenu);

    wire->Clear();
    ASSERT_TRUE(ludo->operations().Run("NextHistory"));
    EXPECT_EQ(objects().historyScrollContent->localPosition().y, 0) << "a new page starts at the top";
    ASSERT_EQ(CountSent("GetHistory"), 1);
    EXPECT_EQ(LastSent("GetHistory")->String("no"), "10");
}

TEST_F(WalletOnScreen, DraggingTheCropHandleWithTheMouseChangesTheCroppedSize) {
    FrameQueue queue;
    DesktopImageCropper cropper(queue);
    cropper.SetSceneRoot([this] { return &ludo->root(); });
    std::shared_ptr<const Picture> cut;
    cropper.Open(std::make_shared<Picture>(vd::test::SolidPicture(540, 960, 40, 160, 220)), {},
                 [&](auto p) { cut = p; });
    ASSERT_EQ(TextOf("cropSizeTxt"), "432 x 432");

    const auto shot = Capture(*window, ludo->root());
    ASSERT_TRUE(shot);
    const Vec2 handle = WorldOf("cropHandle");
    EXPECT_COLOR(At(*shot, handle), 255, 209, 77);                // the handle
    EXPECT_COLOR(At(*shot, WorldOf("cropPicture") + Vec2{0, 380}), 40, 160, 220);  // the picture

    // Press on the handle, move 50 right and 40 down, let go: no tap, a bigger frame.
    const Vec2 at = CanvasFromScene(handle);
    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = SDL_PRESSED;
    e.button.x = int(at.x);
    e.button.y = int(at.y);
    Push(e);
    for (int step = 0; step < 5; ++step) {
        SDL_Event move{};
        move.type = SDL_MOUSEMOTION;
        move.motion.state = SDL_BUTTON_LMASK;
        move.motion.xrel = 10;
        move.motion.yrel = 8;
        move.motion.x = int(at.x) + 10 * (step + 1);
        move.motion.y = int(at.y) + 8 * (step + 1);
        Push(move);
    }
    e.type = SDL_MOUSEBUTTONUP;
    e.button.state = SDL_RELEASED;
    e.button.x = int(at.x) + 50;
    e.button.y = int(at.y) + 40;
    Push(e);
    Poll();
    // 50 and 40 canvas pixels at 5/6 of a pixel per unit: 60 and 48 picture pixels more.
    EXPECT_EQ(TextOf("cropSizeTxt"), "486 x 480");
    EXPECT_FALSE(cut) << "a drag is no tap";

    window->Draw(ludo->root());
    ClickScene(WorldOf("cropDone"));
    Poll();
    queue.RunPending();
    ASSERT_TRUE(cut);
    EXPECT_EQ(cut->width, 486);
    EXPECT_EQ(cut->height, 480);
}

}  // namespace
}  // namespace vd::sdl
