#include <fcntl.h>
#include <linux/videodev2.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>

#include "platform/host/camera.h"

namespace mugzap {

namespace {

// Whether the device node answers as a video capture device.
bool capturesVideo(const std::filesystem::path& node) {
    const int fd = ::open(node.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    v4l2_capability capability{};
    const bool answered = ::ioctl(fd, VIDIOC_QUERYCAP, &capability) == 0;
    ::close(fd);
    if (!answered) return false;
    // A node's own abilities, when the driver tells them apart from the whole device's.
    const std::uint32_t caps =
        (capability.capabilities & V4L2_CAP_DEVICE_CAPS) != 0 ? capability.device_caps : capability.capabilities;
    return (caps & (V4L2_CAP_VIDEO_CAPTURE | V4L2_CAP_VIDEO_CAPTURE_MPLANE)) != 0;
}

}  // namespace

std::vector<std::filesystem::path> captureDevices(const std::filesystem::path& folder) {
    std::vector<std::filesystem::path> devices;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        if (!entry.path().filename().string().starts_with("video")) continue;
        if (!entry.is_character_file(error)) continue;
        if (capturesVideo(entry.path())) devices.push_back(entry.path());
    }
    std::sort(devices.begin(), devices.end());
    return devices;
}

}  // namespace mugzap
