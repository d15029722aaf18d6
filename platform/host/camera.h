#pragma once
// The camera: finding a video capture device, and a capture session that
// shows the camera's live picture and takes stills. Frames and stills arrive
// on the main queue as images at scale 1 with orientation "up".

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/runtime/error.h"
#include "platform/graphics/image.h"

namespace mugzap {

inline constexpr const char* kCameraErrorDomain = "mugzap.camera";

// The nodes named video* in folder ("/dev" on a running system) that capture video.
std::vector<std::filesystem::path> captureDevices(const std::filesystem::path& folder = "/dev");

// Whether there is a camera to take photos with: a capture device that the capture pipeline can open.
bool hasCamera(const std::filesystem::path& folder = "/dev");

// Destroying a session stops the camera; that may be done from inside its own handlers.
class CaptureSession {
public:
    struct Handlers {
        // Each new preview frame; frames are skipped while the main queue is busy.
        std::function<void(const Image&)> frame;
        // The camera stopped with an error; no frames come after it.
        std::function<void(const Error&)> failed;
    };
    virtual ~CaptureSession() = default;
    // Starts the live picture; the error when the camera cannot be opened.
    virtual std::optional<Error> start(Handlers handlers) = 0;
    // The next frame as a still: exactly one call of done, on the main queue.
    virtual void captureStill(std::function<void(Result<Image>)> done) = 0;
};

// The GStreamer source that captures from the first camera.
inline constexpr const char* kCameraSource = "v4l2src";

// A session over a GStreamer pipeline that starts with source (a pipeline description of the
// source elements, the camera by default) and ends in our own sink.
std::unique_ptr<CaptureSession> makeCaptureSession(const std::string& source = kCameraSource);

}  // namespace mugzap
