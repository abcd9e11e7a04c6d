/*
 * Exercises the reading and writing of JSON arguments: typed lookups by key, refusal of invalid
 * text, mending of cut surrogate pairs, compact output and string escaping. The tests of typed
 * reads share one parsed object, kArgs, so a new kind of value needs a key there and a row in each
 * table it matters to. Reading is strict about syntax but lenient about types: malformed text
 * gives no object at all, while a value that cannot be read as a number gives 0. The string writer
 * works the other way round, accepting broken bytes and still having to produce valid JSON.
 */
#include "net/json.h"

#include <gtest/gtest.h>

#include <boost/json/parse.hpp>

#include <cfloat>
#include <climits>
#include <string>

namespace vd::net {
namespace {

// One argument object holding every shape a server value comes in.
constexpr std::string_view kArgs = R"({
    "int": 42, "neg": -7, "zero": 0,
    "frac": 2.9, "negFrac": -2.9, "exp": 1.5e2,
    "text12": "12", "textSpaced": " 12 ", "textPlus": "+3", "textNeg": "-12.75",
    "textExp": "2.5E1", "textDot": ".5", "textTrail": "5.",
    "textJunk": "12abc", "textEmpty": "", "textHex": "0x10", "textNaN": "NaN", "textInf": "Infinity",
    "textComma": "1,5", "textDots": "1.2.3", "textSign": "-", "textE": "1e",
    "big": 3000000000, "small": -3000000000, "huge": 18446744073709551615, "int64max": 9223372036854775807,
    "bigDouble": 1e300, "negBigDouble": -1e300,
    "textBig": "99999999999999999999", "textHugeExp": "1e400", "textTinyExp": "1e-400",
    "yes": true, "no": false, "nothing": null,
    "textTrue": "true", "textTrueCaps": "True", "textYes": "yes",
    "nested": {"b": [1, 2.5, "x\"y"], "a": null},
    "list": [3, 4],
    "status": "yes", "room": 123456
})";

const JsonArgs& Args() {
    // Parsed on the first call and then shared. The result is dereferenced directly, so kArgs has
    // to stay a valid JSON object.
    static const JsonArgs args = *JsonArgs::Parse(kArgs);
    return args;
}

// Numbers inside strings are read more loosely than JSON itself allows: surrounding spaces, a
// leading plus, .5 and 5. all count. The whole text still has to be a number, so "12abc" gives 0
// and not 12, and hex, NaN, Infinity and a decimal comma give 0 too.
TEST(JsonArgs, IntegerReads) {
    struct Case {
        std::string_view key;
        int expected;
    };
    // Values outside the int range stop at its ends and do not wrap: 3000000000 gives INT_MAX and
    // -3000000000 gives INT_MIN, and text such as "1e400" is treated alike. A boolean is no number
    // here, so "yes" reads as 0.
    const Case cases[] = {
        {"absent", 0},        {"int", 42},          {"neg", -7},
        {"frac", 2},          {"negFrac", -2},      {"exp", 150},  // toward zero, not down
        {"text12", 12},       {"textSpaced", 12},   {"textPlus", 3},
        {"textNeg", -12},     {"textExp", 25},      {"textDot", 0},  {"textTrail", 5},
        {"textJunk", 0},      {"textEmpty", 0},     {"textHex", 0},  {"textNaN", 0},
        {"textInf", 0},       {"textComma", 0},     {"textDots", 0}, {"textSign", 0}, {"textE", 0},
        {"big", INT_MAX},     {"small", INT_MIN},   {"huge", INT_MAX}, {"int64max", INT_MAX},
        {"bigDouble", INT_MAX}, {"negBigDouble", INT_MIN},
        {"textBig", INT_MAX}, {"textHugeExp", INT_MAX}, {"textTinyExp", 0},
        {"yes", 0},           {"nothing", 0},       {"nested", 0},   {"list", 0},
    };
    for (const Case& c : cases) EXPECT_EQ(Args().Int(c.key), c.expected) << c.key;
}

TEST(JsonArgs, FloatingReads) {
    struct Case {
        std::string_view key;
        double expected;
    };
    // The same rules for text apply as for integers, but fractions are kept and 1e300 comes
    // through unchanged.
    const Case cases[] = {
        {"absent", 0},      {"int", 42},        {"negFrac", -2.9},  {"exp", 150},
        {"text12", 12},     {"textNeg", -12.75}, {"textDot", 0.5},  {"textExp", 25},
        {"textJunk", 0},    {"textNaN", 0},     {"textInf", 0},     {"textTinyExp", 0},
        {"bigDouble", 1e300}, {"yes", 0},       {"nested", 0},
    };
    // EXPECT_DOUBLE_EQ tolerates a few units in the last place and would accept infinity as equal
    // to DBL_MAX, so the limits below are compared with EXPECT_EQ.
    for (const Case& c : cases) EXPECT_DOUBLE_EQ(Args().Double(c.key), c.expected) << c.key;
    // Too large for a double: the largest finite value, never an infinity that poisons sums.
    EXPECT_EQ(Args().Double("textHugeExp"), DBL_MAX);
    EXPECT_EQ(Args().Double("negBigDouble"), -1e300);

    // Beyond a double's range with no exponent part: the digits tell huge from tiny.
    const auto huge = JsonArgs::Parse(R"({"v":"-)" + std::string(400, '9') + R"("})");
    // Four hundred nines are about 1e400, above the roughly 1.8e308 a double can hold; the other
    // text is 1e-401, below the smallest double. A conversion that reports just "out of range"
    // does not tell the two apart, yet one must give the limit and the other 0.
    const auto tiny = JsonArgs::Parse(R"({"v":"0.)" + std::string(400, '0') + R"(1"})");
    ASSERT_TRUE(huge && tiny);
    EXPECT_EQ(huge->Double("v"), -DBL_MAX);
    // Int has to clamp as well: converting so large a double straight to int would be undefined
    // behaviour.
    EXPECT_EQ(huge->Int("v"), INT_MIN);
    EXPECT_EQ(tiny->Double("v"), 0.0);
    EXPECT_EQ(tiny->Int("v"), 0);
    EXPECT_FLOAT_EQ(Args().Float("frac"), 2.9f);
}

TEST(JsonArgs, TextReads) {
    struct Case {
        std::string_view key;
        std::string_view string;
        std::string_view raw;
    };
    // Raw gives the value as JSON, so text keeps its quotes and null differs from an absent key.
    // String decodes text and gives an empty result for both null and absent. Arrays and objects
    // come out of both as compact JSON.
    const Case cases[] = {
        {"absent", "", ""},
        {"status", "yes", R"("yes")"},
        {"text12", "12", R"("12")"},
        {"room", "123456", "123456"},  // a number arrives as its digits, to be echoed back
        {"neg", "-7", "-7"},
        {"frac", "2.9", "2.9"},        // not 2.9E0
        {"exp", "150", "150"},
        {"yes", "true", "true"},
        {"no", "false", "false"},
        {"nothing", "", "null"},
        {"list", "[3,4]", "[3,4]"},
        {"nested", R"({"b":[1,2.5,"x\"y"],"a":null})", R"({"b":[1,2.5,"x\"y"],"a":null})"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Args().String(c.key), c.string) << c.key;
        EXPECT_EQ(Args().Raw(c.key), c.raw) << c.key;
    }
}

TEST(JsonArgs, FlagReadsAndPresence) {
    struct Case {
        std::string_view key;
        bool expected;
    };
    // A number counts as true when it is not zero, and so does a number in text, as "12" shows. Of
    // the words, "true" and "True" count and "yes" does not.
    const Case cases[] = {
        {"absent", false}, {"yes", true},       {"no", false},       {"int", true},   {"zero", false},
        {"text12", true},  {"textTrue", true},  {"textTrueCaps", true}, {"textYes", false},
        {"textEmpty", false}, {"textNaN", false}, {"nothing", false},  {"nested", false},
    };
    for (const Case& c : cases) EXPECT_EQ(Args().Bool(c.key), c.expected) << c.key;

    // Presence is about the key and not its value: null and empty text are there, although Int
    // reads both as it reads a missing key.
    EXPECT_TRUE(Args().Has("nothing"));
    EXPECT_TRUE(Args().Has("textEmpty"));
    EXPECT_FALSE(Args().Has("absent"));
    EXPECT_FALSE(Args().Has("b"));  // keys of nested objects are not the argument's
}

TEST(JsonArgs, OnlyAnObjectIsAnArgument) {
    // Valid JSON is refused as well when its top level is not an object, and so is anything but
    // whitespace after the closing brace.
    for (std::string_view text : {"", "null", "5", R"("text")", "[1,2]", "true", "{", R"({"a":})",
                                  R"({"a":1} x)", "{\"a\":\"\xff\"}"}) {
        EXPECT_FALSE(JsonArgs::Parse(text)) << text;
    }
    EXPECT_TRUE(JsonArgs::Parse("{}"));
    EXPECT_TRUE(JsonArgs::Parse(" {\"a\":1}\n"));
}

TEST(JsonArgs, ArgumentsOutliveTheirTextAndMove) {
    std::optional<JsonArgs> args;
    {
        std::string text = R"({"name":"Asha","chips":"250"})";
        args = JsonArgs::Parse(text);
        // The source is overwritten and then destroyed, so a result that still pointed into it
        // would read x's or freed memory.
        text.assign(text.size(), 'x');
    }
    ASSERT_TRUE(args);
    // Lookups have to work from the new object too, so nothing in them may depend on the address
    // of the old one.
    JsonArgs moved = std::move(*args);
    EXPECT_EQ(moved.String("name"), "Asha");
    EXPECT_EQ(moved.Int("chips"), 250);
}

// A sender that cuts a string inside an emoji writes half of a surrogate pair as an escape;
// the parser refuses that, so it becomes U+FFFD and the rest of the argument survives.
TEST(JsonArgs, LoneSurrogateEscapesReadAsReplacementCharacters) {
    struct Case {
        std::string_view what;
        std::string_view text;     // JSON string literal, as sent
        std::string_view mended;   // the literal as parsed
        std::string_view read;     // its value
    };
    const Case cases[] = {
        {"high half at the end", R"("a\ud83d")", R"("a\uFFFD")", "a\xEF\xBF\xBD"},
        {"low half alone", R"("\uDE00b")", R"("\uFFFDb")", "\xEF\xBF\xBD" "b"},
        {"two high halves", R"("\ud83d\ud83d\ude00")", R"("\uFFFD\ud83d\ude00")", "\xEF\xBF\xBD\xF0\x9F\x98\x80"},
        {"halves the wrong way round", R"("\ude00\ud83d")", R"("\uFFFD\uFFFD")", "\xEF\xBF\xBD\xEF\xBF\xBD"},
        {"high half, then another escape", R"("\ud83d\n")", R"("\uFFFD\n")", "\xEF\xBF\xBD\n"},
        {"a whole pair is kept", R"("\ud83d\ude00")", R"("\ud83d\ude00")", "\xF0\x9F\x98\x80"},
        {"an escaped backslash is no escape", R"("\\ud83d")", R"("\\ud83d")", "\\ud83d"},
        {"an escape after an escaped backslash", R"("\\\ud83d")", R"("\\\uFFFD")", "\\\xEF\xBF\xBD"},
        {"other escapes are left alone", R"("\u0041\"\/")", R"("\u0041\"\/")", "A\"/"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.what));
        std::string scratch;
        EXPECT_EQ(MendLoneSurrogates(c.text, scratch), c.mended);
        const std::string object = "{\"n\":" + std::string(c.text) + ",\"k\":7}";
        const auto args = JsonArgs::Parse(object);
        ASSERT_TRUE(args) << object;
        EXPECT_EQ(args->String("n"), c.read);
        EXPECT_EQ(args->Int("k"), 7);
    }
    // A key is a string too.
    const auto args = JsonArgs::Parse(R"({"k\udc00":1})");
    ASSERT_TRUE(args);
    EXPECT_EQ(args->Int("k\xEF\xBF\xBD"), 1);
}

// What a reader that indexes the text in place, instead of building a tree, could get wrong.
TEST(JsonArgs, ReadsTheMemberItNamesAndSkipsEverythingElseWhole) {
    // The nested members named "a" must not be found, and the string }"] inside "skip" would end
    // the object early for a scanner that counts brackets without noticing strings. The two long
    // keys have 25 characters and differ in the last one alone. One key is written with an escape,
    // one contains a quote and one is empty.
    const auto args = JsonArgs::Parse(
        R"({"a":1, "skip":{"a":2,"b":[{"a":3}],"c":"}\"]"}, "k\u0065y":"escaped key", "key2":[1,[2,{"x":"y"}]],)"
        R"( "a":4, "long key past eight bytes":"l", "long key past eight bytez":"z", "":"empty", "q\"":"quote"})");
    ASSERT_TRUE(args);
    EXPECT_EQ(args->Int("a"), 4);  // the last of a key that comes twice, not a nested one
    EXPECT_EQ(args->String("key"), "escaped key");
    EXPECT_EQ(args->Raw("key2"), R"([1,[2,{"x":"y"}]])");
    EXPECT_EQ(args->String("skip"), R"({"a":2,"b":[{"a":3}],"c":"}\"]"})");
    EXPECT_EQ(args->String("long key past eight bytes"), "l");
    EXPECT_EQ(args->String("long key past eight bytez"), "z");
    EXPECT_EQ(args->String(""), "empty");
    EXPECT_EQ(args->String("q\""), "quote");
    EXPECT_FALSE(args->Has("b"));
    // This is one character short of both long keys, so matching a prefix must not be enough.
    EXPECT_FALSE(args->Has("long key past eight byte"));
    // The text written back keeps both members of a repeated key; read again, the last counts.
    const auto again = JsonArgs::Parse(args->Text());
    ASSERT_TRUE(again) << args->Text();
    EXPECT_EQ(again->Int("a"), 4);
    EXPECT_EQ(again->String("key"), "escaped key");
}

TEST(JsonArgs, TheLastOfARepeatedKeyCountsWithoutEscapesToGiveItAway) {
    struct Case {
        std::string_view text;
        std::string_view key;
        int expected;
    };
    // The second row repeats a key among eleven members, so the rule has to hold beyond a handful.
    // The long keys are all 19 characters and share the first 16, so they can be told apart only
    // near the end. Asking for the key between the repeats checks that its value of 2 is not
    // disturbed.
    const Case cases[] = {
        {R"({"a":1,"b":2,"c":3,"a":4})", "a", 4},
        {R"({"k00":0,"k01":1,"k02":2,"k03":3,"k04":4,"k05":5,"k06":6,"k07":7,"k08":8,"k09":9,"k01":11})", "k01", 11},
        {R"({"prefix and tail one":1,"prefix and tail two":2,"prefix and tail one":3})", "prefix and tail one", 3},
        {R"({"prefix and tail one":1,"prefix and tail two":2,"prefix and tail one":3})", "prefix and tail two", 2},
        {R"({"x":{"a":1,"a":2},"a":5})", "a", 5},  // a nested object's repeats are its own
    };
    for (const Case& c : cases) {
        const auto args = JsonArgs::Parse(c.text);
        ASSERT_TRUE(args) << c.text;
        EXPECT_EQ(args->Int(c.key), c.expected) << c.text;
    }
}

TEST(JsonArgs, TextIsCompactWhateverTheSenderWrote) {
    struct Case {
        std::string_view sent;
        std::string_view text;
    };
    const Case cases[] = {
        {R"({"a":1,"b":"x"})", R"({"a":1,"b":"x"})"},  // already compact: kept as it came
        {" { \"a\" : [ 1 , 2 ] ,\n\t\"b\" : { } } ", R"({"a":[1,2],"b":{}})"},
        {R"({"n":[-0, 1.50, 1e2, 12345678901234567890, 123456789012345678901, -9223372036854775808]})",
         R"({"n":[0,1.5,100,12345678901234567890,123456789012345683968,-9223372036854775808]})"},
        {R"({"big":1e400,"tiny":-1e-400})", R"({"big":0,"tiny":-0})"},
        {R"({"s":"\u0041\/\u00e9\ud83d\ude00\ud83d","\u006b":"\"\\\n\u0001"})",
         "{\"s\":\"A/\xC3\xA9\xF0\x9F\x98\x80\xEF\xBF\xBD\",\"k\":\"\\\"\\\\\\n\\u0001\"}"},
        {"{\"raw\":\"\xE2\x82\xB9 \x7f\"}", "{\"raw\":\"\xE2\x82\xB9 \x7f\"}"},
    };
    for (const Case& c : cases) {
        const auto args = JsonArgs::Parse(c.sent);
        ASSERT_TRUE(args) << c.sent;
        EXPECT_EQ(args->Text(), c.text) << c.sent;
        // Starting from a string that is not empty shows that AppendText adds to it and does not
        // replace it.
        std::string appended = "x";
        args->AppendText(appended);
        EXPECT_EQ(appended, "x" + std::string(c.text));
    }
}

TEST(JsonArgs, RefusesWhatIsNotJson) {
    // The rows break the grammar of punctuation, numbers, words and escapes, then that of arrays
    // and the end of the text. The byte rows hold a raw control character and UTF-8 that is
    // overlong, encodes a surrogate, lies beyond U+10FFFF or is cut short. An exponent of ten
    // digits is refused, in contrast to the nine below.
    const std::string_view cases[] = {
        R"({"a":1,})", R"({"a":1 "b":2})", R"({"a" 1})", R"({a:1})", R"({"a":01})", R"({"a":1.})",
        R"({"a":.5})", R"({"a":-})", R"({"a":1e})", R"({"a":+1})", R"({"a":0x1})", R"({"a":NaN})",
        R"({"a":tru})", R"({"a":nul})", R"({"a":"\x"})", R"({"a":"\u12"})", R"({"a":"\u12g4"})",
        R"({"a":[1,]})", R"({"a":[1 2]})", R"({"a":1}})", R"({"a":1/*c*/})", "{\"a\":\"\t\"}",
        "{\"a\":\"\xC0\xAF\"}", "{\"a\":\"\xED\xA0\x80\"}", "{\"a\":\"\xF4\x90\x80\x80\"}", "{\"a\":\"\xE2\x82\"}",
        "{\"\xff\":1}", R"({"a":1e1000000000})", R"({"a":"x)", R"({"a":[1,2)", R"({"a")", R"({"a":)", "{\"a\":1\0}",
    };
    for (std::string_view text : cases) EXPECT_FALSE(JsonArgs::ParseValue(text)) << text;
    EXPECT_TRUE(JsonArgs::Parse(R"({"a":1e999999999})"));  // nine digits of exponent still read
}

TEST(JsonArgs, NestingIsBoundedAtThirtyTwoLevels) {
    // The outer object is the first level, so one bracket fewer is added: nested(3) is
    // {"a":[[1]]}. Calling it with 32 and 33 pins the bound from both sides.
    const auto nested = [](int levels) {
        std::string text = "{\"a\":";
        text += std::string(levels - 1, '[') + "1" + std::string(levels - 1, ']') + "}";
        return text;
    };
    EXPECT_TRUE(JsonArgs::Parse(nested(32)));
    EXPECT_FALSE(JsonArgs::Parse(nested(33)));
    std::string deep(200000, '[');  // refused at the bound, not by exhausting the stack
    EXPECT_FALSE(JsonArgs::ParseValue(deep));
}

// AppendJsonString adds to its target, so each call starts from an empty string. The surrounding
// quotes are part of what it writes.
std::string Quoted(std::string_view text) {
    std::string out;
    AppendJsonString(out, text);
    return out;
}

TEST(JsonString, EscapesWhatJsonNeedsAndNothingElse) {
    struct Case {
        std::string_view text;
        std::string_view written;
    };
    const Case cases[] = {
        {"", R"("")"},
        {"plain", R"("plain")"},
        {R"(say "hi")", R"("say \"hi\"")"},
        {R"(C:\dir)", R"("C:\\dir")"},
        {"a\nb\rc\td\be\ff", R"("a\nb\rc\td\be\ff")"},
        {std::string_view("\x01\x1f\0", 3), R"("\u0001\u001f\u0000")"},
        {"\x7f/", "\"\x7f/\""},
        {"₹ 250 नमस्ते 🎲", "\"₹ 250 नमस्ते 🎲\""},  // UTF-8 passes through unchanged
    };
    for (const Case& c : cases) EXPECT_EQ(Quoted(c.text), c.written) << c.text;
}

TEST(JsonString, ReplacesBytesThatAreNotUtf8SoTheServerGetsValidJson) {
    struct Case {
        std::string_view text;
        std::string_view written;
    };
    // Each byte that is refused gives its own U+FFFD, not one for the sequence: ED A0 80 gives
    // three and F4 90 80 80 gives four. The length of the output therefore tells how many bytes
    // were lost.
    const Case cases[] = {
        {"a\xff" "b", "\"a\xEF\xBF\xBD" "b\""},            // never valid
        {"\x80", "\"\xEF\xBF\xBD\""},                     // stray continuation byte
        {"\xC0\xAF", "\"\xEF\xBF\xBD\xEF\xBF\xBD\""},    // overlong '/'
        {"\xED\xA0\x80", "\"\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\""},  // a UTF-16 surrogate
        {"\xF4\x90\x80\x80", "\"\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\""},  // beyond U+10FFFF
        {"x\xE2\x82", "\"x\xEF\xBF\xBD\xEF\xBF\xBD\""},  // cut short at the end
        {"\xE2\x82\xB9", "\"\xE2\x82\xB9\""},            // the same, whole: kept
    };
    for (const Case& c : cases) {
        const std::string written = Quoted(c.text);
        EXPECT_EQ(written, c.written);
        boost::json::error_code ec;
        // A second, independent parser confirms that the output is JSON, which a comparison with
        // the table alone would not prove. The error code overload reports a failure without
        // throwing, so the remaining rows still run.
        boost::json::parse(written, ec);
        EXPECT_FALSE(ec) << written;
    }
}

TEST(JsonString, EveryByteValueRoundTripsThroughAJsonParser) {
    std::string text;
    // The loop stops at 0x7F because a single byte above it is not valid UTF-8 and would come back
    // as U+FFFD and not as itself.
    for (int c = 0; c < 0x80; ++c) text += static_cast<char>(c);
    const std::string written = Quoted(text);
    boost::json::error_code ec;
    const auto value = boost::json::parse(written, ec);
    ASSERT_FALSE(ec) << written;
    ASSERT_TRUE(value.is_string());
    // The text begins with a NUL, so the comparison uses a view that carries its length; a C
    // string would end at once.
    EXPECT_EQ(std::string_view(value.get_string()), text);
}

}  // namespace
}  // namespace vd::net
