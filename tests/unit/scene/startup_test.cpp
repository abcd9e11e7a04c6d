// Start-up of the Ludo scene: what the player sees before the link is up, and the tables and
// objects every later flow relies on.

#include <string>
#include <vector>

#include "engine/base64.h"
#include "scene/layout_kit.h"
#include "unit/scene/ludo_fixture.h"

namespace vd::test {
namespace {

class StartupTest : public LudoFixture {};

// A player not signed in sees the sign-in screen (under the waiting image) from the first frame;
// a signed-in one the home screen.
TEST_F(StartupTest, ShowsTheWaitingImageAndTheSignInScreenUntilTheLinkIsUp) {
    Start();
    Frames(8);  // two seconds without a link

    EXPECT_TRUE(objects().loadingImg->activeInHierarchy());
    EXPECT_TRUE(ludo->state().loadingChe);
    EXPECT_TRUE(objects().loginScreen->activeSelf()) << "not signed in";
    EXPECT_FALSE(objects().settingPanel->activeSelf());
    EXPECT_FALSE(objects().internetCheckPanel->activeSelf());
    EXPECT_TRUE(wire->started);
    EXPECT_TRUE(wire->sent.empty());  // the heartbeat is lost while the link is down
    EXPECT_TRUE(fake.screen.neverSleep());

    prefs.SetString("sign", "true");  // signed in before
    Start();
    Frame();
    EXPECT_FALSE(objects().loginScreen->activeSelf());
}

TEST_F(StartupTest, PreparesFieldsAndSeatsAndSavesOnce) {
    prefs.SetString("username", "9876543210@vandoro.test");
    Make();
    objects().loginPasswordField->text = "typed before";
    objects().boardAnimObj[0]->SetActive(true);
    ludo->Start();

    LudoScene& s = objects();
    EXPECT_EQ(s.loginUsernameField->text, "9876543210@vandoro.test");
    EXPECT_EQ(s.loginPasswordField->text, "");
    for (int seat = 0; seat < kSeats; ++seat) {
        EXPECT_FALSE(s.heroRotateCircle[seat]->activeSelf()) << seat;
        EXPECT_FALSE(s.avatarPlayer[seat].activeSelf()) << seat;
        EXPECT_FALSE(s.diceBtn[seat]->activeSelf()) << seat;
        EXPECT_EQ(s.boardAnimObj[seat]->activeSelf(), seat == 0) << seat;  // seat 0 keeps its state
    }
    EXPECT_EQ(prefs.GetString("AvatarClick"), "non");
    EXPECT_EQ(prefs.saves, 1);
    ASSERT_TRUE(s.notifyButton->sprite);
    EXPECT_EQ(s.notifyButton->sprite, s.notifyIndicatorSprite[0]);
}

TEST_F(StartupTest, CreatesFifteenHiddenLobbyRowsFromTheTemplate) {
    Start();
    LudoScene& s = objects();
    ASSERT_EQ(s.scrollContent->children().size(), 15u);
    const char* children[] = {"EntryAmt", "WinAmt", "name", "Timer", "usertxt", "play", "prize"};
    for (int slot = 0; slot < kLobbySlots; ++slot) {
        GameObject* row = s.lobbyTableObj[slot];
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->name(), "lobbyTableObj[" + std::to_string(slot) + "]");
        EXPECT_EQ(row->parent(), s.scrollContent);
        EXPECT_FALSE(row->activeSelf());
        for (const char* child : children) EXPECT_NE(row->Find(child), nullptr) << slot << " " << child;
        EXPECT_NE(row->Find("EntryAmt")->Get<Text>(), nullptr);
        EXPECT_NE(row->Find("play")->Get<Button>(), nullptr);
    }
    // Local layout kept: the first row stands where the template stands in its own parent.
    EXPECT_EQ(s.lobbyTableObj[0]->localPosition(), s.scrollItemTemplate->localPosition());
    EXPECT_LT(s.lobbyTableObj[1]->localPosition().y, s.lobbyTableObj[0]->localPosition().y);
}

TEST_F(StartupTest, MuteSwitchShowsTheStoredSetting) {
    const struct {
        int stored;
        bool on;
    } cases[] = {{0, false}, {1, true}, {2, false}};
    for (const auto& c : cases) {
        prefs.SetInt("MuteAll", c.stored);
        Start();
        EXPECT_EQ(objects().muteAllToggle->isOn(), c.on) << c.stored;
        EXPECT_EQ(objects().muteAllToggle.object->Find("Checkmark")->activeSelf(), c.on) << c.stored;
        EXPECT_EQ(prefs.GetInt("MuteAll"), c.stored) << "showing the setting must not rewrite it";
    }
}

TEST_F(StartupTest, ShowsTheStoredAvatarWithItsPivotAtTheLowerLeft) {
    const Picture picture = SolidPicture(3, 2, 10, 20, 30);
    prefs.SetString("AvatarTex", Base64Encode(fake.images.EncodePng(picture)));
    Start();

    const SpriteRef& sprite = objects().mainAvatarBtn->sprite;
    ASSERT_TRUE(sprite);
    ASSERT_TRUE(sprite->picture);
    EXPECT_EQ(sprite->picture->width, 3);
    EXPECT_EQ(sprite->picture->height, 2);
    EXPECT_EQ(sprite->pivot, (Vec2{0, 0}));
    ASSERT_EQ(fake.images.decodes.size(), 1u);
    EXPECT_EQ(fake.images.decodes[0], std::size_t{4096} * 4096) << "a stored avatar is decoded with a pixel cap";
}

// Collects the sprites of every image under `o`.
void SpritesUnder(const GameObject& o, std::vector<SpriteRef>& out) {
    if (const Image* image = o.Get<Image>(); image && image->sprite) out.push_back(image->sprite);
    for (const auto& child : o.children()) SpritesUnder(*child, out);
}

TEST_F(StartupTest, PaintsThePicturesDrawnInCodeOnlyWhenTheyAreFirstRead) {
    Start();
    Frames(2);
    std::vector<SpriteRef> sprites;
    SpritesUnder(ludo->root(), sprites);
    std::vector<SpriteRef> waiting;
    for (const SpriteRef& sprite : sprites)
        if (!sprite->picture.painted()) waiting.push_back(sprite);
    // Nothing draws here: the board's art, the dice and the badges all wait for a first reader.
    ASSERT_GT(waiting.size(), 10u) << "pictures were painted while the scene was built";
    const SpriteRef& first = waiting.front();
    ASSERT_TRUE(first->picture) << first->name;
    EXPECT_TRUE(first->picture.painted());
    EXPECT_GT(first->picture->width, 0) << first->name;
    EXPECT_EQ(first->picture->rgba.size(), std::size_t(first->picture->width) * first->picture->height * 4);
}

TEST_F(StartupTest, IgnoresAStoredAvatarThatDoesNotDecode) {
    const std::string cases[] = {"", "not base64 at all!", Base64Encode(std::string_view("plain bytes"))};
    for (const std::string& stored : cases) {
        prefs.SetString("AvatarTex", stored);
        Start();
        EXPECT_EQ(objects().mainAvatarBtn->sprite, layout::DefaultAvatar()) << stored;
    }
}

TEST_F(StartupTest, BuildsTheFourRoutes) {
    Start();
    const Board& board = ludo->routes();
    EXPECT_EQ(board.CellOf(1, 0), 14);
    EXPECT_EQ(board.CellOf(1, 50), 12);
    EXPECT_EQ(board.CellOf(1, 51), 58);
    EXPECT_EQ(board.CellOf(3, 56), 75);
    EXPECT_EQ(board.CellOf(0, 57), std::nullopt);
    EXPECT_EQ(board.CellOf(4, 0), std::nullopt);
    EXPECT_EQ(board.CellOf(-1, 0), std::nullopt);
    for (int seat = 0; seat < kSeats; ++seat) {
        const Route& route = *board.RouteOf(seat);
        const int skipped = 13 * seat;  // the track cell just behind the seat's start
        for (int r = 0; r < routes::kRouteLength; ++r) EXPECT_NE(route[r], skipped) << seat << " " << r;
        EXPECT_EQ(route[56], 57 + 6 * seat);
    }
}

}  // namespace
}  // namespace vd::test
