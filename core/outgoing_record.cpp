/*
 * Turns a record into one flat JSON object and hands it to a socket. A table built at compile time
 * pairs each text member with its ready-quoted key, and AppendJson walks that table twice, once to
 * size the buffer and once to write. Emit writes into a buffer kept per thread, while ToJson
 * starts from a fresh string.
 */
#include "core/outgoing_record.h"

#include <array>
#include <charconv>

#include "net/json.h"
#include "net/socket.h"

namespace vd {
namespace {

// The text fields in wire order. Each row carries its key already quoted with the separator
// in front, and the whole pair for the common case of a field left empty.
struct Field {
    std::string_view prefix;  // ,"key":
    std::string_view empty;   // ,"key":""
    std::string TestObject::*member;
};

// The member's name is also its key on the wire, so renaming a member of TestObject changes what
// is sent. The order of the rows is the order of the keys.
#define VD_FIELD(key) Field{",\"" #key "\":", ",\"" #key "\":\"\"", &TestObject::key}
constexpr std::array kFields{
    VD_FIELD(test2),          VD_FIELD(name),          VD_FIELD(points),        VD_FIELD(room),
    VD_FIELD(player_count),   VD_FIELD(arrowValue),    VD_FIELD(win),           VD_FIELD(entryPoint),
    VD_FIELD(winPoint),       VD_FIELD(email),         VD_FIELD(password),      VD_FIELD(mobile),
    VD_FIELD(refer),          VD_FIELD(username),      VD_FIELD(bankname),      VD_FIELD(accountnumber),
    VD_FIELD(ifsc),           VD_FIELD(withdrawAmt),   VD_FIELD(cash),          VD_FIELD(commission),
    VD_FIELD(referby_friends), VD_FIELD(BootAmt),      VD_FIELD(MaxBlind),      VD_FIELD(tableType),
    VD_FIELD(ptprice),        VD_FIELD(room_id),       VD_FIELD(select_dice),   VD_FIELD(prize1),
    VD_FIELD(prize2),         VD_FIELD(prize3),        VD_FIELD(entry),         VD_FIELD(_id),
    VD_FIELD(profile_edit),   VD_FIELD(profile_edit_str), VD_FIELD(play_friends), VD_FIELD(join),
    VD_FIELD(seconds),        VD_FIELD(table_id),      VD_FIELD(tournamentID),  VD_FIELD(avatarStr),
    VD_FIELD(wTypeStr),       VD_FIELD(upi),           VD_FIELD(paytm),         VD_FIELD(deviceID),
    VD_FIELD(otp),            VD_FIELD(played),        VD_FIELD(status),        VD_FIELD(no),
    VD_FIELD(entryFee),       VD_FIELD(credit),
};
#undef VD_FIELD
// This counts rows, not members: a new member of TestObject is sent only once it has a row above,
// and then the count here goes up too.
static_assert(kFields.size() == 50, "the record has `test` and 50 text fields");

// Room for the keys and separators of an empty record; texts come on top.
constexpr std::size_t kEmptySize = [] {
    // sizeof counts the closing zero byte, hence the minus one. The 0 in the text leaves room for
    // a one-digit `test`.
    std::size_t n = sizeof("{\"test\":0}") - 1;
    for (const Field& f : kFields) n += f.empty.size();
    return n;
}();

}  // namespace

void TestObject::AppendJson(std::string& out) const {
    std::size_t extra = 0;
    for (const Field& f : kFields) extra += (this->*f.member).size();
    // The eighth is slack for texts that grow when escaped, the 16 for a longer `test`. With 80
    // bytes of text this asks for kEmptySize + 80 + 10 + 16; a guess that falls short costs a
    // reallocation, not a wrong result.
    out.reserve(out.size() + kEmptySize + extra + extra / 8 + 16);

    out += "{\"test\":";
    // The longest int, -2147483648, takes 11 characters, so to_chars cannot run out of room and
    // its error code needs no check.
    char digits[16];
    out.append(digits, std::to_chars(digits, digits + sizeof digits, test).ptr);
    for (const Field& f : kFields) {
        const std::string& value = this->*f.member;
        if (value.empty()) {
            out += f.empty;
        } else {
            out += f.prefix;
            net::AppendJsonString(out, value);
        }
    }
    out += '}';
}

std::string TestObject::ToJson() const {
    std::string out;
    AppendJson(out);
    return out;
}

void Emit(net::Socket& socket, std::string_view event, const TestObject& record) {
    thread_local std::string buffer;
    buffer.clear();
    record.AppendJson(buffer);
    socket.Emit(event, buffer);
}

}  // namespace vd
