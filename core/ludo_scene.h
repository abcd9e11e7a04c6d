#pragma once
// The Ludo scene's objects, under the names every area uses for them. scene/ludo_layout builds
// the tree and fills this struct once, before the controller starts; afterwards the areas only
// read the pointers. Element i of a field array is the object named "field[i]".

#include <array>
#include <vector>

#include "engine/audio.h"
#include "engine/components.h"
#include "engine/game_object.h"

namespace vd {

// A scene object together with the component it is used for: `phoneNumber->text` reads the
// field, `phoneNumber.object` is the object to show, hide or move.
template <class C>
struct Ref {
    GameObject* object = nullptr;
    C* component = nullptr;

    Ref() = default;
    explicit Ref(GameObject& o) : object(&o), component(&o.Add<C>()) {}

    C* operator->() const { return component; }
    C& operator*() const { return *component; }
    void SetActive(bool active) const { object->SetActive(active); }
    bool activeSelf() const { return object->activeSelf(); }
};

inline constexpr int kSeats = 4;
inline constexpr int kTokens = 4;       // per seat
inline constexpr int kBoardCells = 76;  // the shared track 0 to 51, then four home columns of six
inline constexpr int kLobbySlots = 15;
inline constexpr int kLobbyFilters = 5;

struct LudoScene {
    explicit LudoScene(AudioDevice& audio)
        : buttonSound(audio), bubbleSound(audio), winSound(audio), diceSound(audio), cutSound(audio) {}

    // Waiting image, shown while a request awaits its answer.
    GameObject* loadingImg = nullptr;
    GameObject* loadingImg2 = nullptr;  // its turning part

    // Menus.
    GameObject* MenuScreenObj = nullptr;
    GameObject* GameModeObj = nullptr;
    Ref<Image> mainAvatarBtn;
    Ref<Image> notifyButton;
    std::array<SpriteRef, 2> notifyIndicatorSprite;  // the bell's resting and alarm looks
    GameObject* settingPanel = nullptr;
    Ref<Toggle> muteAllToggle;
    GameObject* internetCheckPanel = nullptr;
    // The game-mode screen's balances: chips, name, winnings.
    Ref<Text> playerCashTxt;
    Ref<Text> playerNameTxt;
    Ref<Text> playerWCashTxt;

    // Sign-in.
    GameObject* loginScreen = nullptr;
    Ref<InputField> phoneNumber;
    Ref<InputField> loginUsernameField;  // legacy login fields, filled at start-up only
    Ref<InputField> loginPasswordField;
    Ref<Animator> loginPanelAnim;  // the sign-in screen's slide: flag "SetLogin"
    Ref<Animator> loginObj1;       // flag "SetObject1"
    // The code step and its countdown.
    GameObject* otpPanel = nullptr;
    Ref<InputField> otpField;
    Ref<Text> enterOTPSentTxt;
    GameObject* verifyBtn = nullptr;
    GameObject* resendBtn = nullptr;
    Ref<Text> resendTxt;
    // Registration of a new number.
    GameObject* registerReferPanel = nullptr;
    Ref<InputField> regNameField2;
    Ref<Text> regNameTxt;
    Ref<InputField> referField;
    // The "already registered" alert and the legacy registration form.
    GameObject* alertPanel = nullptr;
    Ref<Text> statusRegisterTxt;
    GameObject* registerPanel = nullptr;
    Ref<InputField> regNameField;
    Ref<InputField> regUsernameField;
    Ref<InputField> regEmailField;
    Ref<InputField> regMobileField;
    Ref<InputField> regPasswordField;
    Ref<Text> statusTxt;

    // Profile and avatar.
    GameObject* profilePanel = nullptr;
    Ref<Image> profileAvatarImg;
    Ref<Text> profileEmailTxt;
    Ref<Text> profileMobileTxt;
    Ref<Text> profileNameTxt;
    Ref<Text> prifileChipTxt;
    Ref<Text> profileAccoutNameTxt;
    Ref<Text> profileAccountNumTxt;
    Ref<Text> profileIfscTxt;
    Ref<Text> profileUpiTxt;
    Ref<Text> profilePaytmTxt;
    GameObject* profileEditPanel = nullptr;
    Ref<InputField> profileEditField;
    GameObject* profileAvatarPanel = nullptr;
    Ref<Image> profileAvatarSelectBtn;
    GameObject* cameraScreenPanel = nullptr;
    GameObject* editPhotoPanel = nullptr;
    Ref<Image> editRawImage;
    Ref<Image> display;  // the edit-photo screen's second view of the picture
    // The crop screen on the edit-photo screen.
    Ref<Image> croppedImageHolder;
    Ref<Text> croppedImageSize;
    Ref<Toggle> ovalSelectionInput;
    Ref<Toggle> autoZoomInput;
    Ref<InputField> minAspectRatioInput;
    Ref<InputField> maxAspectRatioInput;
    // The live camera preview: the object "WebCam" with its own children "display" and
    // "startStopText".
    Ref<Image> webCamDisplay;
    Ref<Text> startStopText;

    // Wallet: the menu's top bar (with the balances above), the wallet, adding money,
    // withdrawals, history.
    GameObject* topPanel = nullptr;
    GameObject* walletPanel = nullptr;
    Ref<Text> walletCashTxt;
    Ref<Text> walletwCashTxt;
    Ref<Text> myBalanceTxt;
    GameObject* inAppPanel = nullptr;  // add money
    Ref<InputField> moneyInput;
    GameObject* refreshPanel = nullptr;
    GameObject* withdrawPanel = nullptr;
    Ref<Text> availableCashTxt;
    Ref<Text> withDrawStatusTxt;
    Ref<InputField> withdrawField;       // UPI amount
    Ref<InputField> withdrawPaytmField;  // Paytm amount
    GameObject* TransactionHistoryPanel = nullptr;
    GameObject* historyItemTemplate = nullptr;
    GameObject* historyScrollContent = nullptr;

    // Tournament lobby: the list with its row template and category filters, the prize
    // table, the waits for a joined tournament, quick play's search and the roulette lobby.
    GameObject* LobbyPanel = nullptr;
    GameObject* scrollItemTemplate = nullptr;
    GameObject* scrollContent = nullptr;
    std::array<GameObject*, kLobbySlots> lobbyTableObj{};  // made at start-up
    std::array<GameObject*, kLobbyFilters> lobbyFilterBtn{};  // named "All", "1v1", "1winner"...
    GameObject* priceDistriPanel = nullptr;
    Ref<Text> prizePlayerTxt;
    Ref<Text> prizeEntryTxt;
    Ref<Text> prizeFirstTxt;
    Ref<Text> prizeSecondTxt;
    Ref<Text> prizeThirdTxt;
    Ref<Text> prizeFourTxt;
    GameObject* stayPanel = nullptr;  // joined, waiting for the start
    GameObject* stayAlertPanel = nullptr;
    GameObject* tournamentStartPage = nullptr;
    Ref<Text> startPageTimerTxt;  // the start page's countdown
    GameObject* startingGamePanel = nullptr;
    Ref<Text> startTimerTxt;
    Ref<Text> boardPrizePoolTxt;
    GameObject* rouletteLobby = nullptr;  // also where a player back from the roulette lands
    GameObject* rouletteHowtoPay = nullptr;

    // Private rooms: the play-with-friends panel with its two tabs and forms (the room-number
    // notice the creator sees once seated is the match's).
    GameObject* privateTablePanel = nullptr;
    Ref<Image> friendsJoinBtn;
    Ref<Image> friendsCreateBtn;
    GameObject* friendsJoinPanel = nullptr;
    GameObject* friendsCreatePanel = nullptr;
    SpriteRef friendsBtnSprite1;  // a tab's look, not selected
    SpriteRef friendsBtnSprite2;  // selected
    Ref<Image> friends2Btn;
    Ref<Image> friends4Btn;
    SpriteRef friend2Sprite;  // a seat button's look, selected
    SpriteRef friend4Sprite;  // not selected
    Ref<InputField> friendsEntryAmountField;
    Ref<InputField> friendsRoomIdField;
    Ref<Text> roomNotAvailableTxt;

    // Match (match/): the board, the seats' corners, the dice, the result screen. Per-seat
    // arrays are indexed by seat; playerObjects by screen slot, heroRotateCircle and the token
    // arrays by token number, the result rows by result order.
    GameObject* gameBoard = nullptr;
    std::array<GameObject*, kBoardCells> boardObjects{};  // by cell number
    std::array<GameObject*, kTokens> player1{}, player2{}, player3{}, player4{};  // tokens of seats 0 to 3
    std::array<GameObject*, kTokens> heroRotateCircle{};  // animator flag "cRotate"
    GameObject* winAnimationObj = nullptr;                // animator flag "WinAnim"
    std::array<GameObject*, kSeats> playerObjects{};
    std::array<GameObject*, kSeats> diceBtn{};
    std::array<GameObject*, kSeats> boardAnimObj{};  // turn highlight; animator flag "BoardAnim1"
    std::array<Ref<Image>, kSeats> avatarPlayer;
    std::array<Ref<Image>, kSeats> avatarImg;  // the seats' default avatars
    std::array<Ref<Text>, kSeats> PlayerNameAvatarTxt;
    std::array<Ref<Text>, kSeats> scoreTxt;
    std::array<Ref<Text>, kSeats> scoreTxt2;
    std::array<GameObject*, kSeats> skipObject{};
    std::array<Ref<Text>, kSeats> skipText;
    Ref<Image> _bar;  // turn bar, radial fill
    Ref<Image> diceMainBlackImg;
    std::array<SpriteRef, 6> diceBlack;  // die faces: element k shows k + 1 pips
    std::array<GameObject*, 6> diceGifObject{}, diceGifObject2{}, diceGifObject3{}, diceGifObject4{};
    std::vector<SpriteRef> botAvatarSprite;  // indexed by the server's "botAvatarValue"
    GameObject* gameStartPanel = nullptr;
    GameObject* playNotificationPanel = nullptr;
    Ref<Text> playFriendsIdTxt;
    // The room's number on the waiting board, kept after the notice closes until the match starts.
    Ref<Text> roomWaitTxt;
    Ref<Text> tTimer;
    GameObject* backPanel = nullptr;
    GameObject* GameOverPanel = nullptr;
    std::array<GameObject*, kSeats> winPlayerPanel{};
    std::array<Ref<Image>, kSeats> winAvatarObj;
    std::array<Ref<Text>, kSeats> winPlayerTxt;
    std::array<Ref<Text>, kSeats> winScoreTxt;
    // Under a row's name: why that player went out before the end, if the server says so.
    std::array<Ref<Text>, kSeats> winOutTxt;
    Ref<Image> winnerPlayerImg;
    GameObject* timedOutPanel = nullptr;
    // The player search, which the lobby opens and the match fills.
    GameObject* searchPanel = nullptr;
    std::array<Ref<Image>, kSeats> searchPlaersImg;
    Ref<Image> emptySearchObj;  // its picture marks an empty search slot

    // Notification inbox: the row template has the children "Date", "Description" and "ViewBtn".
    GameObject* notifyPanel = nullptr;
    GameObject* notifyItemTemplate = nullptr;
    GameObject* notifyScrollContent = nullptr;       // the rows' container, the content of a scrolling list
    std::array<Ref<Image>, 2> notifyBtn;             // tabs: general, personal
    std::array<SpriteRef, 2> notifyBtnSprite;        // the selected tab's look, the other tab's look
    GameObject* notifyViewPanel = nullptr;
    Ref<Text> notifyVerifyDesTxt;

    // Sharing and information.
    GameObject* referEarnPanel = nullptr;
    Ref<Text> referCopyTxt;
    GameObject* copiedPanel = nullptr;  // the short "copied" notice
    GameObject* aboutUsPanel = nullptr;

    // Notices over every screen: the two-second notice (core/short_notice.h) and the phone's
    // text-message notice of the local server's SMS stand-in.
    GameObject* alreadyJoinedPanel = nullptr;
    GameObject* addressNotice = nullptr;  // an address no program here opened, with a Copy button
    Ref<Text> addressNoticeTxt;
    Ref<Text> lobbyInfoTxt;
    GameObject* smsNotice = nullptr;
    Ref<Text> smsNoticeTxt;

    // Effect sounds, in soundPlay's order.
    AudioSource buttonSound;
    AudioSource bubbleSound;
    AudioSource winSound;
    AudioSource diceSound;
    AudioSource cutSound;
};

}  // namespace vd
