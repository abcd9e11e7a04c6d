// The settings file, the --server override and the secret from the environment.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "app/settings_file.h"
#include "core/settings.h"

namespace vd {
namespace {

// Checks how the settings are put together from a file, the --server option and an environment
// variable, and which message a bad value gives. Most cases are rows of one table: the test copies
// a row into SettingsSources, calls BuildSettings, and then either looks for the expected piece of
// the error or runs the row's own check. Those cases work on text in memory and touch no disk. The
// last tests go through LoadSettings, which reads a real file and the real environment, and
// compare the example file with the built-in defaults.
struct Case {
    const char* name;
    const char* file;  // nullptr: no --config
    const char* server = "";
    const char* envKey = "";
    const char* error = nullptr;  // expected part of the message; nullptr: success
    std::function<void(const Settings&)> check = {};
};

// Compares just the address part of a link. The timing values are checked separately, as an
// override of the address must leave them alone.
void ExpectLink(const net::LinkSettings& l, const char* url, int port, bool secure) {
    EXPECT_EQ(l.url, url);
    EXPECT_EQ(l.port, port);
    EXPECT_EQ(l.secure, secure);
}

// Values follow the field order of Case: name, file text, --server, environment key, error, check.
// Rows that succeed come first and give nullptr as the error. Failing rows come after them, leave
// out the check, and quote as much of the message as is needed to recognise it, such as the
// section and key.
const Case kCases[] = {
    {"no file: defaults and the embedded server", nullptr, "", "", nullptr,
     [](const Settings& s) {
         EXPECT_FALSE(s.serverConfigured);
         ExpectLink(s.server, "127.0.0.1", 3000, false);
         ExpectLink(s.roulette_server, "127.0.0.1", 3000, false);
         // With no probe_url set, the address is built from the game server: http because secure
         // is false, then host, port and /probe.
         EXPECT_EQ(s.ProbeUrl(), "http://127.0.0.1:3000/probe");
         EXPECT_TRUE(s.account.sms_api_key.empty());
     }},
    {"an empty file changes nothing", "", "", "", nullptr,
     [](const Settings& s) { EXPECT_FALSE(s.serverConfigured); }},
    {"every section", R"(
[server]
url = "game.test"
port = 4000
secure = true
reconnectTime = 1500
pingTimeout = 7
pingInterval = 9000
timeToDropAck = 3
[addresses]
domain_url = "pay.test/checkout"
probe_url = "https://probe.test/ok"
[account]
mail_suffix = "@x.test"
support_phone = "9123456789"
sms_api_key = "file-key"
)", "", "", nullptr,
     [](const Settings& s) {
         EXPECT_TRUE(s.serverConfigured);
         ExpectLink(s.server, "game.test", 4000, true);
         EXPECT_EQ(s.server.reconnectTime, 1500);
         EXPECT_EQ(s.server.pingTimeout, 7);
         EXPECT_EQ(s.server.pingInterval, 9000);
         EXPECT_EQ(s.server.timeToDropAck, 3);
         // There is no [roulette_server] section in this file, so the second link takes over the
         // values of [server], timings included.
         ExpectLink(s.roulette_server, "game.test", 4000, true);
         EXPECT_EQ(s.roulette_server.pingInterval, 9000);
         EXPECT_EQ(s.addresses.domain_url, "pay.test/checkout");
         EXPECT_EQ(s.addresses.app_url, "https://example.test/app");  // absent: default
         EXPECT_EQ(s.ProbeUrl(), "https://probe.test/ok");
         EXPECT_EQ(s.account.mail_suffix, "@x.test");
         EXPECT_EQ(s.account.support_phone, "9123456789");
         EXPECT_EQ(s.account.sms_api_key, "file-key");
     }},
    {"a roulette section starts from [server]", R"(
[server]
url = "game.test"
port = 4000
[roulette_server]
port = 4001
)", "", "", nullptr,
     [](const Settings& s) {
         ExpectLink(s.server, "game.test", 4000, false);
         // The section replaces the port alone; the host still comes from [server].
         ExpectLink(s.roulette_server, "game.test", 4001, false);
     }},
    {"--server without a roulette section moves both links", "[server]\nport = 4000\npingTimeout = 9\n",
     "ws://10.0.0.5:4100", "", nullptr,
     [](const Settings& s) {
         EXPECT_TRUE(s.serverConfigured);
         // The file's port 4000 gives way to the 4100 of the option.
         ExpectLink(s.server, "10.0.0.5", 4100, false);
         EXPECT_EQ(s.server.pingTimeout, 9);  // only the address is overridden
         ExpectLink(s.roulette_server, "10.0.0.5", 4100, false);
         EXPECT_EQ(s.ProbeUrl(), "http://10.0.0.5:4100/probe");
     }},
    {"--server leaves a roulette section alone", "[roulette_server]\nport = 5000\n", "wss://game.test:443", "",
     nullptr,
     [](const Settings& s) {
         EXPECT_TRUE(s.serverConfigured);
         ExpectLink(s.server, "game.test", 443, true);
         // The file names no host for this link, so it keeps the default host with its own port
         // 5000. The --server address does not reach it, because the section exists.
         ExpectLink(s.roulette_server, "127.0.0.1", 5000, false);
         // The port is written out even though 443 is the default for https; wss is what turned
         // secure on.
         EXPECT_EQ(s.ProbeUrl(), "https://game.test:443/probe");
     }},
    {"--server without a file", nullptr, "wss://game.test/", "", nullptr,
     [](const Settings& s) {
         EXPECT_TRUE(s.serverConfigured);
         // Without a port in the address the link gets 0, which here means that none was given. A
         // single trailing slash is accepted, while a longer path is refused by a row further
         // down, and so is an explicit port 0.
         ExpectLink(s.server, "game.test", 0, true);
         ExpectLink(s.roulette_server, "game.test", 0, true);
         // A port of 0 is left out of the address rather than written as ":0".
         EXPECT_EQ(s.ProbeUrl(), "https://game.test/probe");
     }},
    {"the environment's key wins over the file's", "[account]\nsms_api_key = \"file-key\"\n", "", "env-key",
     nullptr, [](const Settings& s) { EXPECT_EQ(s.account.sms_api_key, "env-key"); }},
    {"a relative caFile is found beside the settings file", "[server]\ncaFile = \"ca.pem\"\n", "", "", nullptr,
     [](const Settings& s) {
         // The folder comes from the settings file's name, /etc/vandoro/vandoro.toml, and not from
         // the working directory. The roulette link inherits the finished path.
         EXPECT_EQ(s.server.caFile, "/etc/vandoro/ca.pem");
         EXPECT_EQ(s.roulette_server.caFile, "/etc/vandoro/ca.pem");
     }},
    {"the window's renderer", "[window]\nrenderer = \"software\"\n", "", "", nullptr,
     [](const Settings& s) { EXPECT_EQ(s.window.renderer, WindowSettings::Renderer::Software); }},
    {"no renderer named: the one that suits the machine", "[window]\n", "", "", nullptr,
     [](const Settings& s) { EXPECT_EQ(s.window.renderer, WindowSettings::Renderer::Auto); }},

    {"unknown key", "[server]\nhost = \"x\"\n", "", "", "[server] host: unknown key"},
    {"an unknown renderer", "[window]\nrenderer = \"vulkan\"\n", "", "",
     "[window] renderer: expected \"auto\", \"gpu\" or \"software\", got \"vulkan\""},
    {"a renderer that is no string", "[window]\nrenderer = 1\n", "", "", "[window] renderer: expected a string"},
    {"an unknown window key", "[window]\nvsync = true\n", "", "", "[window] vsync: unknown key"},
    {"unknown section", "[graphics]\nvsync = true\n", "", "", "[graphics]: unknown section"},
    {"a section given as a value", "server = 5\n", "", "", "server: expected a section"},
    {"port as a string", "[server]\nport = \"3000\"\n", "", "", "[server] port: expected an integer"},
    {"port as a float", "[server]\nport = 3000.0\n", "", "", "[server] port: expected an integer"},
    {"port out of range", "[server]\nport = 70000\n", "", "", "[server] port: expected an integer from 0 to 65535, got 70000"},
    {"negative port", "[roulette_server]\nport = -1\n", "", "", "[roulette_server] port"},
    {"ping interval of zero", "[server]\npingInterval = 0\n", "", "", "[server] pingInterval"},
    {"secure as a number", "[server]\nsecure = 1\n", "", "", "[server] secure: expected true or false"},
    {"empty host", "[server]\nurl = \"\"\n", "", "", "[server] url: expected a host name"},
    {"host with a scheme", "[server]\nurl = \"ws://game.test\"\n", "", "", "[server] url: expected a host name"},
    {"host with a port", "[roulette_server]\nurl = \"game.test:3000\"\n", "", "", "[roulette_server] url"},
    {"address as a number", "[addresses]\napp_url = 5\n", "", "", "[addresses] app_url: expected a string"},
    {"payment host with a scheme", "[addresses]\ndomain_url = \"http://pay.test\"\n", "", "", "[addresses] domain_url"},
    {"support phone not ten digits", "[account]\nsupport_phone = \"+91 900000\"\n", "", "", "[account] support_phone"},
    {"malformed file", "[server\nport = 1\n", "", "", "/etc/vandoro/vandoro.toml:1:"},
    {"duplicate section", "[server]\nport = 1\n[server]\nport = 2\n", "", "", "/etc/vandoro/vandoro.toml:3:"},
    {"--server with another scheme", nullptr, "http://game.test:3000", "", "--server: expected ws://HOST:PORT"},
    {"--server without a host", nullptr, "ws://:3000", "", "--server"},
    {"--server with port 0", nullptr, "ws://game.test:0", "", "--server: the port"},
    {"--server with a port too large", nullptr, "ws://game.test:65536", "", "--server: the port"},
    {"--server with a bad port", nullptr, "ws://game.test:30x", "", "--server: the port"},
    {"--server with a path", nullptr, "ws://game.test:3000/socket.io", "", "--server"},
    {"--server with credentials", nullptr, "ws://me@game.test:3000", "", "--server"},
    {"--server with a bad file still names the file", "[server]\nport = true\n", "ws://game.test:1", "",
     "[server] port"},
};

TEST(Settings, FileOverrideAndEnvironmentTable) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        SettingsSources sources;
        // Null leaves fileText unset, meaning no file was given, while an empty string is a file
        // without content. Both are valid and have a row each.
        if (c.file) sources.fileText = c.file;
        // Set for rows without a file too. The name is used in syntax errors, where the line
        // number follows it, and as the base for a relative caFile; no such file has to exist.
        sources.fileName = "/etc/vandoro/vandoro.toml";
        sources.serverUrl = c.server;
        sources.smsApiKeyEnv = c.envKey;
        Settings settings;
        const auto error = BuildSettings(sources, settings);
        if (c.error) {
            ASSERT_TRUE(error.has_value());
            // A search for part of the message, so a row may give just its beginning or its key.
            // The ASSERT above guards the dereference.
            EXPECT_NE(error->find(c.error), std::string::npos) << *error;
        } else {
            ASSERT_FALSE(error.has_value()) << *error;
            // The check is optional, and calling an empty std::function would throw.
            if (c.check) c.check(settings);
        }
    }
}

TEST(Settings, MessagesNeverCarryTheSecret) {
    SettingsSources sources;
    sources.fileName = "vandoro.toml";
    // The key is given as a number, so it fails the type check. Other type errors may show the
    // value they found, but this one must name the key and keep its value out, since messages can
    // end up in logs.
    sources.fileText = "[account]\nsms_api_key = 918273645\n";
    Settings settings;
    const auto error = BuildSettings(sources, settings);
    ASSERT_TRUE(error.has_value());
    EXPECT_NE(error->find("sms_api_key"), std::string::npos);
    EXPECT_EQ(error->find("918273645"), std::string::npos) << *error;
}

TEST(Settings, ProbeAddressFollowsTheServer) {
    Settings s;
    s.server.url = "game.test";
    // Port 0 leaves the port out, 8443 is written into the address, and a configured probe_url
    // replaces the built address completely.
    s.server.port = 0;
    s.server.secure = true;
    EXPECT_EQ(s.ProbeUrl(), "https://game.test/probe");
    s.server.port = 8443;
    EXPECT_EQ(s.ProbeUrl(), "https://game.test:8443/probe");
    s.addresses.probe_url = "http://elsewhere.test/p";
    EXPECT_EQ(s.ProbeUrl(), "http://elsewhere.test/p");
}

// The example in the repository documents the defaults: loading it must change nothing.
TEST(Settings, ExampleFileHoldsTheDefaults) {
    const auto example = std::filesystem::path(VANDORO_SOURCE_DIR) / "config/vandoro.example.toml";
    Settings loaded;
    // The empty second argument means no --server override, so any difference from the defaults
    // comes from the file or the environment.
    ASSERT_EQ(LoadSettings(example.string(), "", loaded), std::nullopt);
    const Settings defaults;
    // Both links are compared with the defaults of the game server, because the roulette link
    // starts from the same values.
    for (const auto* link : {&loaded.server, &loaded.roulette_server}) {
        EXPECT_EQ(link->url, defaults.server.url);
        EXPECT_EQ(link->port, defaults.server.port);
        EXPECT_EQ(link->secure, defaults.server.secure);
        EXPECT_EQ(link->reconnectTime, defaults.server.reconnectTime);
        EXPECT_EQ(link->pingTimeout, defaults.server.pingTimeout);
        EXPECT_EQ(link->pingInterval, defaults.server.pingInterval);
        EXPECT_EQ(link->timeToDropAck, defaults.server.timeToDropAck);
        EXPECT_EQ(link->caFile, defaults.server.caFile);
    }
    const Addresses& a = loaded.addresses;
    const Addresses& d = defaults.addresses;
    EXPECT_EQ(a.domain_url, d.domain_url);
    EXPECT_EQ(a.app_url, d.app_url);
    EXPECT_EQ(a.apk_url, d.apk_url);
    EXPECT_EQ(a.probe_url, d.probe_url);
    EXPECT_EQ(a.sms_send_url, d.sms_send_url);
    EXPECT_EQ(a.terms_url, d.terms_url);
    EXPECT_EQ(a.privacy_url, d.privacy_url);
    EXPECT_EQ(a.refund_url, d.refund_url);
    EXPECT_EQ(loaded.account.mail_suffix, defaults.account.mail_suffix);
    EXPECT_EQ(loaded.account.support_phone, defaults.account.support_phone);
    // LoadSettings also reads the environment, so on a machine where this variable is set the key
    // may rightly differ from the file's.
    if (!std::getenv("VANDORO_SMS_API_KEY")) {
        EXPECT_EQ(loaded.account.sms_api_key, "");
    }
}

TEST(Settings, LoadReadsTheFileAndTheEnvironment) {
    const auto dir = std::filesystem::path(::testing::TempDir()) / "vandoro-settings-test";
    std::filesystem::create_directories(dir);
    const auto file = dir / "v.toml";
    // The temporary stream closes at the end of the statement, so the content is on disk before
    // LoadSettings opens the file.
    std::ofstream(file) << "[server]\nport = 4321\n[account]\nsms_api_key = \"from-file\"\n";

    ::setenv("VANDORO_SMS_API_KEY", "from-env", 1);
    // Each load gets a fresh Settings object, so no value from an earlier load can hide a missing
    // one.
    Settings s;
    EXPECT_EQ(LoadSettings(file.string(), "", s), std::nullopt);
    EXPECT_EQ(s.server.port, 4321);
    EXPECT_EQ(s.account.sms_api_key, "from-env");

    ::setenv("VANDORO_SMS_API_KEY", "", 1);  // set but empty: the file's key stays
    Settings t;
    EXPECT_EQ(LoadSettings(file.string(), "", t), std::nullopt);
    EXPECT_EQ(t.account.sms_api_key, "from-file");
    ::unsetenv("VANDORO_SMS_API_KEY");

    Settings u;
    // A file that was asked for but doesn't exist is an error that names it, unlike giving no file
    // at all, which yields the defaults.
    const auto missing = LoadSettings((dir / "absent.toml").string(), "", u);
    ASSERT_TRUE(missing.has_value());
    EXPECT_NE(missing->find("absent.toml"), std::string::npos);
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace vd
