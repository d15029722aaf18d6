#pragma once
// DeviceUID: an open identifier of the device that every app taking part
// keeps in its own user defaults and in one of 100 public slot pasteboards,
// so that a new app adopts the value most slots hold. Computed once a process.

#include <filesystem>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/storage/named_pasteboard.h"

namespace mugzap {

class UserDefaults;

inline constexpr const char* kDeviceUIDErrorDomain = "org.DeviceUID";
inline constexpr const char* kDeviceUIDSlotPrefix = "org.DeviceUID.slot.";
inline constexpr const char* kDeviceUIDPasteboardType = "org.DeviceUID";
inline constexpr int kDeviceUIDSlotCount = 100;

class VLQDeviceUID {
public:
    struct Status {
        int code = 0;  // 0 retrieved, 1 opted out, 2 slots disagree with the stored value
        std::string description;
    };

    VLQDeviceUID(std::filesystem::path folder, UserDefaults& defaults,
                 int busyTimeoutMilliseconds = PasteboardStore::kDefaultBusyTimeoutMilliseconds);
    static VLQDeviceUID& sharedInstance();

    std::string value() { return valueWithError(nullptr); }
    std::string valueWithError(Status* status);

    // A new value: 32 hex digits of the MD5 of a unique text, then 8 random ones.
    static std::string _getDeviceUID();
    // The slot's dictionary; none for a missing item or anything but an archived dictionary.
    static std::optional<nlohmann::json> _getDictFromPasteboard(NamedPasteboard& pasteboard);
    static std::optional<Error> _setDict(const nlohmann::json& dict, NamedPasteboard& pasteboard);

private:
    std::filesystem::path folder_;
    UserDefaults& defaults_;
    int busyTimeoutMilliseconds_;
    std::optional<std::string> cached_;
};

}  // namespace mugzap
