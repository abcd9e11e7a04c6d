#pragma once
// The settings file (TOML) and the --server override, read into vd::Settings. The TOML library
// stays inside settings_file.cpp.

#include <optional>
#include <string>
#include <string_view>

#include "core/settings.h"
#include "net/socket.h"

namespace vd {

// Everything the settings are built from. Members left empty are "not given".
struct SettingsSources {
    std::optional<std::string> fileText;  // the contents of --config
    std::string fileName;                 // for messages; a relative caFile is taken from its folder
    std::string serverUrl;                // --server
    std::string smsApiKeyEnv;             // VANDORO_SMS_API_KEY; when not empty it wins over the file
};

// Fills `out` (which starts from the built-in defaults) and returns nullopt, or returns a
// one-line message naming the offending key or value. Never mentions a secret's value.
std::optional<std::string> BuildSettings(const SettingsSources& sources, Settings& out);

// Reads --config (when given), the environment and --server, as the program starts.
std::optional<std::string> LoadSettings(const std::string& configPath, const std::string& serverUrl,
                                        Settings& out);

// ws://HOST[:PORT] or wss://HOST[:PORT] (a trailing "/" is allowed) into url, port and secure.
// No port gives 0, the scheme's default.
std::optional<std::string> ApplyServerUrl(std::string_view address, net::LinkSettings& link);

}  // namespace vd
