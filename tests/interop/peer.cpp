/*
 * Runs the Socket.IO server as a node process and turns its standard output into typed records
 * that tests can search. Start launches it and waits for the port it reports; after that, commands
 * go in by pipe and their effects are read back as lines. Nothing parsed is stored: each query
 * parses all the lines read so far again, and the waiting calls do so until their condition holds
 * or time runs out.
 */
#include "peer.h"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "net/json.h"

namespace vd::test {

namespace {

std::filesystem::path PeerDir() { return std::filesystem::path(VANDORO_SOURCE_DIR) / "tests/interop/peer"; }

std::optional<PeerLine> ParseLine(const std::string& text) {
    auto args = net::JsonArgs::Parse(text);
    if (!args) return std::nullopt;  // "listening PORT"
    PeerLine line;
    line.t = args->Double("t");
    struct Row {
        const char* key;
        PeerLine::Kind kind;
    };
    static constexpr Row kKinds[] = {
        {"connect", PeerLine::Kind::Connect}, {"disconnect", PeerLine::Kind::Disconnect},
        {"ping", PeerLine::Kind::Ping},       {"event", PeerLine::Kind::Event},
        {"sent", PeerLine::Kind::Sent},       {"acked", PeerLine::Kind::Acked},
        {"command", PeerLine::Kind::Command},
    };
    // The first key of the table found in the line decides its kind, so the order of rows matters
    // if a line has two of them.
    for (const Row& row : kKinds) {
        if (!args->Has(row.key)) continue;
        line.kind = row.kind;
        const bool named = row.kind == PeerLine::Kind::Event || row.kind == PeerLine::Kind::Sent ||
                           row.kind == PeerLine::Kind::Acked || row.kind == PeerLine::Kind::Command;
        if (named) line.name = args->String(row.key);
        // For connect, disconnect and ping the kind's own value is the connection id:
        // {"connect":"abc"} gives sid abc, while {"event":"X","sid":"abc"} gives name X and sid
        // abc.
        line.sid = named ? args->String("sid") : args->String(row.key);
        line.raw = args->String("raw");
        line.json = args->String("json");
        line.reason = args->String("reason");
        return line;
    }
    return std::nullopt;
}

// Lines that do not parse are left out, so positions in the result count records, not lines of
// output.
std::vector<PeerLine> ParseAll(const std::vector<std::string>& texts) {
    std::vector<PeerLine> lines;
    for (const std::string& text : texts) {
        if (auto line = ParseLine(text)) lines.push_back(std::move(*line));
    }
    return lines;
}

}  // namespace

// Wall clock time, because it is compared with timestamps written by another process; a steady
// clock has no epoch the two must share.
double WallMs() {
    using namespace std::chrono;
    return static_cast<double>(duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count());
}

bool InContinuousIntegration() {
    const char* ci = std::getenv("CI");
    return ci && std::string_view(ci) == "true";
}

std::string Peer::Missing() {
    if (FindOnPath("node").empty()) return "node is not on PATH (scripts/install-deps installs it)";
    if (!std::filesystem::exists(PeerDir() / "node_modules/socket.io/package.json")) {
        return "the peer's packages are not installed (run scripts/install-deps)";
    }
    return {};
}

bool Peer::Start(const Options& options, std::string* why) {
    ChildProcess::Options run;
    run.argv = {"node",
                (PeerDir() / "peer.js").string(),
                "--port",
                std::to_string(options.port),
                "--ping-interval",
                std::to_string(options.pingInterval),
                "--ping-timeout",
                std::to_string(options.pingTimeout)};
    run.pipeInput = true;
    run.readLines = true;
    if (!process_.Start(run, why)) return false;

    std::string listening;
    const bool ready = process_.WaitForLines(
        [&](const std::vector<std::string>& lines) {
            for (const std::string& line : lines) {
                // The prefix is ten characters long, so "listening 4321" leaves "4321".
                if (line.rfind("listening ", 0) == 0) listening = line.substr(10);
            }
            return !listening.empty();
        },
        20s);
    if (!ready) {
        *why = "the peer did not start listening";
        // A peer that is merely slow must not go on running after Start has reported failure.
        process_.Kill();
        return false;
    }
    port_ = std::atoi(listening.c_str());
    startedAt_ = WallMs();
    return port_ > 0;
}

bool Peer::Command(std::string_view line) {
    const auto done = [&](const PeerLine& l) { return l.kind == PeerLine::Kind::Command && l.name == line; };
    // Counted before sending, so an earlier echo of the same command cannot be taken for this one:
    // with 7 records so far, the search starts at index 7.
    const std::size_t before = Lines().size();
    if (!process_.Send(line)) return false;
    return WaitFor(done, 5s, before).has_value();
}

bool Peer::Stop() {
    process_.Send("stop");
    // Any exit status counts as stopped. False means the peer had to be killed.
    if (process_.WaitExit(10s)) return true;
    process_.Kill();
    return false;
}

void Peer::Kill() { process_.Kill(); }

std::vector<PeerLine> Peer::Lines() const { return ParseAll(process_.Lines()); }

std::vector<PeerLine> Peer::Lines(PeerLine::Kind kind) const {
    std::vector<PeerLine> all = Lines();
    std::erase_if(all, [kind](const PeerLine& line) { return line.kind != kind; });
    return all;
}

// Returns what is there when the wait ends, which can be fewer than `count` after a timeout or
// more if others came in, so callers check the size.
std::vector<PeerLine> Peer::WaitForCount(PeerLine::Kind kind, std::size_t count,
                                         std::chrono::milliseconds timeout) const {
    process_.WaitForLines(
        [&](const std::vector<std::string>& texts) {
            const auto lines = ParseAll(texts);
            return std::count_if(lines.begin(), lines.end(), [&](const PeerLine& l) { return l.kind == kind; }) >=
                   static_cast<std::ptrdiff_t>(count);
        },
        timeout);
    return Lines(kind);
}

// `match` sees the same records again each time the condition is tested, so it should depend on
// the record alone. `from` is an index into Lines(), and the first match at or after it is
// returned.
std::optional<PeerLine> Peer::WaitFor(const std::function<bool(const PeerLine&)>& match,
                                      std::chrono::milliseconds timeout, std::size_t from) const {
    std::optional<PeerLine> found;
    process_.WaitForLines(
        [&](const std::vector<std::string>& texts) {
            const std::vector<PeerLine> lines = ParseAll(texts);
            for (std::size_t i = from; i < lines.size(); ++i) {
                if (match(lines[i])) {
                    found = lines[i];
                    return true;
                }
            }
            return false;
        },
        timeout);
    return found;
}

}  // namespace vd::test
