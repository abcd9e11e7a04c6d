#include "lobby/private_rooms.h"

#include <string>

#include "core/ludo_values.h"
#include "core/outgoing_record.h"

namespace vd {

void PrivateRooms::ClickPlayWithFriends() {
    LudoScene& s = ctx_.scene;
    s.GameModeObj->SetActive(false);
    s.GameOverPanel->SetActive(false);
    s.privateTablePanel->SetActive(true);
}

void PrivateRooms::ClickPlayWithFriendBack() {
    ctx_.scene.privateTablePanel->SetActive(false);
    ctx_.scene.GameModeObj->SetActive(true);
}

void PrivateRooms::FriendsJoinBtn() { ShowTab(true); }

void PrivateRooms::FriendsCreateBtn() {
    ShowTab(false);
    // A new room has two seats until a seat button says otherwise; the buttons keep their looks.
    ctx_.state.player_count = 2;
}

void PrivateRooms::ShowTab(bool join) {
    LudoScene& s = ctx_.scene;
    s.friendsJoinBtn->sprite = join ? s.friendsBtnSprite2 : s.friendsBtnSprite1;
    s.friendsCreateBtn->sprite = join ? s.friendsBtnSprite1 : s.friendsBtnSprite2;
    s.friendsJoinPanel->SetActive(join);
    s.friendsCreatePanel->SetActive(!join);
}

void PrivateRooms::FriendsSelectPlayer2() { SelectSeats(2); }
void PrivateRooms::FriendsSelectPlayer4() { SelectSeats(4); }

void PrivateRooms::SelectSeats(int seats) {
    LudoScene& s = ctx_.scene;
    s.friends2Btn->sprite = seats == 2 ? s.friend2Sprite : s.friend4Sprite;
    s.friends4Btn->sprite = seats == 4 ? s.friend2Sprite : s.friend4Sprite;
    ctx_.state.player_count = seats;
}

void PrivateRooms::CloseMenusForTheTable() {
    LudoScene& s = ctx_.scene;
    for (GameObject* panel : {s.privateTablePanel, s.LobbyPanel, s.MenuScreenObj, s.searchPanel, s.topPanel})
        panel->SetActive(false);
}

void PrivateRooms::ShowWaitingBoard(std::string_view room) {
    ctx_.actions.ShowEmptyBoard();
    Text& number = *ctx_.scene.roomWaitTxt;
    number.text = "Room ";
    number.text += room;
    ctx_.scene.roomWaitTxt.SetActive(true);
}

void PrivateRooms::ClickCreateTable() {
    CloseMenusForTheTable();
    LudoState& state = ctx_.state;
    // One draw per press: a number already taken is the server's to refuse.
    state.room = ctx_.services().random.Range(kFirstRoom, kRoomsEnd);
    TestObject record;
    record.player_count = std::to_string(state.player_count);
    record.room = std::to_string(state.room);
    record.entry = ctx_.scene.friendsEntryAmountField->text;
    record.prize1 = "0";
    record.prize2 = "0";
    record.prize3 = "0";
    record.play_friends = "yes";
    Emit(ctx_.socket, "Room", record);
    state.playfriends = true;  // the seating shows the room's number to the creator
    state.playFriendsRoom = state.room;
    ShowWaitingBoard(record.room);
}

void PrivateRooms::ClickJoinRoom() {
    // The panels stay until the server answers with "RoomNotAvailable".
    TestObject record;
    record.player_count = std::to_string(ctx_.state.player_count);
    record.room = ctx_.scene.friendsRoomIdField->text;
    record.play_friends = "yes";
    record.join = "yes";
    Emit(ctx_.socket, "Room", record);
}

void PrivateRooms::OnRoomNotAvailableConnected(const net::JsonArgs& data) {
    auto args = ReadArgs("RoomNotAvailable", data);
    if (!args) return;
    const std::string status = args->String("status");
    LudoScene& s = ctx_.scene;
    if (status == "yes") {
        CloseMenusForTheTable();  // the seating events follow
        ShowWaitingBoard(ctx_.state.playfriends ? std::to_string(ctx_.state.playFriendsRoom)
                                                : ctx_.scene.friendsRoomIdField->text);
        // The server seats a room's players once it is full: its creator needs the number to
        // share before that.
        if (ctx_.state.playfriends) {
            s.playFriendsIdTxt->text = std::to_string(ctx_.state.playFriendsRoom);
            s.playNotificationPanel->SetActive(true);
        }
        return;
    }
    if (status != "no") return;
    s.roomNotAvailableTxt->text = "Room not Available";
    s.roomWaitTxt.SetActive(false);
    // A refused create would otherwise leave its player before an empty board, the menus
    // closed by the create: the form comes back with the message.
    if (ctx_.state.playfriends) {
        ctx_.state.playfriends = false;
        for (GameObject* panel : {s.MenuScreenObj, s.topPanel, s.privateTablePanel}) panel->SetActive(true);
    }
}

void PrivateRooms::friendsCopyRoomID() { ctx_.actions.CopyToClipboard(std::to_string(ctx_.state.playFriendsRoom)); }

void PrivateRooms::playNotificationBack() { ctx_.scene.playNotificationPanel->SetActive(false); }

void PrivateRooms::ClickLobbyPrivateTables() {
    TestObject record;
    record.email = LudoValues::instance().email;
    Emit(ctx_.socket, "GetPrivate", record);
    // No answer of its own hides this: the lobby's next closing message does.
    ctx_.SetLoading(true);
}

}  // namespace vd
