#pragma once
// Every address and key the client is configured with, under the names the settings file uses.
// Loaded by app/ from the TOML file; read by the game's areas.

#include <string>

#include "net/socket.h"

namespace vd {

struct Addresses {
    // Host (and path) of the payment site. Empty: the local server's payment page when the game
    // plays on the embedded one; with a configured server and no address nothing opens.
    std::string domain_url;
    std::string app_url = "https://example.test/app";
    std::string apk_url = "https://example.test/apk/vandoro.apk";
    std::string probe_url;  // empty: http(s)://<server url>:<port>/probe
    // Empty: the SMS stand-in of the local server when the game plays on the embedded one;
    // with a configured server and no address no code can be sent.
    std::string sms_send_url;
    std::string terms_url = "https://example.test/terms";
    std::string privacy_url = "https://example.test/privacy";
    std::string refund_url = "https://example.test/refund";
};

struct AccountSettings {
    std::string mail_suffix = "@vandoro.test";
    std::string support_phone = "9000000000";
    std::string sms_api_key;  // a secret: no built-in value, never logged
};

// The [window] section.
struct WindowSettings {
    // How the window draws. Auto: the graphics card's renderer where the machine has a render
    // device, else SDL's own software renderer.
    enum class Renderer { Auto, Gpu, Software };
    Renderer renderer = Renderer::Auto;
};

struct Settings {
    net::LinkSettings server;
    net::LinkSettings roulette_server;  // a copy of `server` unless the file has its own section
    bool serverConfigured = false;      // from the file or --server; false: the embedded server
    std::string matchRecords;           // not in the file: the folder of the match records ("" keeps none)
    Addresses addresses;
    AccountSettings account;
    WindowSettings window;

    // The probe address in effect: the configured one, or the game server's own /probe.
    std::string ProbeUrl() const;
};

}  // namespace vd
