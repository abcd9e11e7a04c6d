// Match records read back: a whole one as written, then a table of damaged and hostile ones,
// each refused with a message naming its line and what is wrong with it.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>

#include "fair/record.h"
#include "support/temp_dir.h"

namespace vd::fair {
namespace {

using ::testing::HasSubstr;

// Writes match records with the same line builders the program offers, then reads them back with
// ParseRecord and ReadRecordFile. Header and Line add the newline that ends each line, so a text
// is put together by joining them. A valid record opens with "RoomConnected", closes with
// "GameOver" and does not go back in time; the table breaks one such rule per row. The last test
// checks the limit on a file's size.
std::string Header() { return HeaderLine({"m4", "9000000001@vandoro.test", "00112233445566778899aabbccddeeff", 1766000000}) + "\n"; }
std::string Line(long long t, std::string_view event, std::string_view data = "{}") { return EventLine(t, event, data) + "\n"; }

TEST(MatchRecord, AWrittenRecordReadsBackLineForLine) {
    const std::string text = Header() + Line(0, "RoomConnected", R"({"room":4})") + Line(15, "CLICK", R"({"diceRandom":6})") +
                             Line(15, "tTimer", R"({"tTimer":"09:59 \"q\" \u00e9"})") + Line(900, "GameOver");
    std::string why;
    const auto record = ParseRecord(text, why);
    ASSERT_TRUE(record) << why;
    EXPECT_EQ(record->header.match, "m4");
    EXPECT_EQ(record->header.email, "9000000001@vandoro.test");
    EXPECT_EQ(record->header.seed, "00112233445566778899aabbccddeeff");
    EXPECT_EQ(record->header.started, 1766000000);
    ASSERT_EQ(record->events.size(), 4u);
    EXPECT_EQ(record->events[1].data, R"({"diceRandom":6})");
    EXPECT_EQ(record->events[2].data, R"({"tTimer":"09:59 \"q\" \u00e9"})") << "the event's text byte for byte";
    EXPECT_EQ(record->events[3].t, 900);
}

TEST(MatchRecord, DamagedOrHostileRecordsAreRefusedWithTheirLine) {
    const std::string open = Header() + Line(0, "RoomConnected");
    // One byte over the limit, the shortest line that must be refused for its length.
    const std::string huge(kMaxRecordLineBytes + 1, 'x');
    std::string manyEvents = open;
    // With the opening event already there, this goes one over the limit even before "GameOver" is
    // added.
    for (std::size_t i = 0; i < kMaxRecordEvents; ++i) manyEvents += Line(1, "tTimer");
    const struct {
        const char* what;
        std::string text;
        const char* message;
    } kCases[] = {
        {"empty", "", "empty"},
        {"not a record", R"({"record":"other","version":1})" "\n", "line 1: not a match record"},
        {"a later version", R"({"record":"vandoro-match","version":2})" "\n", "line 1: a record version"},
        {"no events", Header(), "no events"},
        {"truncated inside a line", open + R"({"t":5,"event":"CLI)", "line 3: not a JSON object"},
        {"truncated before the end", open + Line(5, "CLICK"), "ends before \"GameOver\""},
        {"reordered in time", open + Line(50, "CLICK") + Line(20, "CLICKOUT") + Line(60, "GameOver"),
         "line 4: earlier than the line before it"},
        {"not opening with the room", Header() + Line(0, "CLICK") + Line(1, "GameOver"), "line 2: the record does not open"},
        {"after the end", open + Line(1, "GameOver") + Line(2, "CLICK"), "line 4: an event after \"GameOver\""},
        {"a line too long", open + huge + "\n", "line 3: longer than any event"},
        {"too many events", manyEvents + Line(2, "GameOver"), "more events than a match can hold"},
        {"a negative time", open + R"({"t":-1,"event":"CLICK","data":"{}"})" "\n", "line 3: no time"},
        {"a time that is text", open + R"({"t":"1","event":"CLICK","data":"{}"})" "\n", "line 3: no time"},
        {"a name with a control", open + R"({"t":1,"event":"CL\u0001ICK","data":"{}"})" "\n", "line 3: no event name"},
        {"data that is not text", open + R"({"t":1,"event":"CLICK","data":{}})" "\n", "line 3: no event data"},
        {"an array line", open + "[1,2]\n", "line 3: not a JSON object"},
        {"binary", open + std::string("\x00\xff\xfe", 3) + "\n", "line 3: not a JSON object"},
        {"deep nesting", open + std::string(5000, '[') + "\n", "line 3: not a JSON object"},
    };
    for (const auto& c : kCases) {
        // Fresh for each case, so a message left by the one before cannot pass for this one's.
        std::string why;
        EXPECT_FALSE(ParseRecord(c.text, why)) << c.what;
        EXPECT_THAT(why, HasSubstr(c.message)) << c.what;
    }
}

TEST(MatchRecord, AFileLargerThanAnyRecordIsNotReadIn) {
    test::TempDir dir;
    const std::string path = (dir.path() / "big.jsonl").string();
    {
        // The inner block closes the file, so all of it is written out before it is read.
        std::ofstream out(path, std::ios::binary);
        const std::string block(1 << 20, ' ');
        // The <= writes one block more than the limit holds: a limit of 8 blocks would give 9.
        for (std::size_t i = 0; i <= kMaxRecordBytes / block.size(); ++i) out << block;
    }
    std::string why;
    EXPECT_FALSE(ReadRecordFile(path, why));
    EXPECT_THAT(why, HasSubstr("larger than a match record can be"));
    // A file that is not there gets a message of its own, not the one about size.
    EXPECT_FALSE(ReadRecordFile((dir.path() / "none.jsonl").string(), why));
    EXPECT_THAT(why, HasSubstr("cannot open"));
}

}  // namespace
}  // namespace vd::fair
