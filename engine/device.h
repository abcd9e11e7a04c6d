#pragma once
// Device services the game asks of the platform. Each has a desktop implementation in
// platform/desktop (or platform/sdl) and a recording fake in platform/test. All are called on
// the frame loop; those that finish later report back on the frame loop.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/components.h"

namespace vd {

class UrlOpener {
public:
    virtual ~UrlOpener() = default;
    // Whether a program took the address (false: nothing here opens addresses).
    virtual bool OpenURL(std::string_view url) = 0;
};

// The outcome names the share sheet reports.
enum class ShareResult { Unknown, Shared, NotShared };
std::string_view ShareResultName(ShareResult r);

struct ShareRequest {
    std::string text;
    std::string subject;
    std::string targetApp;  // empty: every app may take it
};

class ShareSheet {
public:
    virtual ~ShareSheet() = default;
    virtual bool IsAppInstalled(std::string_view package) const = 0;
    using Done = std::function<void(ShareResult, std::string selectedApp)>;
    virtual void Share(const ShareRequest& request, Done done) = 0;
};

class Clipboard {
public:
    virtual ~Clipboard() = default;
    virtual void SetText(std::string_view text) = 0;
    virtual std::string GetText() const = 0;
};

class Vibrator {
public:
    virtual ~Vibrator() = default;
    virtual void Vibrate() = 0;
};

class ScreenSleep {
public:
    virtual ~ScreenSleep() = default;
    virtual void SetNeverSleep(bool never) = 0;
};

class DeviceIdentity {
public:
    virtual ~DeviceIdentity() = default;
    virtual std::string UniqueIdentifier() const = 0;
};

// HTTP. Requests run in the background; the frame loop polls them.
struct HttpResult {
    bool networkError = false;  // no connection, failed lookup, broken transfer, timeout
    long status = 0;            // HTTP status when an answer came
    std::string body;
    std::string error;          // what failed, for the log
};

class HttpRequest {
public:
    virtual ~HttpRequest() = default;
    virtual bool done() const = 0;
    virtual const HttpResult& result() const = 0;  // valid once done()
};

class HttpClient {
public:
    virtual ~HttpClient() = default;
    using Form = std::vector<std::pair<std::string, std::string>>;
    virtual std::shared_ptr<HttpRequest> Get(std::string url, double timeoutSeconds) = 0;
    // application/x-www-form-urlencoded; values are encoded here, in the order given.
    virtual std::shared_ptr<HttpRequest> PostForm(std::string url, const Form& fields, double timeoutSeconds) = 0;
    virtual void Poll() = 0;  // once per frame: moves transfers on, never blocks
};

// Pictures: camera, gallery, cropper, codecs, the screen.

// A running live image from one camera; the platform refreshes frame() as pictures arrive.
class LiveCamera {
public:
    virtual ~LiveCamera() = default;
    virtual std::shared_ptr<const Picture> frame() const = 0;  // null until the first picture
    virtual void Stop() = 0;
};

class Camera {
public:
    virtual ~Camera() = default;
    // Takes a photo saved as JPEG; `done` gets its path, or empty when cancelled or unavailable.
    virtual void TakePicture(int maxSize, std::function<void(std::string path)> done) = 0;
    virtual int cameraCount() const = 0;
    // A live image from camera `index` (0 to cameraCount() - 1); null when it does not start.
    virtual std::unique_ptr<LiveCamera> StartLive(int index) = 0;
};

// The screen as the player sees it at this moment, as opaque RGBA pixels of the screen's size;
// null when there is no screen to read.
class ScreenCapture {
public:
    virtual ~ScreenCapture() = default;
    virtual std::shared_ptr<Picture> CaptureScreen() = 0;
};

class GalleryPicker {
public:
    virtual ~GalleryPicker() = default;
    virtual void PickImage(std::string_view title, std::string_view mimeType,
                           std::function<void(std::string path)> done) = 0;
};

struct CropSettings {
    bool ovalSelection = false;
    bool autoZoom = false;
    float minAspectRatio = 0;
    float maxAspectRatio = 0;
};

class ImageCropper {
public:
    virtual ~ImageCropper() = default;
    virtual bool IsOpen() const = 0;
    // `done` gets the cropped picture, or null when the player cancelled.
    virtual void Open(std::shared_ptr<const Picture> image, const CropSettings& settings,
                      std::function<void(std::shared_ptr<const Picture>)> done) = 0;
};

class ImageCodec {
public:
    virtual ~ImageCodec() = default;
    // PNG or JPEG bytes to pixels; null when the bytes are no loadable image or the picture
    // would exceed `maxPixels`.
    virtual std::shared_ptr<Picture> Decode(const std::vector<std::uint8_t>& bytes,
                                            std::size_t maxPixels) const = 0;
    virtual std::shared_ptr<Picture> LoadFile(const std::string& path, int maxSide) const = 0;
    virtual std::vector<std::uint8_t> EncodePng(const Picture& picture) const = 0;
};

class Random {
public:
    virtual ~Random() = default;
    virtual int Range(int minInclusive, int maxExclusive) = 0;
    virtual float Value() = 0;  // uniform, 0 to 1 inclusive
};

// Every service of one run. Owned by the program, borrowed by scenes.
struct Services {
    UrlOpener& urls;
    ShareSheet& share;
    Clipboard& clipboard;
    Vibrator& vibrator;
    ScreenSleep& screen;
    DeviceIdentity& device;
    HttpClient& http;
    Camera& camera;
    GalleryPicker& gallery;
    ImageCropper& cropper;
    ImageCodec& images;
    Random& random;        // game draws
    Random& secureRandom;  // one-time passwords
    ScreenCapture& screenCapture;
};

}  // namespace vd
