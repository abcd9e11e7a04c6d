#pragma once
// Opens an address with the desktop's handler, as Unix tools do: the BROWSER environment
// variable first (a colon-separated list of commands, tried in order until one starts; a
// command's "%s" is replaced by the address, otherwise the address is added as the last
// argument; "%%" is a literal "%"), then xdg-open. Commands are split at blanks and run without
// a shell, so the address always stays one argument. Only addresses with a scheme are opened,
// which also keeps an address from passing for an option ("-…") of the program. The log names
// the host only: queries carry player data.

#include <string>
#include <string_view>
#include <vector>

#include "engine/device.h"

namespace vd {

class DesktopUrlOpener final : public UrlOpener {
public:
    DesktopUrlOpener();                      // reads BROWSER
    explicit DesktopUrlOpener(std::string browser);
    bool OpenURL(std::string_view url) override;

    // The argument vectors to try for `url`, in order (BROWSER's, then xdg-open's).
    static std::vector<std::vector<std::string>> Commands(std::string_view browser,
                                                          std::string_view url);

private:
    std::string browser_;
};

// What of an address may go to the log: its scheme and host, without user, port, path or query.
std::string UrlForLog(std::string_view url);

}  // namespace vd
