/*
 * Answers share, vibration and camera requests on a machine without those devices, and supplies a
 * lasting identifier. Callbacks are posted to the frame queue, unless a share panel is attached
 * and takes over the request, callback included. The identity is settled in its constructor: a
 * valid stored UUID wins, otherwise a new one is made first and then stored, so a failed write
 * costs only its permanence.
 */
#include "platform/desktop/desktop_services.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <system_error>

#include "engine/log.h"
#include "platform/desktop/random.h"
#include "platform/desktop/share_panel.h"

namespace vd {

// --- share sheet -------------------------------------------------------------------------

DesktopShareSheet::DesktopShareSheet(Clipboard& clipboard, FrameQueue& queue)
    : DesktopShareSheet(clipboard, queue, [] {
          const char* apps = std::getenv("VANDORO_INSTALLED_APPS");
          // A string_view cannot be built from null. The view is only read while the constructor
          // runs; the names are copied into installed_.
          return std::string_view(apps ? apps : "");
      }()) {}

DesktopShareSheet::DesktopShareSheet(Clipboard& clipboard, FrameQueue& queue,
                                     std::string_view installedApps)
    : clipboard_(clipboard), queue_(queue) {
    while (!installedApps.empty()) {
        const auto comma = installedApps.find(',');
        std::string_view name = installedApps.substr(0, comma);
        while (!name.empty() && name.front() == ' ') name.remove_prefix(1);
        while (!name.empty() && name.back() == ' ') name.remove_suffix(1);
        // Blank entries are dropped and repeats merge in the set: "a, ,b,a" gives a and b.
        if (!name.empty()) installed_.emplace(name);
        if (comma == std::string_view::npos) break;
        installedApps.remove_prefix(comma + 1);
    }
}

bool DesktopShareSheet::IsAppInstalled(std::string_view package) const {
    return installed_.find(package) != installed_.end();
}

void DesktopShareSheet::Share(const ShareRequest& request, Done done) {
    if (panel_) {
        panel_->Open(request, std::move(done));
        return;
    }
    clipboard_.SetText(request.text);
    log::Info("share: " + (request.targetApp.empty() ? std::string("any") : request.targetApp) + ", " +
              std::to_string(request.text.size()) + " bytes put on the clipboard");
    if (done) queue_.Post([done = std::move(done)] { done(ShareResult::Unknown, std::string()); });
}

// --- vibration, camera ---------------------------------------------------------------------

void DesktopVibrator::Vibrate() { log::Info("vibrate"); }

void DesktopCamera::TakePicture(int maxSize, std::function<void(std::string)> done) {
    log::Info("camera: none on this device");
    if (done) queue_.Post([done = std::move(done)] { done(std::string()); });
}

// --- device identity ---------------------------------------------------------------------

std::string DesktopDeviceIdentity::NewUuid() {
    unsigned char b[16];
    SecureRandom().Fill(b, sizeof b);
    // The third group thus starts with 4 and the fourth with 8, 9, a or b: 0xAB becomes 0x4B here,
    // 0xFF becomes 0xBF below.
    b[6] = static_cast<unsigned char>((b[6] & 0x0F) | 0x40);  // version 4: random
    b[8] = static_cast<unsigned char>((b[8] & 0x3F) | 0x80);  // the RFC 4122 variant
    static constexpr char hex[] = "0123456789abcdef";
    std::string s;
    s.reserve(36);
    for (int i = 0; i < 16; ++i) {
        // At two digits a byte, the hyphens land at 8, 13, 18 and 23, where IsUuid looks for them.
        if (i == 4 || i == 6 || i == 8 || i == 10) s += '-';
        s += hex[b[i] >> 4];
        s += hex[b[i] & 15];
    }
    return s;
}

// Checks the form NewUuid writes and no more: capitals fail, while the version and variant digits
// are not looked at.
bool DesktopDeviceIdentity::IsUuid(std::string_view text) {
    if (text.size() != 36) return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (i == 8 || i == 13 || i == 18 || i == 23) {
            if (c != '-') return false;
        } else if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) {
            return false;
        }
    }
    return true;
}

namespace {

// Writes to a temporary file and renames it over the old one, so a crash midway leaves either
// the old identifier or the new one, never half of one.
bool WriteAtomically(const std::filesystem::path& file, const std::string& text) {
    // Beside the target, so that the rename stays within one file system, where it is atomic.
    const std::filesystem::path temp = file.string() + ".tmp";
    const int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    // A short write counts as a failure, and fsync comes before the rename so that the text is on
    // the disk before the name points at it.
    const bool written = write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size()) && fsync(fd) == 0;
    close(fd);
    if (!written || rename(temp.c_str(), file.c_str()) != 0) {
        unlink(temp.c_str());
        return false;
    }
    return true;
}

}  // namespace

DesktopDeviceIdentity::DesktopDeviceIdentity(const std::filesystem::path& dataDir) {
    const std::filesystem::path file = dataDir / "device-id";
    {
        std::ifstream in(file, std::ios::binary);
        char buffer[64];
        in.read(buffer, sizeof buffer);
        std::string_view text(buffer, static_cast<std::size_t>(in.gcount()));
        while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ')) text.remove_suffix(1);
        if (IsUuid(text)) {
            id_ = text;
            return;
        }
        // A missing file, as on a first run, reads 0 bytes and gets no warning.
        if (in.gcount() > 0) log::Warn("device id: the stored identifier is unreadable, making a new one");
    }
    id_ = NewUuid();
    // The error is not looked at here: without the directory the write below fails and is logged.
    std::error_code ec;
    std::filesystem::create_directories(dataDir, ec);
    if (!WriteAtomically(file, id_ + "\n"))
        log::Warn("device id: cannot store it in " + dataDir.string() + "; it lasts for this run only");
}

}  // namespace vd
