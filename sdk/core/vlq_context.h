#pragma once
// What the SDK's facades work with: the HTTP client, the shared identity, the
// DeviceUID, the device description, the app's user defaults, the start-up
// gate and the backend's address. The app uses the shared one; tests build
// their own against stand-in servers and folders of their own.

#include <memory>
#include <string>

namespace mugzap {

class UserDefaults;
class VLQDevice;
class VLQDeviceUID;
class VLQNetworking;
class VLQPasteboard;
class VLQQueueManager;

// The maker's backend; every resource is this followed by its name.
inline constexpr const char* kVLQBackendBaseURL = "https://api.velqor.com/rest/v1/";
// The maker's own social-network application.
inline constexpr const char* kVLQFacebookAppID = "284461598273641";

struct VLQContext {
    VLQNetworking& networking;
    VLQPasteboard& pasteboard;
    VLQDeviceUID& deviceUID;
    const VLQDevice& device;
    UserDefaults& defaults;
    std::shared_ptr<VLQQueueManager> queueManager;
    std::string baseURL = kVLQBackendBaseURL;
    std::string velqorFacebookAppID = kVLQFacebookAppID;
};

}  // namespace mugzap
