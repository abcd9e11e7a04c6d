/*
 * Checks two nested layers of message framing: an outer frame, whose first character is the type
 * and whose rest is data, and the inner packet with its own type digit, optional id and JSON
 * payload. The tables pair literal packets with the fields they must give, so a new wire form is a
 * new row. The tables of inner packets run through two parsers, one that hands out the argument as
 * text and one that builds a tree, and both must agree. The writers are held to exact bytes, and
 * one event with an awkward name is parsed back.
 */
#include "net/codec.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace vd::net::codec {
namespace {

TEST(EioFrame, SplitsTypeAndData) {
    struct Case {
        std::string_view frame;
        // An empty type means the frame has to be refused; its data is then not compared.
        std::optional<EioType> type;
        std::string_view data;
    };
    const Case cases[] = {
        {"0{\"sid\":\"x\"}", EioType::Open, "{\"sid\":\"x\"}"},
        {"1", EioType::Close, ""},
        {"2", EioType::Ping, ""},
        {"3probe", EioType::Pong, "probe"},
        {"42[\"a\"]", EioType::Message, "2[\"a\"]"},
        {"6", EioType::Noop, ""},
        {"", std::nullopt, ""},
        {"7", std::nullopt, ""},
        {"b4AAAA", std::nullopt, ""},  // base64 binary is a polling-only form
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.frame));
        const auto packet = ParseEio(c.frame);
        // This has to be an ASSERT because both optionals are dereferenced below, so a mismatch
        // must end the test first.
        ASSERT_EQ(packet.has_value(), c.type.has_value());
        if (!packet) continue;
        EXPECT_EQ(packet->type, *c.type);
        // Just one character is taken off: 42["a"] is a Message whose data 2["a"] still starts
        // with the inner packet's type.
        EXPECT_EQ(packet->data, c.data);
    }
}

TEST(EioOpen, ReadsWhatTheServerSendsAndRoundTrips) {
    const auto open = ParseOpen(R"({"sid":"abc-123","upgrades":[],"pingInterval":25000,"pingTimeout":60000})");
    ASSERT_TRUE(open);
    EXPECT_EQ(open->sid, "abc-123");
    EXPECT_EQ(open->pingInterval, 25000);
    EXPECT_EQ(open->pingTimeout, 60000);

    const OpenInfo written{"s\"id", 100, 200};
    const std::string frame = EncodeOpen(written);
    ASSERT_EQ(frame.front(), '0');
    // EncodeOpen writes a whole frame while ParseOpen takes the JSON alone, so the type digit is
    // cut off. The quote in the sid makes this a test of escaping too: written raw, it would end
    // the string early.
    const auto back = ParseOpen(std::string_view(frame).substr(1));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->sid, written.sid);
    EXPECT_EQ(back->pingInterval, 100);
    EXPECT_EQ(back->pingTimeout, 200);

    // The rows cover text that is not JSON, a top level that is not an object, a sid that is
    // missing, empty or no string, and intervals that are negative, textual or too large for a
    // 32-bit int.
    for (std::string_view bad : {"", "{", "[]", "{}", R"({"sid":""})", R"({"sid":5})",
                                 R"({"sid":"a","pingInterval":-1})", R"({"sid":"a","pingTimeout":"x"})",
                                 R"({"sid":"a","pingInterval":99999999999})"}) {
        EXPECT_FALSE(ParseOpen(bad)) << bad;
    }
}

TEST(SioPacket, ParsesWhatTheServerSends) {
    struct Case {
        std::string_view packet;
        SioType type;
        // -1 means that the packet carried no id, which leaves 0 free as a real one, as in 30[].
        int id;
        std::string_view name;
        // For an event this is the first argument after the name, empty if there is none. For an
        // ack it is the whole array, with [] standing in for a missing payload.
        std::string_view data;
    };
    // Digits between the type and the payload form the id: 212["ask",{}] is type 2 with id 12, and
    // 22147483647 is type 2 with the largest int. Further arguments are dropped, like the 7 in the
    // spaced row.
    const Case cases[] = {
        {"0", SioType::Connect, -1, "", ""},
        {"1", SioType::Disconnect, -1, "", ""},
        {R"(2["a",{"x":1}])", SioType::Event, -1, "a", R"({"x":1})"},
        {R"(2["a"])", SioType::Event, -1, "a", ""},
        // The argument is handed out as it came, inner spacing and nesting untouched.
        {R"(2[ "a" , { "x" : [1, {"y": "]"}] } , 7 ])", SioType::Event, -1, "a", R"({ "x" : [1, {"y": "]"}] })"},
        {R"(2["a","text with \"quotes\" and , ] }"])", SioType::Event, -1, "a", R"("text with \"quotes\" and , ] }")"},
        {R"(2["a\"b\u0041",null])", SioType::Event, -1, "a\"bA", "null"},
        {R"(212["ask",{}])", SioType::Event, 12, "ask", "{}"},
        {R"(2/,["a",1])", SioType::Event, -1, "a", "1"},
        {R"(37["ok",{"n":2}])", SioType::Ack, 7, "", R"(["ok",{"n":2}])"},
        {"30[]", SioType::Ack, 0, "", "[]"},
        {"32", SioType::Ack, 2, "", "[]"},
        {R"(4"Not authorized")", SioType::Error, -1, "", R"("Not authorized")"},
        {"22147483647[\"a\"]", SioType::Event, 2147483647, "a", ""},
        // A string cut inside an emoji: the lone half becomes U+FFFD, in the argument, in the
        // name and in an acknowledgement alike.
        {R"(2["Settings",{"n":"a\ud83d"}])", SioType::Event, -1, "Settings", R"({"n":"a\uFFFD"})"},
        {R"(2["Cut\ud83d",1])", SioType::Event, -1, "Cut\xEF\xBF\xBD", "1"},
        {R"(34["\ude00"])", SioType::Ack, 4, "", R"(["\uFFFD"])"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.packet));
        std::string why;
        const auto packet = ParseSio(c.packet, &why);
        ASSERT_TRUE(packet) << why;
        EXPECT_EQ(packet->type, c.type);
        // The namespace reads the same whether it is left out or written as "/,".
        EXPECT_EQ(packet->nsp, "/");
        EXPECT_EQ(packet->id, c.id);
        EXPECT_EQ(packet->name, c.name);
        EXPECT_EQ(packet->data, c.data);

        // The client's parse takes the same packets and hands on the same argument as a tree.
        const auto tree = ParseSioTree(c.packet, &why);
        ASSERT_TRUE(tree) << why;
        EXPECT_EQ(tree->type, c.type);
        EXPECT_EQ(tree->id, c.id);
        EXPECT_EQ(tree->name, c.name);
        const auto expected = JsonArgs::ParseValue(c.data);
        // Both sides are compared as compact text, so the spacing that ParseSio keeps in its data
        // does not count as a difference here.
        EXPECT_EQ(tree->args.Text(), expected ? expected->Text() : "");
    }
}

TEST(SioPacket, RefusesWhatItCannotHandOut) {
    const std::string_view cases[] = {
        "",
        "7[\"a\"]",                                    // no such type
        "x",
        R"(451-["a",{"_placeholder":true,"num":0}])",  // binary event
        R"(61-[{"_placeholder":true,"num":0}])",       // binary ack
        R"(2/chat,["a"])",                             // another namespace
        "0/admin",
        "2",                                           // event without payload
        "2[]",                                         // no name
        "2[1,2]",                                      // name not a string
        R"(2[{"a":1}])",
        R"(2{"a":1})",                                 // payload not an array
        R"(2"a")",
        R"(2["a",{"x":1})",                            // truncated
        R"(2["a",{"x":1}]])",                          // trailing bytes
        R"(2["a",{"x":}])",
        "2[\"a\xff\"]",                                // invalid UTF-8 in the name
        "22147483648[\"a\"]",                          // ack id beyond the int range
        "2999999999999999999999[\"a\"]",
        "3[\"x\"]",                                    // ack without id
        "3",
        "37{\"x\":1}",                                 // ack payload not an array
        "4{bad",                                       // error payload not JSON
    };
    for (std::string_view packet : cases) {
        std::string why;
        EXPECT_FALSE(ParseSio(packet, &why)) << packet;
        EXPECT_FALSE(why.empty()) << packet;
        // Without this, the reason left by ParseSio would satisfy the check on ParseSioTree.
        why.clear();
        EXPECT_FALSE(ParseSioTree(packet, &why)) << packet;
        EXPECT_FALSE(why.empty()) << packet;
    }
    EXPECT_FALSE(ParseSio("garbage"));  // the reason is optional
}

TEST(SioPacket, RefusesNestingDeeperThanTheParserAllows) {
    std::string deep = R"(2["a",)";
    // Both parsers must return a refusal. One that recursed for each bracket without a bound could
    // run out of stack before it found that the array is never closed.
    deep.append(100000, '[');
    EXPECT_FALSE(ParseSio(deep));
    EXPECT_FALSE(ParseSioTree(deep));
}

TEST(SioPacket, WritesEventsAndAcksThatParseBack) {
    std::string out;
    // With an empty argument the comma goes as well, so the array holds the name alone.
    AppendEvent(out, "CLICK", "");
    EXPECT_EQ(out, R"(2["CLICK"])");

    out.clear();
    AppendEvent(out, "SelectDice", R"({"select_dice":"2"})");
    EXPECT_EQ(out, R"(2["SelectDice",{"select_dice":"2"}])");

    out.clear();
    // The last parameter is the id, written right after the type digit: 2 and 5 give 25.
    AppendEvent(out, "test-event3", "{}", 5);
    EXPECT_EQ(out, R"(25["test-event3",{}])");

    out.clear();
    // The name is plain text and has to be escaped on writing, whereas the argument is already
    // JSON and goes in as given.
    AppendEvent(out, "odd \"name\"", "1");
    const auto back = ParseSio(out);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->name, "odd \"name\"");
    EXPECT_EQ(back->data, "1");

    out.clear();
    AppendAck(out, 9, R"(["done"])");
    EXPECT_EQ(out, R"(39["done"])");
    out.clear();
    // An empty payload is written as [], because an ack's payload has to be an array when it is
    // there.
    AppendAck(out, 3, "");
    EXPECT_EQ(out, "33[]");
}

}  // namespace
}  // namespace vd::net::codec
