#pragma once
// Private rooms of two or four seats for friends. The creator's client draws the room's
// five-digit number and announces the room; friends type the number to join. The server owns
// the rooms: it refuses a number it does not know, a full room and a number already taken,
// and it judges the typed entry amount and room number, which go out as typed. It answers a
// join, and may answer a create, with "RoomNotAvailable".

#include <string_view>

#include "core/ludo_context.h"

namespace vd {

class PrivateRooms {
public:
    // The room numbers a create draws from: 10000 up to 49999.
    static constexpr int kFirstRoom = 10000;
    static constexpr int kRoomsEnd = 50000;

    explicit PrivateRooms(LudoContext& ctx) : ctx_(ctx) {}

    void ClickPlayWithFriends();
    void ClickPlayWithFriendBack();
    void FriendsJoinBtn();
    void FriendsCreateBtn();
    void FriendsSelectPlayer2();
    void FriendsSelectPlayer4();
    void ClickCreateTable();
    void ClickJoinRoom();
    void friendsCopyRoomID();
    void playNotificationBack();
    void ClickLobbyPrivateTables();

    void OnRoomNotAvailableConnected(const net::JsonArgs& data);

private:
    void ShowTab(bool join);
    void SelectSeats(int seats);
    void CloseMenusForTheTable();
    // The emptied board a room's players wait at, with the room's number on it.
    void ShowWaitingBoard(std::string_view room);

    LudoContext& ctx_;
};

}  // namespace vd
