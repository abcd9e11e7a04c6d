/*
 * Builds the areas of the server, connects them to the transport and runs their clock. A client
 * event goes from the transport's sink to OnEvent, then Dispatch, then the handlers the areas
 * registered in the dispatcher; events on further io threads go through OnRoutedEvent straight to
 * the match engine. HTTP requests use a separate table of routes. Start opens the store before the
 * transport, and the destructor stops the transport before closing the store.
 */
#include "server/server.h"

#include <algorithm>
#include <chrono>
#include <filesystem>

#include "engine/log.h"
#include "server/areas/accounts.h"
#include "server/areas/heartbeat.h"
#include "server/areas/lobby.h"
#include "server/match/match_engine.h"
#include "server/match/matches.h"
#include "server/areas/notifications.h"
#include "server/areas/payments.h"
#include "server/areas/profile.h"
#include "server/areas/resume.h"
#include "server/areas/rooms.h"
#include "server/areas/wallet.h"
#include "server/areas/roulette.h"
#include "server/match/tables.h"

namespace vd::server {
namespace {

TransportOptions TransportFor(const ServerOptions& o) {
    TransportOptions t;
    t.host = o.host;
    t.port = o.port;
    t.ioThreads = o.ioThreads;
    return t;
}

}  // namespace

std::string LoggableName(std::string_view name) {
    constexpr std::size_t kMax = 64;
    std::string out;
    out.reserve(std::min(name.size(), kMax));
    // The name comes from the client. Anything but printable ASCII becomes a question mark, so a
    // line break in it can't forge a second log line. A name of 100 bytes is logged as its first
    // 64 and three dots.
    for (char c : name.substr(0, kMax)) out += (c >= 0x20 && c < 0x7f) ? c : '?';
    if (name.size() > kMax) out += "...";
    return out;
}

Server::Server(ServerOptions options)
    : options_(std::move(options)),
      transport_(TransportFor(options_)),
      services_(store_, options_.config, sessions_, options_.sink ? *options_.sink : transportSink_,
                options_.clock ? options_.clock : Clock(SystemSeconds)),
      accounts_(std::make_unique<Accounts>(services_)),
      lobby_(std::make_unique<Lobby>(services_)),
      rooms_(std::make_unique<Rooms>(services_)),
      roulette_(std::make_unique<RouletteSessions>(services_)),
      sms_(std::make_unique<SmsGateway>()),
      payments_(std::make_unique<Payments>(services_)),
      legalPages_(std::make_unique<LegalPages>()),
      wallet_(std::make_unique<Wallet>(services_)),
      profile_(std::make_unique<Profile>(services_)),
      notifications_(std::make_unique<Notifications>(services_)),
      resume_(std::make_unique<Resume>(services_)),
      heartbeat_(std::make_unique<Heartbeat>(services_)) {
    // Events may arrive once the transport runs, which is not before Start, so the areas below
    // have registered by then.
    transport_.SetSink([this](const Event& e) { OnEvent(e); });
    heartbeat_->Register(dispatcher_);
    accounts_->Register(dispatcher_);
    lobby_->Register(dispatcher_);
    rooms_->Register(dispatcher_);
    wallet_->Register(dispatcher_);
    profile_->Register(dispatcher_);
    roulette_->Register(dispatcher_);
    notifications_->Register(dispatcher_);  // after the accounts: their "InsertDeposit" answers first
    resume_->Register(dispatcher_);
    matchEngine_ = std::make_unique<MatchEngine>(services_, transport_, options_.matchPacing, options_.meters);
    matchEngine_->Register(dispatcher_);
    // Starts at 1 because thread 0 is the game's thread, served by OnEvent through SetSink. With a
    // single io thread the loop does nothing.
    for (std::size_t t = 1; t < transport_.ioThreads(); ++t)
        transport_.SetThreadSink(t, [this, t](const Event& e) { OnRoutedEvent(t, e); });
    // The areas were built earlier with a reference to services_, and HandOverTable asks it for
    // the host at each table, so setting it this late still reaches them.
    services_.SetMatchHost(&matchEngine_->matches());
    InstallRoutes();
}

Server::~Server() {
    // Stopped first, so that the transport is not left delivering events to a store that has
    // closed.
    Stop();
    store_.Close();
}

bool Server::OpenStore(std::string* error) {
    // Start calls this too, so a caller may open the store beforehand without the refunds below
    // running twice.
    if (store_.open()) return true;
    // Stays in use when no data directory is given; then no directory is created.
    std::string path = ":memory:";
    if (!options_.dataDir.empty()) {
        std::error_code ec;
        // This overload reports through ec instead of throwing. The result is not read here:
        // whether the store can be used is decided by Open.
        std::filesystem::create_directories(options_.dataDir, ec);
        path = (std::filesystem::path(options_.dataDir) / kServerStoreFile).string();
    }
    if (!store_.Open(path, error)) return false;
    RefundWhatAStopLeft(services_);  // no stop may keep a fee: see match/tables.h
    return true;
}

bool Server::Start(std::string* error) {
    if (!OpenStore(error)) return false;
    // Returning before ScheduleTick matters: a second Start would otherwise begin a second chain
    // of ticks, and the areas would tick twice a second.
    if (transport_.running()) return true;
    if (!transport_.Start(error)) return false;
    ScheduleTick();
    return true;
}

void Server::Stop() { transport_.Stop(); }

// Replaces the engine set in the constructor as host. The caller keeps ownership, so the host must
// outlive its use here; the overload below takes ownership instead.
void Server::SetMatchHost(MatchHost* host) { services_.SetMatchHost(host); }

void Server::SetMatchHost(std::unique_ptr<MatchHost> host) {
    ownedMatchHost_ = std::move(host);
    services_.SetMatchHost(ownedMatchHost_.get());
}

void Server::SetOutboxListener(std::function<void(const OutboxMessage&)> listener) {
    sms_->SetListener(std::move(listener));
}

// Everything the transport receives comes here and goes on to the dispatcher.
void Server::OnEvent(const Event& e) {
    if (options_.tap) options_.tap(e);
    if (options_.logEvents)
        vd::log::Debug("server: connection " + std::to_string(e.from) + " event " + LoggableName(e.name));
    // Without a meter the event is dispatched with no clock reads or statement counts.
    if (!options_.meters.turn) return Dispatch(e.from, e.name, e.data, e.ackId);
    const auto statements = store_.statements();
    const auto start = std::chrono::steady_clock::now();
    Dispatch(e.from, e.name, e.data, e.ackId);
    // The 0 is the game's thread. The last argument tells whether this event ran any store
    // statement, found by comparing the counter before and after.
    options_.meters.turn(0, e.name, std::chrono::steady_clock::now() - start, store_.statements() != statements);
}

// A seated connection's match events, on its match's thread. The copies of those the game's
// thread handles too were seen and logged there.
void Server::OnRoutedEvent(std::size_t thread, const Event& e) {
    const auto& copied = Matches::CopiedEvents();
    const bool copy = std::find(copied.begin(), copied.end(), e.name) != copied.end();
    if (options_.tap && !copy) options_.tap(e);
    if (options_.logEvents && !copy)
        vd::log::Debug("server: connection " + std::to_string(e.from) + " event " + LoggableName(e.name));
    // This bypasses the dispatcher, so the areas don't see the event here and no account is
    // forgotten; that stays with Dispatch.
    matchEngine_->HandleRouted(thread, e);
}

// A connection's account is forgotten only after every area has seen its "disconnect".
void Server::Dispatch(ConnectionId from, std::string_view name, std::string_view data, int ackId) {
    dispatcher_.Handle(from, name, data, ackId);
    if (name == "disconnect") sessions_.Forget(from);
}

// Answers from routes_ with the same handlers the transport was given, without going through the
// transport. Method and path must both match exactly, so a known path with another method also
// gets 404.
Response Server::Serve(const Request& request) {
    for (const auto& route : routes_)
        if (route.method == request.method && route.path == request.path) return route.handler(request);
    return {404, "text/plain; charset=utf-8", "not found"};
}

void Server::Tick() {
    lobby_->Tick();
    rooms_->Tick();
    roulette_->Tick();
    notifications_->Tick();
}

// The next tick is set only after the current one has returned, so ticks never overlap. A tick
// that takes 200 ms puts the next one about 1.2 seconds after its own start.
void Server::ScheduleTick() {
    transport_.After(std::chrono::seconds(1), [this] {
        Tick();
        ScheduleTick();
    });
}

void Server::AddRoute(std::string method, std::string path, RouteHandler handler) {
    // Must come before the line below, which moves the three arguments away.
    transport_.Route(method, path, handler);
    routes_.push_back({std::move(method), std::move(path), std::move(handler)});
}

void Server::InstallRoutes() {
    // The client's internet check only asks whether an HTTP answer comes at all.
    AddRoute("GET", "/probe", [](const Request&) { return Response{200, "text/plain; charset=utf-8", "ok"}; });
    const auto add = [this](auto& area, const auto& rows) {
        for (const auto& row : rows) {
            // The area is captured by reference and lives in a unique_ptr member, so its address
            // holds while the server does. Handler and reach are copied out of the row.
            AddRoute(row.method, row.path, [&area, handler = row.handler, reach = row.reach](const Request& r) {
                // Checked before the handler runs, so a refused request gets 403 and never reaches
                // the area.
                if (reach == Reach::ThisMachine && !FromThisMachine(r)) {
                    vd::log::Warn("server: " + r.method + " " + LoggableName(r.path) + " refused: not from this machine by its loopback name");
                    return Response{403, "text/plain; charset=utf-8", "forbidden"};
                }
                return (area.*handler)(r);
            });
        }
    };
    add(*sms_, SmsGateway::kRoutes);
    add(*payments_, Payments::kRoutes);
    add(*legalPages_, LegalPages::kRoutes);
}

}  // namespace vd::server
