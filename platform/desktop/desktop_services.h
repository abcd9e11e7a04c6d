#pragma once
// Desktop stand-ins for the phone's device services. A desktop has no share sheet, camera or
// vibration motor, so each of these does the nearest useful thing and says so in the log; none
// of them blocks the frame loop. Services that answer later post their callback to a
// FrameQueue, which the program runs once per frame, so every callback runs on the frame loop
// and never inside the call that asked. (The URL opener, the gallery picker, the cropper and
// the random sources have files of their own; the clipboard and screen sleep need SDL and live
// in platform/sdl.)

#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <string_view>

#include "engine/device.h"
#include "platform/desktop/crop_screen.h"
#include "platform/desktop/frame_queue.h"

namespace vd {

class SharePanel;

// In a window, sharing opens the share panel (share_panel.h), which answers when the player
// picks. Without one it puts the text on the clipboard and reports an unknown outcome with no
// app chosen. Installed apps are what VANDORO_INSTALLED_APPS lists (comma-separated package
// names), so QA can play a device that has, say, a messenger installed.
class DesktopShareSheet final : public ShareSheet {
public:
    DesktopShareSheet(Clipboard& clipboard, FrameQueue& queue);  // reads VANDORO_INSTALLED_APPS
    DesktopShareSheet(Clipboard& clipboard, FrameQueue& queue, std::string_view installedApps);
    bool IsAppInstalled(std::string_view package) const override;
    void Share(const ShareRequest& request, Done done) override;

    // Shares go to `panel` from now on (null: back to the clipboard).
    void AttachPanel(SharePanel* panel) { panel_ = panel; }

private:
    Clipboard& clipboard_;
    FrameQueue& queue_;
    std::set<std::string, std::less<>> installed_;
    SharePanel* panel_ = nullptr;
};

class DesktopVibrator final : public Vibrator {
public:
    void Vibrate() override;
};

// No camera: cameraCount() is 0, a capture answers with an empty path and no live image starts.
class DesktopCamera final : public Camera {
public:
    explicit DesktopCamera(FrameQueue& queue) : queue_(queue) {}
    void TakePicture(int maxSize, std::function<void(std::string path)> done) override;
    int cameraCount() const override { return 0; }
    std::unique_ptr<LiveCamera> StartLive(int) override { return nullptr; }

private:
    FrameQueue& queue_;
};

// A random (version 4) UUID made once per data directory and kept in its file "device-id".
// A file that does not hold a UUID is replaced by a new one.
class DesktopDeviceIdentity final : public DeviceIdentity {
public:
    explicit DesktopDeviceIdentity(const std::filesystem::path& dataDir);
    std::string UniqueIdentifier() const override { return id_; }

    static std::string NewUuid();
    static bool IsUuid(std::string_view text);

private:
    std::string id_;
};

}  // namespace vd
