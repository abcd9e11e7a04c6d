#pragma once
// Recording fakes of the device services, for unit tests. Each one records what the game asked
// of it; the services that answer later (share sheet, camera, gallery, cropper) hold the request
// until the test resolves it, and then run the callback at once, on the test's thread, which
// plays the frame loop. Nothing here touches the operating system.

#include <deque>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/device.h"

namespace vd::test {

class RecordingUrlOpener final : public UrlOpener {
public:
    bool OpenURL(std::string_view url) override {
        opened.emplace_back(url);
        return opens;
    }
    bool opens = true;  // false: as a desktop with no browser
    std::vector<std::string> opened;
};

class RecordingShareSheet final : public ShareSheet {
public:
    bool IsAppInstalled(std::string_view package) const override;
    void Share(const ShareRequest& request, Done done) override;

    // Finishes the oldest open share with this outcome. False when none is open.
    bool Complete(ShareResult result, std::string selectedApp = {});
    std::size_t openCount() const { return open_.size(); }

    std::set<std::string, std::less<>> installed;  // package names IsAppInstalled reports
    std::vector<ShareRequest> requests;            // every Share, in order

private:
    std::deque<Done> open_;
};

class RecordingClipboard final : public Clipboard {
public:
    void SetText(std::string_view text) override { copies.emplace_back(text); }
    std::string GetText() const override { return copies.empty() ? std::string() : copies.back(); }
    std::vector<std::string> copies;  // every SetText, in order
};

class RecordingVibrator final : public Vibrator {
public:
    void Vibrate() override { ++count; }
    int count = 0;
};

class RecordingScreenSleep final : public ScreenSleep {
public:
    void SetNeverSleep(bool never) override { calls.push_back(never); }
    bool neverSleep() const { return !calls.empty() && calls.back(); }
    std::vector<bool> calls;
};

class FixedDeviceIdentity final : public DeviceIdentity {
public:
    std::string UniqueIdentifier() const override { return id; }
    std::string id = "00000000-0000-4000-8000-000000000001";
};

// A live image whose frame the test sets; it records whether it was stopped.
class FakeLiveCamera final : public LiveCamera {
public:
    std::shared_ptr<const Picture> frame() const override { return picture; }
    void Stop() override { *stopped = true; }
    std::shared_ptr<const Picture> picture;
    std::shared_ptr<bool> stopped = std::make_shared<bool>(false);
};

class RecordingCamera final : public Camera {
public:
    void TakePicture(int maxSize, std::function<void(std::string path)> done) override;
    int cameraCount() const override { return cameras; }
    // Starts a FakeLiveCamera for an index below `cameras`; records the index either way.
    std::unique_ptr<LiveCamera> StartLive(int index) override;

    // Answers the oldest open capture with `path` (empty: cancelled). False when none is open.
    bool Resolve(std::string path);
    std::size_t openCount() const { return open_.size(); }

    int cameras = 1;
    std::vector<int> requests;     // maxSize of every TakePicture
    std::vector<int> liveStarts;   // index of every StartLive
    std::vector<std::shared_ptr<bool>> liveStopped;  // per started live image: whether it was stopped

private:
    std::deque<std::function<void(std::string)>> open_;
};

class RecordingGallery final : public GalleryPicker {
public:
    struct Request {
        std::string title;
        std::string mimeType;
    };
    void PickImage(std::string_view title, std::string_view mimeType,
                   std::function<void(std::string path)> done) override;

    bool Resolve(std::string path);  // empty: the player backed out
    std::size_t openCount() const { return open_.size(); }

    std::vector<Request> requests;

private:
    std::deque<std::function<void(std::string)>> open_;
};

class RecordingCropper final : public ImageCropper {
public:
    struct Request {
        std::shared_ptr<const Picture> image;
        CropSettings settings;
    };
    // Open while a request waits for the test, as the real cropper's screen is up until the
    // player finishes.
    bool IsOpen() const override { return static_cast<bool>(open_); }
    void Open(std::shared_ptr<const Picture> image, const CropSettings& settings,
              std::function<void(std::shared_ptr<const Picture>)> done) override;

    // Closes the cropper with this result (null: cancelled). False when it is not open.
    bool Resolve(std::shared_ptr<const Picture> cropped);

    std::vector<Request> requests;

private:
    std::function<void(std::shared_ptr<const Picture>)> open_;
};

// The screen is whatever picture the test puts here (null: no screen).
class RecordingScreenCapture final : public ScreenCapture {
public:
    std::shared_ptr<Picture> CaptureScreen() override {
        ++captures;
        return screen ? std::make_shared<Picture>(*screen) : nullptr;
    }
    std::shared_ptr<const Picture> screen;
    int captures = 0;
};

// Hands out queued values first, then a fixed one. A queued value outside the asked range is a
// mistake in the test; it is logged and the range's lower bound is returned instead, so the code
// under test never sees an impossible draw.
class ScriptedRandom final : public Random {
public:
    int Range(int minInclusive, int maxExclusive) override;
    float Value() override;

    std::deque<int> ranges;
    std::deque<float> values;
    int fixedRange = 0;       // used when `ranges` is empty; clamped into the asked range
    float fixedValue = 0.5f;  // used when `values` is empty
    std::vector<std::pair<int, int>> rangeCalls;  // (min, max) of every Range
    int valueCalls = 0;
};

}  // namespace vd::test
