/*
 * Finds the default data folder from the environment and creates a data folder on request. The two
 * functions are independent: a caller may pass PrepareDataDir a folder of its own, and an empty
 * path from DefaultDataDir comes back from it as an error message.
 */
#include "app/data_dir/data_dir.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace vd {

std::string DefaultDataDir() {
    namespace fs = std::filesystem;
    // A relative XDG_DATA_HOME is passed over, as the XDG specification asks, and HOME is tried
    // next.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && fs::path(xdg).is_absolute())
        return (fs::path(xdg) / "vandoro").string();
    if (const char* home = std::getenv("HOME"); home && *home)
        return (fs::path(home) / ".local" / "share" / "vandoro").string();
    return {};
}

std::optional<std::string> PrepareDataDir(const std::string& dir) {
    namespace fs = std::filesystem;
    if (dir.empty()) return "no data directory: set --data-dir, XDG_DATA_HOME or HOME";
    std::error_code ec;
    // A folder that already exists is accepted with the permissions it has.
    if (fs::is_directory(dir, ec)) return std::nullopt;
    const fs::path parent = fs::path(dir).parent_path();
    if (!parent.empty()) {
        fs::create_directories(parent, ec);
        if (ec) return dir + ": cannot create the data directory: " + ec.message();
    }
    // EEXIST is let through because another process may have created the path since the check
    // above; the test below then decides whether it is a folder.
    if (::mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST)
        return dir + ": cannot create the data directory: " + std::strerror(errno);
    if (!fs::is_directory(dir, ec)) return dir + ": not a directory";
    return std::nullopt;
}

}  // namespace vd
