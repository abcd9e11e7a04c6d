/*
 * Chooses the thread layout for matches while it is built: with at most one transport thread they
 * share the game's link, otherwise each further thread gets a link and a desk of its own. Events
 * routed to such a thread enter through HandleRouted; the dispatcher's events reach the handlers
 * that Register adds.
 */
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

MatchEngine::MatchEngine(Services& services, Transport& transport, const MatchPacing& pacing,
                         const ThreadMeters& meters)
    : meters_(meters), game_(transport, services, 0, meters_), services_(services) {
    const MatchSettings settings = SettingsFrom(services.config().match, pacing);
    const std::size_t threads = transport.ioThreads();
    if (threads <= 1) {
        matches_ = std::make_unique<Matches>(game_, services_, random_, settings);
    } else {
        std::vector<MatchLink*> desks;
        for (std::size_t t = 1; t < threads; ++t) {
            threads_.push_back(std::make_unique<ThreadLink>(transport, services, t, meters_));
            // The desks borrow these links. threads_ owns them through pointers, so they keep
            // their addresses as the vector grows, and being declared before matches_ they are
            // destroyed after it.
            desks.push_back(threads_.back().get());
        }
        // Desk i runs on transport thread i + 1.
        matches_ = std::make_unique<Matches>(game_, desks, services_, random_, settings, [&transport](ConnectionId c) {
            const std::size_t t = transport.ThreadOf(c);
            // Thread 3 gives desk 2. Thread 0 has no desk, so its connections take desk 0 rather
            // than wrapping below zero.
            return t == 0 ? 0 : t - 1;
        });
        transport.SetRoutedEvents(Matches::MovedEvents(), Matches::CopiedEvents());
    }
    quickPlay_ = std::make_unique<QuickPlay>(game_, *matches_, services_);
}

MatchEngine::~MatchEngine() = default;

void MatchEngine::HandleRouted(std::size_t thread, const Event& e) {
    // With a single transport thread threads_ is empty and every event stops here; with four,
    // threads 1 to 3 pass.
    if (thread == 0 || thread > threads_.size()) return;
    MatchDesk& desk = matches_->desk(thread - 1);
    threads_[thread - 1]->Timed(e.name, [&] { desk.OnEvent(e.from, e.name, e.data); });
}

void MatchEngine::Register(Dispatcher& dispatcher) {
    matches_->Register(dispatcher);
    quickPlay_->Register(dispatcher);
}

}  // namespace vd::server
