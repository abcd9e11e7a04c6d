#pragma once
// The match record: what a table said during one match, one JSON object a line (JSON Lines).
// The first line names the record; each later line is one event as it arrived, "t" being the
// milliseconds since the record began and "data" the event's JSON text as a string, byte for
// byte as it came:
//
//   {"record":"vandoro-match","version":1,"match":"m7","email":"9...@vandoro.test","seed":"<32 hex>","started":1766671200}
//   {"t":0,"event":"RoomConnected","data":"{\"room\":7}"}
//   {"t":12,"event":"FairCommit","data":"{\"match\":\"m7\",\"commit\":\"...\"}"}
//
// The client writes one for each match it plays; the server keeps the same stream in its
// store and prints it in this form, so the two copies of a match compare line by line once
// "t" is set aside. Records come from outside (a file, a share), so reading one is bounded and
// checked line by line: every failure is a message naming the line, never a crash.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vd::fair {

struct RecordHeader {
    std::string match;    // the match id ("FairCommit"'s), may be empty
    std::string email;    // the account the record was kept for
    std::string seed;     // that account's client seed, hex; empty when it sent none
    long long started = 0;  // Unix seconds
};

struct RecordEvent {
    long long t = 0;  // milliseconds since the record began
    std::string event;
    std::string data;  // JSON text
};

struct Record {
    RecordHeader header;
    std::vector<RecordEvent> events;
};

// Bounds on what a record may hold; past them a record is refused.
inline constexpr std::size_t kMaxRecordBytes = std::size_t(16) << 20;
inline constexpr std::size_t kMaxRecordLineBytes = std::size_t(1) << 20;
inline constexpr std::size_t kMaxRecordEvents = 100000;
inline constexpr std::size_t kMaxEventNameBytes = 64;

std::string HeaderLine(const RecordHeader& header);
std::string EventLine(long long t, std::string_view event, std::string_view data);

// The whole record from its text; nullopt with `why` naming the first bad line. Lines must
// come in time order, open with "RoomConnected" and close with "GameOver".
std::optional<Record> ParseRecord(std::string_view text, std::string& why);

// Reads and parses the file at `path` (no larger than kMaxRecordBytes).
std::optional<Record> ReadRecordFile(const std::string& path, std::string& why);

}  // namespace vd::fair
