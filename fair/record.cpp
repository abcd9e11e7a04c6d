// Boost.JSON stays in this file: the header hands out plain values.
#include "fair/record.h"

#include <fstream>
#include <limits>

#include <boost/json.hpp>

namespace vd::fair {
namespace json = boost::json;
namespace {

constexpr std::string_view kRecordName = "vandoro-match";
constexpr std::int64_t kVersion = 1;

// A missing key and a value that is not a string both come back empty, so a caller that needs the
// text has to refuse the empty string, as ParseRecord does for the event name through
// PrintableName.
std::string StringOf(const json::object& o, std::string_view key) {
    const json::value* v = o.if_contains(key);
    if (!v || !v->is_string()) return {};
    return std::string(v->get_string().data(), v->get_string().size());
}

// Accepts '!' to '~' only. Bytes of 128 and up are refused whether char is signed (they are
// negative, so below the space) or unsigned (they are above '~').
bool PrintableName(std::string_view name) {
    if (name.empty() || name.size() > kMaxEventNameBytes) return false;
    for (char c : name)
        if (c <= ' ' || c > '~') return false;
    return true;
}

}  // namespace

std::string HeaderLine(const RecordHeader& h) {
    return json::serialize(json::object{{"record", kRecordName}, {"version", kVersion}, {"match", h.match},
                                        {"email", h.email}, {"seed", h.seed}, {"started", h.started}});
}

// Serializing escapes any newline inside the strings, so an event stays on one line. The line's
// own newline is not included.
std::string EventLine(long long t, std::string_view event, std::string_view data) {
    return json::serialize(json::object{{"t", t}, {"event", event}, {"data", data}});
}

std::optional<Record> ParseRecord(std::string_view text, std::string& why) {
    auto fail = [&](std::size_t line, std::string message) -> std::optional<Record> {
        why = "line " + std::to_string(line) + ": " + message;
        return std::nullopt;
    };
    if (text.size() > kMaxRecordBytes) return fail(0, "the record is larger than a match can make");
    Record record;
    std::size_t lineNo = 0;
    long long lastT = 0;
    bool ended = false;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        const std::string_view line = text.substr(0, end);
        // The npos case needs its own branch: npos + 1 wraps to 0, which would hand back the same
        // text and loop forever.
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
        ++lineNo;
        if (line.empty() && text.empty()) break;  // the last line's newline
        if (line.size() > kMaxRecordLineBytes) return fail(lineNo, "longer than any event");
        // Tested before parsing, so whatever follows the end is refused, JSON or not.
        if (ended) return fail(lineNo, "an event after \"GameOver\"");

        boost::system::error_code ec;
        const json::value doc = json::parse(line, ec);
        if (ec || !doc.is_object()) return fail(lineNo, "not a JSON object");
        const json::object& o = doc.get_object();

        if (lineNo == 1) {
            const json::value* version = o.if_contains("version");
            if (StringOf(o, "record") != kRecordName) return fail(lineNo, "not a match record");
            // Boost.JSON reads 1 as an int64 but 1.0 as a double, so only the integer form passes.
            if (!version || !version->is_int64() || version->get_int64() != kVersion)
                return fail(lineNo, "a record version this client does not read");
            record.header.match = StringOf(o, "match");
            record.header.email = StringOf(o, "email");
            record.header.seed = StringOf(o, "seed");
            const json::value* started = o.if_contains("started");
            // The start time is optional; without an integer here it stays 0.
            if (started && started->is_int64()) record.header.started = started->get_int64();
            continue;
        }
        if (record.events.size() >= kMaxRecordEvents) return fail(lineNo, "more events than a match can hold");
        const json::value* t = o.if_contains("t");
        const json::value* data = o.if_contains("data");
        RecordEvent e;
        e.event = StringOf(o, "event");
        if (!t || !t->is_int64() || t->get_int64() < 0) return fail(lineNo, "no time");
        if (!PrintableName(e.event)) return fail(lineNo, "no event name");
        if (!data || !data->is_string()) return fail(lineNo, "no event data");
        e.t = t->get_int64();
        e.data.assign(data->get_string().data(), data->get_string().size());
        // Equal times pass, since several events can arrive in the same millisecond.
        if (e.t < lastT) return fail(lineNo, "earlier than the line before it");
        // The event is not yet in the list, so an empty list means this is the first one.
        if (record.events.empty() && e.event != "RoomConnected") return fail(lineNo, "the record does not open with \"RoomConnected\"");
        lastT = e.t;
        ended = e.event == "GameOver";
        record.events.push_back(std::move(e));
    }
    if (lineNo == 0) return fail(0, "empty");
    // A header with nothing after it ends up here.
    if (record.events.empty()) return fail(lineNo, "no events");
    if (!ended) return fail(lineNo, "the record ends before \"GameOver\"");
    return record;
}

std::optional<Record> ReadRecordFile(const std::string& path, std::string& why) {
    // Binary mode keeps the platform from translating line ends, so the parser sees the file's own
    // bytes.
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        why = "cannot open " + path;
        return std::nullopt;
    }
    std::string text;
    char buffer[64 * 1024];
    // The last, short read fails but still leaves bytes to take, which gcount tells. A file of
    // 70,000 bytes comes as 65,536 and then 4,464; the next read yields 0 and ends the loop.
    while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
        text.append(buffer, static_cast<std::size_t>(in.gcount()));
        // Checked after each chunk, so an oversized file is dropped at most one buffer past the
        // bound instead of being read whole.
        if (text.size() > kMaxRecordBytes) {
            why = path + ": larger than a match record can be";
            return std::nullopt;
        }
    }
    auto record = ParseRecord(text, why);
    if (!record) why = path + ": " + why;
    return record;
}

}  // namespace vd::fair
