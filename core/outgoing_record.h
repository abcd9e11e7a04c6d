#pragma once
// The outgoing record: every event the client sends with data carries one of these, written as
// a flat JSON object with all 51 keys in a fixed order and no white space. A fresh record is
// made for each emit; the emitter sets the fields it needs and the rest go out as "" (or 0).
// Numbers travel as decimal text (core/format.h), so every field but `test` is a text.

#include <string>
#include <string_view>

namespace vd {
namespace net { class Socket; }

struct TestObject {
    int test = 0;
    std::string test2;
    std::string name;
    std::string points;
    std::string room;
    std::string player_count;
    std::string arrowValue;
    std::string win;
    std::string entryPoint;
    std::string winPoint;
    std::string email;
    std::string password;
    std::string mobile;
    std::string refer;
    std::string username;
    std::string bankname;
    std::string accountnumber;
    std::string ifsc;
    std::string withdrawAmt;
    std::string cash;
    std::string commission;
    std::string referby_friends;
    std::string BootAmt;
    std::string MaxBlind;
    std::string tableType;
    std::string ptprice;
    std::string room_id;
    std::string select_dice;
    std::string prize1;
    std::string prize2;
    std::string prize3;
    std::string entry;
    std::string _id;
    std::string profile_edit;
    std::string profile_edit_str;
    std::string play_friends;
    std::string join;
    std::string seconds;
    std::string table_id;
    std::string tournamentID;
    std::string avatarStr;
    std::string wTypeStr;
    std::string upi;
    std::string paytm;
    std::string deviceID;
    std::string otp;
    std::string played;
    std::string status;
    std::string no;
    std::string entryFee;
    std::string credit;

    // Appends the JSON object to `out`.
    void AppendJson(std::string& out) const;
    std::string ToJson() const;
};

// Writes `record` and emits it as the argument of `event`. The text buffer is reused between
// emits, so only the packet itself is new memory.
void Emit(net::Socket& socket, std::string_view event, const TestObject& record);

}  // namespace vd
