#pragma once
// The match engine as the server plugs it in: the running matches (the server's match host),
// quick play, secure dice, and the services over the store. The server builds one, registers
// its events and hands it every full table.
//
//   MatchEngine engine(services, transport, pacing);
//   engine.Register(dispatcher);
//   services.SetMatchHost(&engine.matches());

#include "server/config.h"
#include "server/transport/dispatch.h"
#include "server/match/match_store.h"
#include "server/match/matches.h"
#include "server/match/quick_play.h"
#include "server/match/random_source.h"

namespace vd::server {

// The [match] settings with the given pacing.
MatchSettings SettingsFrom(const MatchConfig& config, const MatchPacing& pacing = {});

class MatchEngine {
public:
    // Events go out through the services (the transport, or a tests' sink); timers run on the
    // transport's io thread.
    MatchEngine(Services& services, Transport& transport, const MatchPacing& pacing = {});

    void Register(Dispatcher& dispatcher);
    Matches& matches() { return matches_; }
    QuickPlay& quickPlay() { return quickPlay_; }

private:
    class Link final : public MatchLink {
    public:
        Link(Services& services, Transport& transport) : services_(services), transport_(transport) {}
        void Emit(ConnectionId to, std::string_view name, std::string_view data) override {
            services_.Emit(to, name, data);
        }
        void After(std::chrono::milliseconds delay, std::function<void()> task) override {
            transport_.After(delay, std::move(task));
        }

    private:
        Services& services_;
        Transport& transport_;
    };

    Link link_;
    StoreMatchServices services_;
    SecureRandom random_;
    Matches matches_;
    QuickPlay quickPlay_;
};

}  // namespace vd::server
