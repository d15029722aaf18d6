/*
 * Builds the texts the SDK uses to describe the machine from one DeviceFacts record, and maps
 * hardware product codes to the backend's class, line and model names. The header texts and info()
 * read the same accessors, so a change to one accessor shows in both. The file also formats bytes
 * as hex and time-zone offsets as hours for other SDK code.
 */
#include "sdk/core/vlq_device.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <ctime>
#include <utility>

namespace mugzap {

namespace {

std::string lowercase(std::string text) {
    // The cast to unsigned char keeps bytes above 127 from reaching std::tolower as negative
    // values, which it does not accept.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

// snprintf cuts any text longer than 63 characters to fit the buffer.
std::string format(const char* pattern, auto... values) {
    char text[64];
    std::snprintf(text, sizeof text, pattern, values...);
    return text;
}

// Maps a product code to the backend's model name; productModelFor takes the first exact match and
// gives "Unknown" for any code not listed.
constexpr std::pair<const char*, const char*> kModels[] = {
    {"iPhone1,1", "1G"},
    {"iPhone1,2", "3G"},
    {"iPhone2,1", "3GS"},
    {"iPhone3,1", "4 (GSM)"},
    {"iPhone3,2", "4 (GSM Rev A)"},
    {"iPhone3,3", "4 (CDMA)"},
    {"iPhone4,1", "4S"},
    {"iPhone5,1", "5 (GSM)"},
    {"iPhone5,2", "5 (Global)"},
    {"iPad1,1", "1G"},
    {"iPad2,1", "2 (WiFi)"},
    {"iPad2,2", "2 (GSM)"},
    {"iPad2,3", "2 (CDMA)"},
    {"iPad2,4", "2 (Rev A)"},
    {"iPad3,1", "3 (WiFi)"},
    {"iPad3,2", "3 (GSM)"},
    {"iPad3,3", "3 (Global)"},
    {"iPad3,4", "4 (WiFi)"},
    {"iPad2,5", "1G (WiFi)"},
    {"iPad2,6", "1G (GSM)"},
    {"iPad2,7", "1G (Global)"},
    {"iPod1,1", "touch (1G)"},
    {"iPod2,1", "touch (2G)"},
    {"iPod3,1", "touch (3G)"},
    {"iPod4,1", "touch (4G)"},
    {"iPod5,1", "touch (5G)"},
};

}  // namespace

const VLQDevice& VLQDevice::sharedInstance(std::optional<ScreenFacts> screen) {
    // The function-local static is built once, by the first call, so the screen passed by any
    // later call is never used.
    static const VLQDevice device([&] {
        DeviceFacts facts = readDeviceFacts();
        facts.screen = screen;
        return facts;
    }());
    return device;
}

std::string VLQDevice::vendor() const { return lowercase(facts_.systemVendor); }

// Product codes the backend knows name their class; any other machine says what kind it is.
std::string VLQDevice::deviceClass() const {
    const std::string known = deviceClassFor(productCode());
    // Example: "iPad3,1" gives "ipad"; an unlisted code gives the chassis text, or "unknown" when
    // the facts have no chassis.
    if (known != "unknown" || facts_.chassis.empty()) return known;
    return facts_.chassis;
}

// Without a kernel release, the text starts with "/" and then the OS version.
std::string VLQDevice::api() const { return systemBuild().value_or("") + "/" + systemVersion(); }

// Example: "iPad2,5" gives "iPad2,5/iPad mini 1G (WiFi)".
std::string VLQDevice::model() const { return productCode() + "/" + productLine() + " " + productModel(); }

std::string VLQDevice::screen() const {
    // With no screen facts the text is "0/0x0"; scale 2 with 2880 by 1800 pixels gives
    // "2/2880x1800".
    if (!facts_.screen) return screenText(0, 0, 0);
    return screenText(facts_.screen->scale, facts_.screen->widthPixels, facts_.screen->heightPixels);
}

std::string VLQDevice::deviceHeader() const {
    return "platform=" + platform() + "; class=" + deviceClass() + "; api=" + api() + "; vendor=" + vendor() +
           "; model=" + model() + "; screen=" + screen();
}

nlohmann::json VLQDevice::info() const {
    return {{"platform", platform()},
            {"class", deviceClass()},
            {"api", api()},
            {"vendor", vendor()},
            {"model", model()},
            {"productCode", productCode()},
            {"screen", screen()},
            {"languageCode", languageCode()},
            {"macAddress", macAddress()},
            {"sdkBuild", sdkBuild()},
            {"systemBuild", systemBuild().value_or("")}};
}

// "%0.0f" prints 101.0 as "101".
std::string VLQDevice::sdkBuild() { return format("%0.0f", 101.0); }

std::string VLQDevice::productLineFor(const std::string& code) {
    if (code.starts_with("iPhone")) return "iPhone";
    if (code.starts_with("iPod")) return "iPod";
    // These three codes are checked before the plain "iPad" prefix, which would otherwise claim
    // them.
    if (code == "iPad2,5" || code == "iPad2,6" || code == "iPad2,7") return "iPad mini";
    if (code.starts_with("iPad")) return "iPad";
    if (code.starts_with("AppleTV")) return "Apple TV";
    return "Unknown";
}

std::string VLQDevice::productModelFor(const std::string& code) {
    for (const auto& [product, model] : kModels)
        if (code == product) return model;
    return "Unknown";
}

std::string VLQDevice::deviceClassFor(const std::string& code) {
    if (code.starts_with("iPhone") || code.starts_with("iPod")) return "iphone";
    if (code.starts_with("iPad")) return "ipad";
    return "unknown";
}

std::string VLQDevice::screenText(double scale, double widthPixels, double heightPixels) {
    return format("%g/%gx%g", scale, widthPixels, heightPixels);
}

std::string vlqHex(const std::uint8_t* bytes, std::size_t count) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string text;
    text.reserve(count * 2);
    for (std::size_t i = 0; i < count; ++i) {
        // The high nibble comes first, so the byte 0xa5 gives "a5"; a count of 0 gives an empty
        // text.
        text += kDigits[bytes[i] >> 4];
        text += kDigits[bytes[i] & 0xf];
    }
    return text;
}

std::string vlqTimeZoneText(long secondsFromGMT) {
    // The seconds are divided as a float and printed to one decimal: 3600 gives "+1.0", 0 gives
    // "+0.0" and -12600 gives "-3.5".
    return format("%+.1f", static_cast<double>(static_cast<float>(secondsFromGMT) / 3600.0f));
}

long localSecondsFromGMT() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    ::localtime_r(&now, &local);
    // tm_gmtoff is positive east of GMT and includes any daylight saving in effect now.
    return local.tm_gmtoff;
}

}  // namespace mugzap
