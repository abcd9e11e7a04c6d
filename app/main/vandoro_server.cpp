// vandoro-server: the local game server as a program of its own.
//
//   vandoro-server [--port N] [--host 127.0.0.1]
//
// Prints "listening on HOST:PORT" on standard output once bound (tools and tests read it) and
// ends cleanly on SIGINT or SIGTERM. Exit status 2 on bad usage or an address it cannot bind.

#include <csignal>
#include <cstdio>
#include <iostream>
#include <string>

#include <CLI/CLI.hpp>
#include <pthread.h>

#include "server/server.h"

int main(int argc, char** argv) {
    CLI::App app{"The local Vandoro game server"};
    vd::server::ServerOptions options;
    int port = 0;
    app.add_option("--port", port, "TCP port; 0 picks a free one")->check(CLI::Range(0, 65535));
    app.add_option("--host", options.host, "address to listen on")->capture_default_str();
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        int status = app.exit(e);
        return status == 0 ? 0 : 2;
    }
    options.port = static_cast<std::uint16_t>(port);

    // Block the stop signals before any thread starts, so that only the sigwait below sees them.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    vd::server::Server server(options);
    std::string error;
    if (!server.Start(&error)) {
        std::cerr << "vandoro-server: cannot listen on " << options.host << ":" << port << ": " << error << "\n";
        return 2;
    }
    std::cout << "listening on " << server.host() << ":" << server.port() << std::endl;

    int received = 0;
    sigwait(&stopSignals, &received);
    server.Stop();
    return 0;
}
