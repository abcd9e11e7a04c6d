#pragma once
// The frame of an end-to-end test: a folder of its own with "client" and "server" in it, the real
// vandoro-server on a free port, and the client's settings file that sends the code step's text
// messages to that server's stand-in. On a failure the server's and the client's logs are printed.

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "integration/e2e_support.h"
#include "tests/support/child_process.h"
#include "tests/support/temp_dir.h"

namespace vd::test {

class EndToEnd : public ::testing::Test {
protected:
    void SetUp() override {
        if (!ProgramsBuilt()) GTEST_SKIP() << "the programs are not built";
        for (const char* sub : {"client", "server"}) std::filesystem::create_directories(Path(sub));
    }
    void TearDown() override {
        if (!HasFailure()) return;
        std::cerr << "--- server\n" << ReadFile(Path("server.err")) << "--- client\n"
                  << ReadFile(Path("client") / "vandoro.log");
    }

    std::filesystem::path Path(std::string_view name) const { return dir.path() / name; }
    void Write(std::string_view name, const std::string& text) const { std::ofstream(Path(name)) << text; }

    // vandoro-server with the settings `config` on `port` (0: a free one), its data in "server" and
    // its output in TAG.out and TAG.err, at the debug level: tests read its per-event lines.
    std::unique_ptr<ChildProcess> LaunchServer(const std::string& config, int port = 0,
                                               std::string_view tag = "server") const {
        Write("server.toml", config);
        return std::make_unique<ChildProcess>(
            std::vector<std::string>{VANDORO_SERVER_BIN, "--port", std::to_string(port), "--data-dir",
                                     Path("server").string(), "--config", Path("server.toml").string(),
                                     "--log-level", "debug"},
            Path(std::string(tag) + ".out"), Path(std::string(tag) + ".err"));
    }

    // Launches `server` with `config`, waits for its port and writes the client's settings for it.
    // `moreAddresses` are further lines of the client's [addresses] table.
    void StartServer(const std::string& config, const std::string& moreAddresses = {}) {
        server = LaunchServer(config);
        const auto listening = ListeningPort(*server);
        ASSERT_TRUE(listening) << server->errors();
        port = *listening;
        WriteClientSettings(port, moreAddresses);
    }

    // "client.toml": a quick reconnect, and text messages to the stand-in of the server on `smsPort`.
    void WriteClientSettings(int smsPort, const std::string& moreAddresses = {}) const {
        Write("client.toml", "[server]\nreconnectTime = 500\n[addresses]\nsms_send_url = \"http://127.0.0.1:" +
                                 std::to_string(smsPort) + "/send/\"\n" + moreAddresses);
    }

    // The command line of a client with its data in `folder`, linked to the server on `link`
    // (0: the one StartServer started).
    std::vector<std::string> ClientArgs(const std::string& folder, int link = 0) const {
        std::filesystem::create_directories(Path(folder));
        return {VANDORO_CLIENT_BIN, "--headless", "--data-dir", Path(folder).string(), "--config",
                Path("client.toml").string(), "--server", "ws://127.0.0.1:" + std::to_string(link ? link : port)};
    }

    // The client's scene once the commands sent before it have run.
    std::string Dump(ChildProcess& client, std::chrono::seconds limit = std::chrono::seconds(30)) {
        const auto file = Path("dump" + std::to_string(++dumps_) + ".json");
        Steer(client, {"dump " + file.string()});
        // The client writes a dump beside its place and moves it there whole.
        return AwaitInFile(file, [](const std::string& text) { return text; }, limit);
    }

    void StopServer() {
        server->Signal(SIGTERM);
        ASSERT_EQ(server->WaitExit(std::chrono::seconds(10)), 0) << server->errors();
    }

    TempDir dir;
    std::unique_ptr<ChildProcess> server;
    int port = 0;

private:
    int dumps_ = 0;
};

}  // namespace vd::test
