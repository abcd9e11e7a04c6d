/*
 * Records a match's events as JSON Lines and rebuilds one seat's record from them. ExportRecord
 * makes two passes: the first parses each line and settles the seat and email, the second keeps
 * that seat's events and picks up the client seed. The header goes in front of the body but is
 * written last, since its seed comes from an event.
 */
#include "server/match/match_stream.h"

#include <boost/json.hpp>

#include "fair/record.h"
#include "fair/reveal.h"

namespace vd::server {
namespace json = boost::json;

// The payload goes in as a JSON string, so a newline inside it is escaped and an event stays on
// one line.
void MatchStream::Add(int seat, std::string_view event, std::string_view data) {
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - began_);
    text_ += json::serialize(json::object{{"to", seat}, {"t", ms.count()}, {"event", event}, {"data", data}});
    text_ += '\n';
}

std::optional<std::string> ExportRecord(std::string_view matchId, std::string_view stream, long long startedAt,
                                        std::string& why) {
    struct Line {
        std::int64_t to, t;
        std::string event, data;
    };
    std::vector<Line> lines;
    int seat = -1;
    std::string email;
    while (!stream.empty()) {
        // A last line without a newline is still read: find gives npos, substr takes the rest, and
        // the stream becomes empty.
        const std::size_t end = stream.find('\n');
        const std::string_view text = stream.substr(0, end);
        stream = end == std::string_view::npos ? std::string_view{} : stream.substr(end + 1);
        if (text.empty()) continue;
        boost::system::error_code ec;
        const json::value v = json::parse(text, ec);
        const json::object* o = v.if_object();
        // One malformed line rejects the whole stream, so no partial record comes out.
        if (ec || !o || !o->contains("to") || !(*o).at("to").is_int64() || !o->contains("t") || !o->at("t").is_int64() ||
            !o->contains("event") || !o->at("event").is_string() || !o->contains("data") || !o->at("data").is_string()) {
            why = "the stored stream has a line that is not an event";
            return std::nullopt;
        }
        Line line{o->at("to").get_int64(), o->at("t").get_int64(), std::string(o->at("event").get_string()),
                  std::string(o->at("data").get_string())};
        // Only the first directed "YOU" sets the seat. If its data does not parse, the seat stands
        // and the email stays empty.
        if (seat < 0 && line.event == "YOU" && line.to >= 0) {
            seat = static_cast<int>(line.to);
            const json::value you = json::parse(line.data, ec);
            if (!ec && you.is_object() && you.get_object().contains("email") && you.get_object().at("email").is_string())
                email = std::string(you.get_object().at("email").get_string());
        }
        lines.push_back(std::move(line));
    }
    // Before seating the first person's own events are the first directed ones.
    if (seat < 0)
        for (const Line& l : lines)
            if (l.to >= 0) {
                seat = static_cast<int>(l.to);
                break;
            }

    fair::RecordHeader header;
    header.match = std::string(matchId);
    header.email = email;
    header.started = startedAt;
    std::string body;
    std::int64_t first = -1;
    for (const Line& l : lines) {
        if (l.to != MatchStream::kEveryone && l.to != seat) continue;
        // Times count from the first kept event: 120 and 150 become 0 and 30.
        if (first < 0) first = l.t;
        body += fair::EventLine(l.t - first, l.event, l.data);
        body += '\n';
        if (l.event == "FairReveal" && seat >= 0) {
            std::string ignored;
            if (auto reveal = fair::ParseReveal(l.data, ignored); reveal && seat < static_cast<int>(reveal->clientSeeds.size()))
                header.seed = fair::Hex(reveal->clientSeeds[seat]);
        }
    }
    return fair::HeaderLine(header) + "\n" + body;
}

}  // namespace vd::server
