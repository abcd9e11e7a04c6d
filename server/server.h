#pragma once
// vandoro-server: the local game server that stands in for the operator's. It owns the
// transport, the store and the areas of the game (accounts, lobby, private rooms, the roulette
// sessions, the SMS stand-in, payments, the legal pages), each with one table of the events or routes it
// answers, and hands full tables to the match engine through MatchHost.
//
// Rules: every piece of behaviour runs on the game's thread (event handlers, HTTP routes, the
// once-a-second tick, the store), so the server's state needs no locks; the matches alone run
// on match threads of their own and reach the game's thread by posting (matches.h). Event payloads may
// carry account keys and codes: the log names events, never their contents.
//
// The server plays its tables with its own match engine (match_engine.h), which also answers
// the match's events and quick play. SetMatchHost hands the tables to another host instead
// (tests); with none at all, a table that fills up is refunded and logged.
//
// Folders, lowest first: transport/ (sockets, Engine.IO, HTTP forms, dispatch, who is signed in
// where), store/ (SQLite, schema, the ledger and money, one store per kind of row), match/ (the
// pure rules, one object per match, bots, quick play and the engine that hosts them), areas/
// (one event table per area of the game). This file, services.h and config.h tie them together.

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "server/config.h"
#include "server/transport/dispatch.h"
#include "server/match/match_host.h"
#include "server/match/match_settings.h"
#include "server/match/match_threads.h"
#include "server/services.h"
#include "server/transport/sessions.h"
#include "server/areas/sms_gateway.h"
#include "server/store/store.h"
#include "server/transport/transport.h"

namespace vd::server {

struct ServerOptions {
    std::string host = "127.0.0.1";
    std::uint16_t port = 0;  // 0: an ephemeral port
    std::size_t ioThreads = 1;  // 0: one per core (transport.h); the game itself keeps one thread
    bool logEvents = true;   // one log line per received event name
    std::string dataDir;     // the store's folder; "" keeps everything in memory
    ServerConfig config;
    Clock clock;                // Unix seconds; the system clock when empty
    EventSink* sink = nullptr;  // tests: where sent events go instead of the transport
    MatchPacing matchPacing;    // the match's pauses for the client's animations; the load driver shortens them
    EventHandler tap;           // tests: sees every event the transport hands in, before it is handled, on the handling thread
    // The load driver: how long each event, match step and settlement held its thread, whether
    // it ran SQL, and how late the match timers ran (match_threads.h).
    ThreadMeters meters;
};

class Accounts;
class Heartbeat;
class MatchEngine;
class Lobby;
class Rooms;
class RouletteSessions;
class Payments;
class LegalPages;
class Notifications;
class Resume;
class Wallet;
class Profile;

class Server {
public:
    explicit Server(ServerOptions options = {});
    ~Server();
    Server(const Server&) = delete;
    Server& operator=(const Server&) = delete;

    // Opens the store (when not yet open; a fresh open first refunds whatever a stop left holding
    // entry fees), then listens.
    bool Start(std::string* error = nullptr);
    void Stop();
    std::uint16_t port() const { return transport_.port(); }
    std::string host() const { return options_.host; }
    Transport& transport() { return transport_; }

    // What the match engine reaches: accounts, connections, balance changes, sending events.
    Services& services() { return services_; }
    const ServerConfig& config() const { return options_.config; }

    // The match engine; before Start. The owning form keeps it alive as long as the server.
    void SetMatchHost(MatchHost* host);
    void SetMatchHost(std::unique_ptr<MatchHost> host);

    // Where the areas' event tables go; a later area adds its table here before Start.
    Dispatcher& dispatcher() { return dispatcher_; }

    // Called on the io thread with every message the SMS stand-in accepts, after it went to the
    // outbox (the embedded server shows it in the client). May be set before or after Start, from
    // any thread; the listener must not call Stop(). The message text holds the sign-in code:
    // show it, never log it.
    void SetOutboxListener(std::function<void(const OutboxMessage&)> listener);

    // Driving the game without the network, for tests (the transport stays stopped): open the
    // store, then hand in events, HTTP requests and ticks on the test's thread.
    bool OpenStore(std::string* error = nullptr);
    void Dispatch(ConnectionId from, std::string_view name, std::string_view data, int ackId = -1);
    Response Serve(const Request& request);
    void Tick();  // once a second on the io thread while running: tournament starts, room expiry

private:
    class TransportSink final : public EventSink {
    public:
        explicit TransportSink(Transport& transport) : transport_(transport) {}
        void Emit(ConnectionId to, std::string_view name, std::string_view data) override {
            transport_.Emit(to, name, data);
        }

    private:
        Transport& transport_;
    };

    void OnEvent(const Event& e);
    void OnRoutedEvent(std::size_t thread, const Event& e);
    void InstallRoutes();
    void AddRoute(std::string method, std::string path, RouteHandler handler);
    void ScheduleTick();

    ServerOptions options_;
    Transport transport_;
    TransportSink transportSink_{transport_};
    Store store_;
    SessionRegistry sessions_;
    Services services_;
    Dispatcher dispatcher_{sessions_};
    std::unique_ptr<MatchHost> ownedMatchHost_;
    std::unique_ptr<Accounts> accounts_;
    std::unique_ptr<Lobby> lobby_;
    std::unique_ptr<Rooms> rooms_;
    std::unique_ptr<RouletteSessions> roulette_;
    std::unique_ptr<MatchEngine> matchEngine_;
    std::unique_ptr<SmsGateway> sms_;
    std::unique_ptr<Payments> payments_;
    std::unique_ptr<LegalPages> legalPages_;
    std::unique_ptr<Wallet> wallet_;
    std::unique_ptr<Profile> profile_;
    std::unique_ptr<Notifications> notifications_;
    std::unique_ptr<Resume> resume_;
    std::unique_ptr<Heartbeat> heartbeat_;
    struct Route {
        std::string method, path;
        RouteHandler handler;
    };
    std::vector<Route> routes_;
};

// An event name made safe for one log line: printable ASCII only, at most 64 characters.
std::string LoggableName(std::string_view name);

// The store's file inside a data directory.
inline constexpr const char* kServerStoreFile = "vandoro-server.db";

}  // namespace vd::server
