// vandoro-server: the local game server as a program of its own.
//
//   vandoro-server [--host 127.0.0.1] [--port N] [--data-dir DIR] [--config FILE]
//                  [--log-level debug|info|warn|error|off] [--io-threads N] [--export-match ID]
//
// --export-match prints the stream the store kept of that finished match as a match record
// (JSON Lines, the form the player's client keeps) and ends without listening: exit status 0,
// or 1 when the store holds no such match.
//
// Prints "listening on HOST:PORT" as the first line on standard output once bound (tools and
// tests read it) and ends cleanly on SIGINT or SIGTERM: the io thread finishes what it is
// doing, then the store closes. Exit status 2 on bad usage, bad settings, a data folder it
// cannot use or an address it cannot bind.

#include <csignal>
#include <cstdlib>
#include <string_view>
#include <cstdio>
#include <iostream>
#include <map>
#include <string>

#include <CLI/CLI.hpp>
#include <pthread.h>

#include "app/data_dir/data_dir.h"
#include "engine/log.h"
#include "server/config.h"
#include "server/match/match_stream.h"
#include "server/server.h"
#include "server/store/match_stream_store.h"
#include "server/store/store.h"

namespace {

int ExportMatch(const std::string& dataDir, const std::string& matchId) {
    vd::server::Store store;
    std::string error;
    if (dataDir.empty() || !store.Open(dataDir + "/" + vd::server::kServerStoreFile, &error)) {
        std::cerr << "vandoro-server: --export-match: cannot open the store: " << error << "\n";
        return 2;
    }
    const auto kept = vd::server::FindStream(store, matchId);
    if (!kept) {
        std::cerr << "vandoro-server: --export-match: no finished match " << matchId << " in the store\n";
        return 1;
    }
    const auto record = vd::server::ExportRecord(matchId, kept->stream, kept->at, error);
    if (!record) {
        std::cerr << "vandoro-server: --export-match: " << error << "\n";
        return 1;
    }
    std::cout << *record << std::flush;
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"The local Vandoro game server"};
    vd::server::ServerOptions options;
    int port = 0;
    std::string configFile;
    std::string logLevel = "info";
    app.add_option("--host", options.host, "address to listen on")->capture_default_str();
    app.add_option("--port", port, "TCP port; 0 picks a free one")->check(CLI::Range(0, 65535))->capture_default_str();
    app.add_option("--data-dir", options.dataDir, "folder of the accounts, balances and ledger (default: the game's data folder)");
    app.add_option("--config", configFile, "settings file (TOML)");
    options.ioThreads = 0;
    app.add_option("--io-threads", options.ioThreads,
                   "threads for the network, the game's own among them; 0: one per core")
        ->capture_default_str();
    app.add_option("--log-level", logLevel, "debug (also every event received), info, warn, error or off")
        ->check(CLI::IsMember({"debug", "info", "warn", "error", "off"}))
        ->capture_default_str();
    std::string exportMatch;
    app.add_option("--export-match", exportMatch, "print the record of a finished match and end")->type_name("ID");
    // Tests only: one roll's die shown wrong after the commitment, so the players' check can be
    // seen to catch it. Hidden from --help and refused unless the environment asks for the
    // test hooks, so no operator turns it on by a typo and the embedded server never has it.
    int tamperRoll = 0;
    app.add_option("--test-tamper-roll", tamperRoll)->group("")->check(CLI::Range(1, 100000));
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        int status = app.exit(e);
        return status == 0 ? 0 : 2;
    }
    options.port = static_cast<std::uint16_t>(port);
    if (tamperRoll) {
        const char* hooks = std::getenv("VANDORO_TEST_HOOKS");
        if (!hooks || std::string_view(hooks) != "1") {
            std::cerr << "vandoro-server: --test-tamper-roll needs VANDORO_TEST_HOOKS=1\n";
            return 2;
        }
        vd::log::Warn("vandoro-server: TEST HOOK: roll " + std::to_string(tamperRoll) + " of every match is tampered with");
        options.matchPacing.tamperRoll = tamperRoll;
    }
    const std::map<std::string, vd::log::Level> levels = {
        {"debug", vd::log::Level::Debug}, {"info", vd::log::Level::Info}, {"warn", vd::log::Level::Warn},
        {"error", vd::log::Level::Error}, {"off", vd::log::Level::Off}};
    vd::log::SetLevel(levels.at(logLevel));
    if (options.dataDir.empty()) options.dataDir = vd::DefaultDataDir();
    if (options.dataDir.empty()) {
        vd::log::Warn("vandoro-server: no data folder found; accounts live in memory until the server stops");
    } else if (auto problem = vd::PrepareDataDir(options.dataDir)) {
        std::cerr << "vandoro-server: " << *problem << "\n";
        return 2;
    }
    if (!configFile.empty()) {
        if (auto error = vd::server::LoadServerConfig(configFile, options.config)) {
            std::cerr << "vandoro-server: " << *error << "\n";
            return 2;
        }
    }

    if (!exportMatch.empty()) return ExportMatch(options.dataDir, exportMatch);

    // Block the stop signals before any thread starts, so that only the sigwait below sees them.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    vd::server::Server server(options);
    std::string error;
    if (!server.Start(&error)) {
        std::cerr << "vandoro-server: cannot start on " << options.host << ":" << port << ": " << error << "\n";
        return 2;
    }
    std::cout << "listening on " << server.host() << ":" << server.port() << std::endl;

    int received = 0;
    sigwait(&stopSignals, &received);
    server.Stop();
    return 0;
}
