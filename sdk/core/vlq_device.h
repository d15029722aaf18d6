#pragma once
// How the SDK describes the device to the maker's backend: the texts of the
// device and locale headers, the start-up facts, and the product code and MAC
// address that tie the shared identity record to one device. The texts keep
// the backend's formats; the facts come from the system (DeviceFacts).

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/host/device_facts.h"

namespace mugzap {

class VLQDevice {
public:
    explicit VLQDevice(DeviceFacts facts) : facts_(std::move(facts)) {}
    // The facts of this machine, read once, by the first call: the app hands in its
    // display's (the SDK draws nothing, so it cannot ask the display itself).
    static const VLQDevice& sharedInstance(std::optional<ScreenFacts> screen = std::nullopt);

    std::string productCode() const { return facts_.productName; }
    std::string platform() const { return "linux"; }
    std::string vendor() const;
    std::string deviceClass() const;
    std::optional<std::string> systemBuild() const { return facts_.kernelRelease; }
    std::string systemVersion() const { return facts_.osVersion; }
    std::string api() const;
    std::string productLine() const { return productLineFor(productCode()); }
    std::string productModel() const { return productModelFor(productCode()); }
    std::string model() const;
    std::string screen() const;
    std::string macAddress() const { return facts_.macAddress; }
    std::string deviceName() const { return facts_.deviceName; }
    std::string localeIdentifier() const { return facts_.localeIdentifier; }
    std::string languageCode() const { return facts_.languageCode; }
    std::string localeHeader() const { return localeIdentifier() + "/" + languageCode(); }
    std::string deviceHeader() const;
    nlohmann::json info() const;
    static std::string sdkBuild();

    // The backend's product-line and model names of a hardware product code.
    static std::string productLineFor(const std::string& productCode);
    static std::string productModelFor(const std::string& productCode);
    // "iphone", "ipad" or "unknown" by the product code.
    static std::string deviceClassFor(const std::string& productCode);
    // "%g/%gx%g": scale, width and height in pixels.
    static std::string screenText(double scale, double widthPixels, double heightPixels);

private:
    DeviceFacts facts_;
};

// Bytes as lower-case hex, "%02x" a byte.
std::string vlqHex(const std::uint8_t* bytes, std::size_t count);

// A time zone's offset from GMT in hours, "%+.1f": +5.5, -4.0.
std::string vlqTimeZoneText(long secondsFromGMT);
// The local time zone's offset from GMT, now.
long localSecondsFromGMT();

}  // namespace mugzap
