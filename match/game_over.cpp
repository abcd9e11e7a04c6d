/*
 * Collects the players' results while a match ends, draws them on the result screen and takes the
 * player back to the menus. Each "GameOverDetail" text waits in winArr until "GameOver" turns the
 * list into rows, so the details have to arrive before it. The three ways out share ShowMenus and
 * Reset, and Reset empties the list for the next match. The two leave-room buttons also send
 * "RemoveUser", while ClickBackMenu asks for the deposit instead.
 */
#include "match/game_over.h"

#include "core/checked_index.h"
#include "core/ludo_values.h"
#include "core/outgoing_record.h"

namespace vd {
namespace {

constexpr int kButtonSound = 0;

void EmitWithEmail(net::Socket& socket, std::string_view event) {
    TestObject record;
    record.email = LudoValues::instance().email;
    Emit(socket, event, record);
}

// Why a player went out before the end, as the result row says it; a server that gives no
// reason, or one this client does not know, shows none.
std::string_view OutReasonText(std::string_view out) {
    if (out == "skips") return "Out for missed turns";
    if (out == "left") return "Left the match";
    return {};
}

}  // namespace

// Stores the raw text only after ReadArgs has accepted it, which is why the result screen can
// parse it again without testing the outcome. The client answers with "Played" for its own seat's
// result alone, not for the other players' results.
void GameOver::OnGameOverDetailConnected(const net::JsonArgs& data) {
    auto args = ReadArgs("GameOverDetail", data);
    if (!args) return;
    winArr.emplace_back(data.Text());
    if (args->Int("seat") == ctx_.state.you) EmitWithEmail(ctx_.socket, "Played");
}

void GameOver::OnPlayedConnected(const net::JsonArgs& data) {
    auto args = ReadArgs("Played", data);
    if (!args) return;
    // The server's value replaces the stored one; nothing is counted up here, so a repeated event
    // does no harm to the number.
    LudoValues::instance().played = args->Int("playedValue");
}

void GameOver::OnPlayerEndConnected(const net::JsonArgs& data) {
    auto args = ReadArgs("PlayerEnd", data);
    if (!args) return;
    const int seat = args->Int("currPlay");
    GameObject* const* highlight = At(ctx_.scene.boardAnimObj, seat);
    if (!highlight) return IndexOutOfRange("PlayerEnd", "currPlay", seat);
    (*highlight)->SetActive(false);
}

void GameOver::OnGameOverConnected(const net::JsonArgs& data) {
    if (!ReadArgs("GameOver", data)) return;
    LudoScene& s = ctx_.scene;
    s.GameOverPanel->SetActive(true);
    const int count = ctx_.state.player_count;
    // Panels are switched on by the player count, whereas the rows below are filled by the number
    // of results received. With four players and three results, the fourth panel shows without
    // being filled here.
    if (count == 2 || count == 4)
        for (int row = 0; row < count; ++row) s.winPlayerPanel[row]->SetActive(true);

    // The server sends the results in rank order; the first is the winner.
    for (int row = 0; row < static_cast<int>(winArr.size()); ++row) {
        // This one check also covers the picture and text arrays indexed with the same row below,
        // so they must be at least as long as winPlayerPanel. A surplus result ends the handler
        // with the earlier rows already drawn.
        if (!At(s.winPlayerPanel, row)) return IndexOutOfRange("GameOver", "result row", row);
        auto entry = net::JsonArgs::Parse(winArr[row]);  // checked when it arrived
        const std::optional<SpriteRef> picture = PlayerPicture(ctx_, *entry, s.avatarImg[0]->sprite);
        if (!picture) return IndexOutOfRange("GameOver", "botAvatarValue", entry->Int("botAvatarValue"));
        s.winAvatarObj[row]->sprite = *picture;
        if (row == 0) s.winnerPlayerImg->sprite = *picture;
        s.winPlayerTxt[row]->text = entry->String("name");
        s.winScoreTxt[row]->text = entry->String("score");
        s.winOutTxt[row]->text = OutReasonText(entry->String("out"));
    }
}

void GameOver::ClickBackInGame() {
    ctx_.scene.backPanel->SetActive(true);
    ctx_.actions.soundPlay(kButtonSound);
}

void GameOver::ClickInGameClose() {
    ctx_.scene.backPanel->SetActive(false);
    ctx_.actions.soundPlay(kButtonSound);
}

void GameOver::ShowMenus() {
    LudoScene& s = ctx_.scene;
    s.MenuScreenObj->SetActive(true);
    s.searchPanel->SetActive(true);
    s.GameModeObj->SetActive(true);
}

void GameOver::ClickInGameLeaveRoom() {
    Emit(ctx_.socket, "RemoveUser", TestObject{});
    // Reset does not write this flag itself, so setting it before the call is not undone by the
    // assignments there.
    ctx_.state.backLoadingChe = true;
    ctx_.scene.backPanel->SetActive(false);
    ctx_.actions.soundPlay(kButtonSound);
    ctx_.scene.GameOverPanel->SetActive(false);
    ShowMenus();
    Reset();
}

void GameOver::ClickLeaveRoom() {
    Emit(ctx_.socket, "RemoveUser", TestObject{});
    ctx_.actions.soundPlay(kButtonSound);
    ctx_.SetLoading(true);
    ctx_.state.backLoadingChe = true;
    ctx_.scene.GameOverPanel->SetActive(false);
    ShowMenus();
    Reset();  // last, so the waiting image is hidden again
}

void GameOver::ClickBackMenu() {
    ctx_.scene.timedOutPanel->SetActive(false);
    ctx_.scene.GameOverPanel->SetActive(false);
    ShowMenus();
    Reset();
    // Sent after Reset, which leaves the email in LudoValues alone, so the record still carries
    // it.
    EmitWithEmail(ctx_.socket, "GetDeposit");
}

void GameOver::Reset() {
    LudoScene& s = ctx_.scene;
    seating_.playerSortClear();
    turns_.ClearSelectable();
    for (int k = 0; k < kSeats; ++k) {
        s.heroRotateCircle[k]->SetActive(false);
        s.avatarPlayer[k].SetActive(false);
        s.scoreTxt[k]->text.clear();
        s.playerObjects[k]->SetActive(false);
        s.winPlayerPanel[k]->SetActive(false);
    }
    for (int k = 0; k < kSeats; ++k) {
        // Only the first seat's highlight starts lit. This also brings it back if "PlayerEnd" had
        // switched it off during the match.
        s.boardAnimObj[k]->SetActive(k == 0);
        s.diceBtn[k]->SetActive(false);
    }
    for (Ref<Image>& slot : s.searchPlaersImg) slot->sprite = s.emptySearchObj->sprite;
    s.winPlayerTxt[0]->text.clear();
    s.winPlayerTxt[1]->text.clear();
    ctx_.SetLoading(false);
    // Rows are numbered from the front of this list. Were four old results kept, the next match's
    // winner would be row 4 instead of row 0, and the old winner would be shown again.
    winArr.clear();
    s.topPanel->SetActive(true);
    // The stored progress and the drawn bar are separate values, so both go back to zero together.
    ctx_.state.bar_value = 0;
    s._bar->fillAmount = 0;
    ctx_.state.playfriends = false;
    s.playNotificationPanel->SetActive(false);
    s.roomWaitTxt.SetActive(false);
}

}  // namespace vd
