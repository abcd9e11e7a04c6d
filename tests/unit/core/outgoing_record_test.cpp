// The outgoing record on the wire: every key, in order, escaped, and through the link.

#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <string>

#include "core/outgoing_record.h"
#include "net/json.h"
#include "net/socket.h"
#include "platform/test/fake_transport.h"

namespace vd {
namespace {

// Written out by hand, independently of the record's own table.
constexpr std::string_view kEmptyRecord =
    R"({"test":0,"test2":"","name":"","points":"","room":"","player_count":"","arrowValue":"",)"
    R"("win":"","entryPoint":"","winPoint":"","email":"","password":"","mobile":"","refer":"",)"
    R"("username":"","bankname":"","accountnumber":"","ifsc":"","withdrawAmt":"","cash":"",)"
    R"("commission":"","referby_friends":"","BootAmt":"","MaxBlind":"","tableType":"","ptprice":"",)"
    R"("room_id":"","select_dice":"","prize1":"","prize2":"","prize3":"","entry":"","_id":"",)"
    R"("profile_edit":"","profile_edit_str":"","play_friends":"","join":"","seconds":"",)"
    R"("table_id":"","tournamentID":"","avatarStr":"","wTypeStr":"","upi":"","paytm":"",)"
    R"("deviceID":"","otp":"","played":"","status":"","no":"","entryFee":"","credit":""})";

// Comparing the whole text means a missing, added, renamed or moved key fails here, and so does a
// single space.
TEST(TestObject, EmptyRecordCarriesAll51KeysInOrderWithoutWhiteSpace) {
    EXPECT_EQ(TestObject{}.ToJson(), kEmptyRecord);
}

// Checking the start is enough because test is the first key. INT_MIN is the edge case: it has no
// positive counterpart in an int, so it cannot be written by negating it first.
TEST(TestObject, IntegerFieldIsAJsonNumber) {
    const struct {
        int value;
        std::string_view start;
    } cases[] = {{123, R"({"test":123,"test2":"")"}, {-7, R"({"test":-7,)"}, {INT_MIN, R"({"test":-2147483648,)"}};
    for (const auto& c : cases) {
        TestObject record;
        record.test = c.value;
        EXPECT_TRUE(record.ToJson().starts_with(c.start)) << record.ToJson();
    }
}

TEST(TestObject, TextsAreEscapedAndReadBackUnchanged) {
    const struct {
        std::string text;
        std::string_view written;
    } cases[] = {
        {R"(say "hi")", R"("say \"hi\"")"},
        {R"(C:\dir\)", R"("C:\\dir\\")"},
        {"line\nnext\ttab\r", R"("line\nnext\ttab\r")"},
        {std::string("nul\0bell\x07", 9), R"("nul\u0000bell\u0007")"},
        {"\x1f", R"("\u001f")"},
        {"₹ 250 नमस्ते 😀", "\"₹ 250 नमस्ते 😀\""},
        {"</script>", R"("</script>")"},
    };
    for (const auto& c : cases) {
        TestObject record;
        record.name = c.text;
        const std::string json = record.ToJson();
        // The key in front and the comma behind pin the complete value, so extra characters at
        // either end are noticed. The comma is there because name is not the last key.
        EXPECT_NE(json.find(std::string(R"("name":)") + std::string(c.written) + ","), std::string::npos) << json;
        // Reading the text back shows that the escapes also decode to the original, including the
        // zero byte.
        const auto args = net::JsonArgs::Parse(json);
        ASSERT_TRUE(args) << json;
        EXPECT_EQ(args->String("name"), c.text);
    }
}

TEST(TestObject, EveryFieldIsWrittenUnderItsOwnKey) {
    // Each field holds its own key (and a character that needs escaping), so a field written
    // under a neighbour's key, or twice, shows up when the object is read back.
    struct Row {
        std::string_view key;
        // A pointer to member lets the loops below fill and check the fields from one table.
        std::string TestObject::*member;
    };
// Key and member come from the same token, so a row cannot pair the wrong two: ROW(win) gives
// {"win", &TestObject::win}. The rows must stand in the order of the written keys, as the position
// check relies on it.
#define ROW(k) Row{#k, &TestObject::k}
    const Row rows[] = {
        ROW(test2), ROW(name), ROW(points), ROW(room), ROW(player_count), ROW(arrowValue), ROW(win),
        ROW(entryPoint), ROW(winPoint), ROW(email), ROW(password), ROW(mobile), ROW(refer), ROW(username),
        ROW(bankname), ROW(accountnumber), ROW(ifsc), ROW(withdrawAmt), ROW(cash), ROW(commission),
        ROW(referby_friends), ROW(BootAmt), ROW(MaxBlind), ROW(tableType), ROW(ptprice), ROW(room_id),
        ROW(select_dice), ROW(prize1), ROW(prize2), ROW(prize3), ROW(entry), ROW(_id), ROW(profile_edit),
        ROW(profile_edit_str), ROW(play_friends), ROW(join), ROW(seconds), ROW(table_id), ROW(tournamentID),
        ROW(avatarStr), ROW(wTypeStr), ROW(upi), ROW(paytm), ROW(deviceID), ROW(otp), ROW(played),
        ROW(status), ROW(no), ROW(entryFee), ROW(credit),
    };
#undef ROW
    TestObject record;
    record.test = 51;
    // The field win, for example, holds win and a quote, which is written as "win\"".
    for (const Row& row : rows) record.*row.member = std::string(row.key) + "\"";
    const std::string json = record.ToJson();

    const auto args = net::JsonArgs::Parse(json);
    ASSERT_TRUE(args) << json;
    EXPECT_EQ(args->Int("test"), 51);
    // Zero works as the start because the first row's key comes after {"test":51, and is therefore
    // found at position 11.
    std::size_t previous = 0;
    for (const Row& row : rows) {
        EXPECT_EQ(args->String(row.key), std::string(row.key) + "\"") << row.key;
        // The quotes and the colon keep keys apart that share a beginning: "room": does not match
        // inside "room_id":. The values do not match either, since a backslash follows the key's
        // text there.
        const std::string quotedKey = "\"" + std::string(row.key) + "\":";
        const std::size_t at = json.find(quotedKey);
        EXPECT_NE(at, std::string::npos) << row.key;
        EXPECT_GT(at, previous) << row.key << " is out of order";
        // The search resumes one character past the first hit, so it can find only a second copy.
        EXPECT_EQ(json.find(quotedKey, at + 1), std::string::npos) << row.key << " is written twice";
        previous = at;
    }
}

TEST(TestObject, EmitSendsTheRecordAsTheEventsArgument) {
    auto wire = std::make_shared<test::FakeWire>();
    net::Socket socket(std::make_unique<test::FakeTransport>(wire), 20);
    // Connect, Up and Dispatch come first so that both records are emitted on an open link.
    socket.Connect();
    wire->Up();
    socket.Dispatch(0);

    TestObject first;
    // At 313 characters the address makes the first message much longer than the second, so
    // leftovers from a reused buffer would show in the exact comparison of the second one.
    first.email = std::string(300, 'x') + "@vandoro.test";
    Emit(socket, "GetDeposit", first);
    Emit(socket, "RemoveUser", TestObject{});  // shorter than the buffer's last content

    ASSERT_EQ(wire->sent.size(), 2u);
    // The 2 marks an event, followed by an array of the event's name and the record as an object,
    // not as a quoted string. No id follows the 2, as no acknowledgement is asked for.
    EXPECT_EQ(wire->sent[0], "2[\"GetDeposit\"," + first.ToJson() + "]");
    EXPECT_EQ(wire->sent[1], "2[\"RemoveUser\"," + std::string(kEmptyRecord) + "]");
}

}  // namespace
}  // namespace vd
