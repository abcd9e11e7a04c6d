#include "scene/ludo_layout.h"

#include <string>
#include <string_view>

namespace vd {
namespace {

constexpr Vec2 kCanvas{540, 960};

namespace palette {
constexpr Color kBoardScreen{0.09f, 0.27f, 0.20f, 1};
constexpr Color kBoard{0.96f, 0.94f, 0.88f, 1};
constexpr Color kMenu{0.14f, 0.09f, 0.28f, 1};
constexpr Color kBar{0.22f, 0.14f, 0.40f, 1};
constexpr Color kPanel{0.20f, 0.13f, 0.36f, 1};
constexpr Color kTile{0.30f, 0.20f, 0.52f, 1};
constexpr Color kRow{0.25f, 0.18f, 0.45f, 1};
constexpr Color kAction{0.16f, 0.62f, 0.34f, 1};
constexpr Color kQuiet{0.42f, 0.38f, 0.52f, 1};
constexpr Color kField{1, 1, 1, 1};
constexpr Color kAvatar{0.86f, 0.86f, 0.90f, 1};
constexpr Color kAlert{0.62f, 0.12f, 0.12f, 1};
constexpr Color kShade{0, 0, 0, 0.6f};
constexpr Color kSpinner{1, 1, 1, 0.18f};
constexpr Color kHighlight{1, 0.88f, 0.2f, 0.65f};
constexpr Color kText{1, 1, 1, 1};
constexpr Color kDarkText{0.1f, 0.1f, 0.12f, 1};
constexpr Color kGold{1, 0.82f, 0.3f, 1};
// Seat colours, seat 0 to 3.
constexpr Color kSeat[kSeats] = {
    {0.85f, 0.22f, 0.20f, 1}, {0.20f, 0.62f, 0.30f, 1}, {0.95f, 0.78f, 0.18f, 1}, {0.20f, 0.45f, 0.85f, 1}};
}  // namespace palette

std::string Indexed(std::string_view field, int i) {
    std::string name(field);
    name += '[';
    name += std::to_string(i);
    name += ']';
    return name;
}

GameObject& Node(GameObject& parent, std::string name, Vec2 position, Vec2 size, bool active = true) {
    GameObject& o = parent.CreateChild(std::move(name));
    o.SetLocalPosition(position);
    o.SetSize(size);
    o.SetActive(active);
    return o;
}

// A filled rectangle.
GameObject& Box(GameObject& parent, std::string name, Vec2 position, Vec2 size, Color color,
                bool active = true) {
    GameObject& o = Node(parent, std::move(name), position, size, active);
    o.Add<Image>().color = color;
    return o;
}

GameObject& Label(GameObject& parent, std::string name, Vec2 position, Vec2 size, std::string text,
                  int fontSize = 24, Color color = palette::kText) {
    GameObject& o = Node(parent, std::move(name), position, size);
    Text& t = o.Add<Text>();
    t.text = std::move(text);
    t.fontSize = fontSize;
    t.color = color;
    return o;
}

// A button whose tap runs operation `op` (none when empty); its caption is a child "Text".
GameObject& ButtonBox(Scene& scene, GameObject& parent, std::string name, Vec2 position, Vec2 size,
                      Color color, std::string caption, std::string op = {}) {
    GameObject& o = Box(parent, std::move(name), position, size, color);
    Button& button = o.Add<Button>();
    if (!op.empty()) {
        OperationRegistry& ops = scene.operations();
        button.AddListener([&ops, op = std::move(op)] { ops.Run(op); });
    }
    if (!caption.empty()) Label(o, "Text", {0, 0}, size, std::move(caption), 22);
    return o;
}

GameObject& Field(GameObject& parent, std::string name, Vec2 position, Vec2 size,
                  std::size_t characterLimit, bool digitsOnly) {
    GameObject& o = Box(parent, std::move(name), position, size, palette::kField);
    InputField& field = o.Add<InputField>();
    field.characterLimit = characterLimit;
    field.digitsOnly = digitsOnly;
    return o;
}

// Screen corners of the seats as the scene is designed: slot s is where seat s's elements
// stand before the board turns the local seat into slot 0, bottom left.
constexpr Vec2 kCorner[kSeats] = {{-190, -350}, {-190, 350}, {190, 350}, {190, -350}};
constexpr Vec2 kDiceOffset[kSeats] = {{95, 0}, {95, 0}, {-95, 0}, {-95, 0}};

void BuildBoard(GameObject& canvas, LudoScene& s) {
    GameObject& screen = Box(canvas, "boardScreen", {0, 0}, kCanvas, palette::kBoardScreen);
    s.gameBoard = &Box(screen, "gameBoard", {0, 0}, {520, 520}, palette::kBoard);
    for (int token = 0; token < kSeats; ++token)
        s.heroRotateCircle[token] = &Box(*s.gameBoard, Indexed("heroRotateCircle", token),
                                         {-75.0f + 50.0f * static_cast<float>(token), 0}, {40, 40},
                                         palette::kHighlight);

    // Drawn in this order: highlight ring, turn bar, avatar, dice button.
    for (int seat = 0; seat < kSeats; ++seat) {
        Color ring = palette::kSeat[seat];
        ring.a = 0.55f;
        GameObject& anim = Box(screen, Indexed("boardAnimObj", seat), kCorner[seat], {104, 104}, ring);
        anim.Add<Animator>();
        s.boardAnimObj[seat] = &anim;
    }
    GameObject& bar = Box(screen, "_bar", kCorner[0], {94, 94}, palette::kGold, false);
    s._bar = Ref<Image>(bar);
    s._bar->fillAmount = 0;
    for (int seat = 0; seat < kSeats; ++seat) {
        s.avatarPlayer[seat] =
            Ref<Image>(Box(screen, Indexed("avatarPlayer", seat), kCorner[seat], {80, 80}, palette::kAvatar));
        s.diceBtn[seat] = &Box(screen, Indexed("diceBtn", seat), kCorner[seat] + kDiceOffset[seat], {64, 64},
                               palette::kSeat[seat]);
    }
}

void BuildGameModes(Scene& scene, GameObject& menu, LudoScene& s) {
    GameObject& top = Box(menu, "topPanel", {0, 425}, {540, 110}, palette::kBar);
    s.mainAvatarBtn = Ref<Image>(ButtonBox(scene, top, "mainAvatarBtn", {-215, 0}, {84, 84}, palette::kAvatar, {}));
    s.notifyButton = Ref<Image>(ButtonBox(scene, top, "notifyButton", {95, 0}, {60, 60}, palette::kGold, {}));
    ButtonBox(scene, top, "settingsBtn", {195, 0}, {110, 52}, palette::kQuiet, "Settings", "ClickSettings");

    s.GameModeObj = &Node(menu, "GameModeObj", {0, -55}, {540, 850});
    GameObject& modes = *s.GameModeObj;
    Label(modes, "title", {0, 300}, {500, 80}, "Vandoro Ludo", 48, palette::kGold);
    struct Tile {
        const char* name;
        const char* caption;
        float y;
    };
    constexpr Tile kTiles[] = {
        {"tournamentTile", "Online Tournaments", 120},
        {"friendsTile", "Play with Friends", -20},
        {"rouletteTile", "Roulette", -160},
    };
    for (const Tile& tile : kTiles) {
        GameObject& o = Box(modes, tile.name, {0, tile.y}, {420, 110}, palette::kTile);
        Label(o, "Text", {0, 0}, {420, 110}, tile.caption, 30);
    }
}

void BuildLobby(GameObject& menu, LudoScene& s) {
    s.LobbyPanel = &Box(menu, "LobbyPanel", {0, 0}, kCanvas, palette::kMenu, false);
    GameObject& lobby = *s.LobbyPanel;
    Label(lobby, "title", {0, 420}, {500, 60}, "Tournaments", 36, palette::kGold);
    s.scrollContent = &Node(lobby, "scrollContent", {0, -50}, {500, 780});

    // The row template sits at the first row's place in the list's own coordinates.
    GameObject& row = Box(lobby, "scrollItemTemplate", {0, 335}, {500, 110}, palette::kRow, false);
    Label(row, "EntryAmt", {-175, 22}, {130, 40}, "FREE", 26, palette::kGold);
    Label(row, "WinAmt", {-175, -22}, {130, 36}, "", 20);
    Label(row, "name", {0, 30}, {200, 36}, "", 24);
    Label(row, "Timer", {0, -4}, {200, 30}, "00:00", 22);
    Label(row, "usertxt", {0, -36}, {200, 28}, "", 18);
    GameObject& play = Box(row, "play", {185, 22}, {110, 44}, palette::kAction);
    play.Add<Button>();
    Label(play, "Text", {0, 0}, {110, 44}, "Play", 22);
    GameObject& prize = Box(row, "prize", {185, -28}, {110, 36}, palette::kQuiet);
    prize.Add<Button>();
    Label(prize, "Text", {0, 0}, {110, 36}, "Prizes", 18);
    s.scrollItemTemplate = &row;
}

void BuildProfile(GameObject& menu, LudoScene& s) {
    s.profilePanel = &Box(menu, "profilePanel", {0, 0}, {480, 720}, palette::kPanel, false);
    s.profileAvatarImg = Ref<Image>(Box(*s.profilePanel, "profileAvatarImg", {0, 230}, {140, 140}, palette::kAvatar));
    s.profileAvatarPanel = &Box(menu, "profileAvatarPanel", {0, 0}, {480, 520}, palette::kPanel, false);
    s.profileAvatarSelectBtn =
        Ref<Image>(Box(*s.profileAvatarPanel, "profileAvatarSelectBtn", {0, 80}, {170, 170}, palette::kAvatar));
    s.cameraScreenPanel = &Box(menu, "cameraScreenPanel", {0, 0}, kCanvas, {0, 0, 0, 1}, false);
    s.editPhotoPanel = &Box(menu, "editPhotoPanel", {0, 0}, kCanvas, {0.12f, 0.12f, 0.14f, 1}, false);
}

void BuildLogin(Scene& scene, GameObject& canvas, LudoScene& s) {
    s.loginScreen = &Box(canvas, "loginScreen", {0, 0}, kCanvas, palette::kMenu, false);
    GameObject& login = *s.loginScreen;
    Label(login, "title", {0, 300}, {500, 80}, "Vandoro Ludo", 48, palette::kGold);
    Label(login, "prompt", {0, 130}, {480, 40}, "Sign in with your mobile number", 24);
    GameObject& countryCode = Box(login, "countryCode", {-190, 50}, {80, 64}, palette::kQuiet);
    Label(countryCode, "Text", {0, 0}, {80, 64}, "+91", 24);
    s.phoneNumber = Ref<InputField>(Field(login, "phoneNumber", {45, 50}, {370, 64}, 10, true));
    ButtonBox(scene, login, "loginSubmitBtn", {0, -50}, {320, 64}, palette::kAction, "Continue", "ClickLoginSubmit");

    GameObject& legacy = Node(login, "legacyLoginPanel", {0, -200}, {480, 180}, false);
    s.loginUsernameField = Ref<InputField>(Field(legacy, "loginUsernameField", {0, 40}, {400, 56}, 0, false));
    s.loginPasswordField = Ref<InputField>(Field(legacy, "loginPasswordField", {0, -40}, {400, 56}, 0, false));

    s.otpPanel = &Box(login, "otpPanel", {0, -40}, {480, 380}, palette::kPanel, false);
    Label(*s.otpPanel, "title", {0, 130}, {440, 40}, "Enter the code sent by SMS", 24);
    s.otpField = Ref<InputField>(Field(*s.otpPanel, "otpField", {0, 40}, {280, 64}, 6, true));
}

void BuildSettings(Scene& scene, GameObject& canvas, LudoScene& s) {
    s.settingPanel = &Box(canvas, "settingPanel", {0, 0}, {440, 480}, palette::kPanel, false);
    GameObject& panel = *s.settingPanel;
    Label(panel, "title", {0, 190}, {400, 50}, "Settings", 34, palette::kGold);
    Label(panel, "muteLabel", {-60, 80}, {240, 44}, "Mute all sounds", 24);
    GameObject& mute = Box(panel, "muteAllToggle", {130, 80}, {80, 44}, palette::kQuiet);
    GameObject& check = Box(mute, "Checkmark", {0, 0}, {56, 28}, palette::kAction, false);
    s.muteAllToggle = Ref<Toggle>(mute);
    OperationRegistry& ops = scene.operations();
    s.muteAllToggle->AddListener([&check](bool on) { check.SetActive(on); });
    s.muteAllToggle->AddListener([&ops](bool) { ops.Run("ClickSoundSideSettings"); });
    ButtonBox(scene, panel, "updateBtn", {0, -30}, {300, 60}, palette::kAction, "Update", "ClickUpdate");
    ButtonBox(scene, panel, "settingsBackBtn", {0, -140}, {300, 60}, palette::kQuiet, "Back", "ClickSettingsBack");
}

void BuildNotices(GameObject& canvas, LudoScene& s) {
    // The waiting image lies over every screen; its turning part carries a dot off its centre
    // so that the turn shows.
    s.loadingImg = &Box(canvas, "loadingImg", {0, 0}, kCanvas, palette::kShade, false);
    s.loadingImg2 = &Box(*s.loadingImg, "loadingImg2", {0, 0}, {110, 110}, palette::kSpinner);
    Box(*s.loadingImg2, "dot", {0, 42}, {22, 22}, palette::kText);

    // The lost-connection notice says why the wait goes on, so it stays readable above it.
    s.internetCheckPanel = &Box(canvas, "internetCheckPanel", {0, 250}, {480, 180}, palette::kAlert, false);
    Label(*s.internetCheckPanel, "Text", {0, 20}, {440, 50}, "No internet connection", 28);
    Label(*s.internetCheckPanel, "hint", {0, -35}, {440, 40}, "Trying to reconnect...", 20);
}

}  // namespace

void BuildLudoLayout(Scene& scene, LudoScene& s) {
    GameObject& canvas = scene.root();
    canvas.SetSize(kCanvas);

    BuildBoard(canvas, s);
    s.MenuScreenObj = &Box(canvas, "MenuScreenObj", {0, 0}, kCanvas, palette::kMenu);
    BuildGameModes(scene, *s.MenuScreenObj, s);
    BuildLobby(*s.MenuScreenObj, s);
    BuildProfile(*s.MenuScreenObj, s);
    BuildLogin(scene, canvas, s);
    BuildSettings(scene, canvas, s);
    BuildNotices(canvas, s);

    s.notifyIndicatorSprite = {std::make_shared<Sprite>(Sprite{"notifyBell", nullptr, {0.5f, 0.5f}}),
                               std::make_shared<Sprite>(Sprite{"notifyBellAlarm", nullptr, {0.5f, 0.5f}})};

    AudioDevice& audio = scene.engine().audio;
    s.buttonSound.clip = audio.LoadClip("button");
    s.bubbleSound.clip = audio.LoadClip("bubble");
    s.winSound.clip = audio.LoadClip("win");
    s.diceSound.clip = audio.LoadClip("dice");
    s.cutSound.clip = audio.LoadClip("cut");
}

}  // namespace vd
