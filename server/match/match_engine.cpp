#include "server/match/match_engine.h"

namespace vd::server {

MatchSettings SettingsFrom(const MatchConfig& config, const MatchPacing& pacing) {
    MatchSettings s;
    s.pacing = pacing;
    s.durationSeconds = config.duration_seconds;
    s.turnSeconds = config.turn_seconds;
    s.skipsOut = config.skips_out;
    s.searchSeconds = config.search_seconds;
    s.botMinDelayMs = config.bot_min_delay_ms;
    s.botMaxDelayMs = config.bot_max_delay_ms;
    return s;
}

MatchEngine::MatchEngine(Services& services, Transport& transport, const MatchPacing& pacing)
    : link_(services, transport),
      services_(services),
      matches_(link_, services_, random_, SettingsFrom(services.config().match, pacing)),
      quickPlay_(link_, matches_, services_) {}

void MatchEngine::Register(Dispatcher& dispatcher) {
    matches_.Register(dispatcher);
    quickPlay_.Register(dispatcher);
}

}  // namespace vd::server
