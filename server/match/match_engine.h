#pragma once
// The match engine as the server plugs it in: the running matches (the server's match host) on
// their match threads, quick play, secure dice, and the services over the store. The server
// builds one, registers its events and hands it every full table.
//
//   MatchEngine engine(services, transport, pacing, meters);
//   engine.Register(dispatcher);
//   services.SetMatchHost(&engine.matches());
//
// Threads: with one transport thread every match runs on the game's thread. With N, each of
// the N-1 connection threads is also a match thread, and a table goes to the thread of its
// first person's connection, so that at least that player's frames never cross threads. The
// connection threads mostly wait on sockets, and a thread pool of its own would only add hops.

#include <memory>
#include <vector>

#include "server/config.h"
#include "server/match/match_store.h"
#include "server/match/match_threads.h"
#include "server/match/matches.h"
#include "server/match/quick_play.h"
#include "server/match/random_source.h"
#include "server/transport/dispatch.h"

namespace vd::server {

// The [match] settings with the given pacing.
MatchSettings SettingsFrom(const MatchConfig& config, const MatchPacing& pacing = {});

class MatchEngine {
public:
    // Events go out through the services (the transport, or a tests' sink). Before the
    // transport starts: the events it routes to the match threads are named here, and the
    // server hands them to HandleRouted. The meters outlive this.
    MatchEngine(Services& services, Transport& transport, const MatchPacing& pacing = {},
                const ThreadMeters& meters = {});
    ~MatchEngine();

    void Register(Dispatcher& dispatcher);
    // On transport thread `thread`: an event of a connection routed there (Transport::RouteEvents).
    void HandleRouted(std::size_t thread, const Event& e);
    Matches& matches() { return *matches_; }
    QuickPlay& quickPlay() { return *quickPlay_; }

private:
    ThreadMeters meters_;
    ThreadLink game_;
    std::vector<std::unique_ptr<ThreadLink>> threads_;  // [i] is transport thread i + 1
    StoreMatchServices services_;
    SecureRandom random_;
    std::unique_ptr<Matches> matches_;
    std::unique_ptr<QuickPlay> quickPlay_;
};

}  // namespace vd::server
