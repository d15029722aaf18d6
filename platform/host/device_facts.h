#pragma once
// What the system says about the device: its product name and maker, what
// kind of machine it is, the OS release and kernel, the first network
// interface's hardware address, the display, the user's locale and language.
// Read from the firmware (DMI), the device tree, os-release, uname,
// getifaddrs and the environment.

#include <filesystem>
#include <optional>
#include <string>

namespace mugzap {

struct ScreenFacts {
    double scale = 1;
    int widthPixels = 0;
    int heightPixels = 0;
};

struct DeviceFacts {
    std::string productName;                   // DMI product name, else the device-tree model; empty when neither
    std::string chassis;                       // "handset", "tablet", "laptop", "desktop", ...; empty when unknown
    std::string systemVendor;                  // DMI system vendor; empty when unknown
    std::string osVersion;                     // os-release VERSION_ID (else VERSION, else empty)
    std::optional<std::string> kernelRelease;  // uname's release; none when unreadable
    std::string deviceName;                    // the host name the user gave the machine
    std::string macAddress;             // "AA:BB:CC:DD:EE:FF" of the first non-loopback interface; empty when none
    std::optional<ScreenFacts> screen;  // none without a display
    std::string localeIdentifier;       // "en_US" from LC_ALL, LC_MESSAGES or LANG; "en_US" when unset or "C"
    std::string languageCode;           // the first of LANGUAGE, else the locale's language
};

// Where the facts are read from; tests point these at folders of their own.
struct DeviceFactSources {
    std::filesystem::path dmiFolder = "/sys/class/dmi/id";
    std::filesystem::path deviceTreeModel = "/proc/device-tree/model";
    std::filesystem::path osRelease = "/etc/os-release";
    std::filesystem::path osReleaseFallback = "/usr/lib/os-release";
    // Ask systemd-hostnamed on the system bus for the chassis before reading DMI's chassis type.
    bool askHostnamed = true;
};

DeviceFacts readDeviceFacts(const DeviceFactSources& sources = {});

// DMI's SMBIOS chassis type number as hostnamed's chassis words; empty for types it has none for.
std::string chassisForDmiType(int type);
// The locale identifier and language from the locale variables as given.
std::string localeIdentifierFrom(const char* lcAll, const char* lcMessages, const char* lang);
std::string languageCodeFrom(const char* language, const std::string& localeIdentifier);
// The first interface with a six-byte link-level address, skipping loopback; empty when none.
std::string firstMacAddress();

}  // namespace mugzap
