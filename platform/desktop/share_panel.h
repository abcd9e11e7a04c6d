#pragma once
// The desktop's share sheet in the window: a panel of its own, drawn over whatever scene is up,
// that shows the text and offers to copy it or to send it through the messenger's web chat.
// The window draws the panel's tree after the scene and, while it is open, gives it every tap.
//
// Copying answers Shared with the app "clipboard"; the messenger answers Shared with its
// package name; Cancel answers NotShared. A new share while the panel is open closes the
// earlier one as NotShared. Without a window nobody could press anything, so the program
// attaches the panel only when it opens one (see DesktopShareSheet).

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/device.h"
#include "engine/event_system.h"
#include "engine/game_object.h"

namespace vd {

class SharePanel {
public:
    // The messenger's web chat address that opens with `text` ready to send.
    using ChatAddress = std::function<std::string(std::string_view text)>;
    static constexpr std::string_view kMessengerApp = "com.whatsapp";

    SharePanel(Clipboard& clipboard, UrlOpener& urls, ChatAddress chatAddress);
    SharePanel(const SharePanel&) = delete;
    SharePanel& operator=(const SharePanel&) = delete;

    void Open(const ShareRequest& request, ShareSheet::Done done);
    bool isOpen() const { return root_.activeSelf(); }
    // The phone's back button: closes an open panel as its Cancel button does.
    void Cancel() {
        if (isOpen()) Finish(ShareResult::NotShared, {});
    }

    // What the window draws and presses.
    GameObject& root() { return root_; }
    EventSystem& events() { return events_; }

private:
    void Finish(ShareResult result, std::string app);

    Clipboard& clipboard_;
    UrlOpener& urls_;
    ChatAddress chatAddress_;
    GameObject root_{"sharePanel"};
    EventSystem events_;
    Text* text_ = nullptr;  // the text being shared, as the panel shows it
    std::string sharing_;
    ShareSheet::Done done_;
};

}  // namespace vd
