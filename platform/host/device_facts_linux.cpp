/*
 * Fills DeviceFacts from Linux: DMI files and the device-tree model through firstLine, os-release
 * through osReleaseValue, hostnamed over the system D-Bus through GIO, uname, gethostname,
 * getifaddrs and the locale variables. readDeviceFacts calls each reader once, in turn. When a
 * source yields nothing, the field is left empty or unset, and none of these readers reports an
 * error. The chassis comes from hostnamed first and from the DMI type number only when that answer
 * is empty. The product name falls back from DMI to the device tree when DMI holds a placeholder.
 */
#include <ifaddrs.h>
#include <linux/if_packet.h>
#include <net/if.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <gio/gio.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "platform/host/device_facts.h"

namespace mugzap {

namespace {

// The first line of a small text file, trimmed; empty when unreadable. Device-tree
// strings end in a NUL, which is dropped too.
std::string firstLine(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::string line;
    std::getline(in, line);
    // Only trailing NUL, newline, space and CR are removed; the cut at an inner NUL follows.
    // Example: "Board X\0" becomes "Board X".
    while (!line.empty() && (line.back() == '\0' || line.back() == '\n' || line.back() == ' ' || line.back() == '\r'))
        line.pop_back();
    if (const auto nul = line.find('\0'); nul != std::string::npos) line.resize(nul);
    return line;
}

// A value of os-release, without its quotes.
std::string osReleaseValue(const std::filesystem::path& file, const std::string& key) {
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) {
        // The "=" is part of the match, so asking for VERSION never picks up a VERSION_ID line.
        // The first matching line wins.
        if (!line.starts_with(key + "=")) continue;
        std::string value = line.substr(key.size() + 1);
        // Quotes are stripped only as a matching pair: "12" becomes 12, while a value opened with
        // " and closed with ' is kept as written.
        if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
            value = value.substr(1, value.size() - 2);
        return value;
    }
    return {};
}

// Firmware that never had the field filled in says so in words.
bool isPlaceholder(const std::string& text) {
    // An empty string counts too, so a missing or unreadable DMI file also falls back.
    return text.empty() || text == "To be filled by O.E.M." || text == "System Product Name" ||
           text == "Default string" || text == "Not Applicable";
}

// Declared ahead so readDeviceFacts can call it; it is defined after readDeviceFacts.
std::string chassisFromHostnamed();

}  // namespace

std::string chassisForDmiType(int type) {
    switch (type) {
        case 3:
        case 4:
        case 6:
        case 7:
        case 13:
        case 15:
        case 16:
        case 24: return "desktop";
        case 8:
        case 9:
        case 10:
        case 14:
        case 31:
        case 32: return "laptop";
        case 11: return "handset";
        case 30: return "tablet";
        case 17:
        case 23:
        case 25:
        case 28:
        case 29: return "server";
        case 35:
        case 36: return "embedded";
        // Any type not listed gives empty, including the 0 that atoi returns for a file that is
        // not a number.
        default: return {};
    }
}

std::string localeIdentifierFrom(const char* lcAll, const char* lcMessages, const char* lang) {
    const char* chosen = nullptr;
    // The first set, non-empty variable wins, so an empty LC_ALL passes on to LC_MESSAGES.
    // Example: only LANG=fr_FR.UTF-8 gives "fr_FR".
    for (const char* value : {lcAll, lcMessages, lang})
        if (value && *value) {
            chosen = value;
            break;
        }
    std::string identifier = chosen ? chosen : "";
    // "de_DE.UTF-8@euro" → "de_DE"; the C and POSIX locales read as the platform's default.
    identifier = identifier.substr(0, identifier.find_first_of(".@"));
    // "C.UTF-8" cuts to "C" and so also gives "en_US".
    if (identifier.empty() || identifier == "C" || identifier == "POSIX") return "en_US";
    return identifier;
}

std::string languageCodeFrom(const char* language, const std::string& localeIdentifier) {
    std::string first = language ? std::string(language) : std::string();
    // LANGUAGE is a colon-separated list, and only its first entry counts. Example: "pt_BR:en"
    // gives "pt_BR", then "pt".
    first = first.substr(0, first.find(':'));
    if (first.empty()) first = localeIdentifier;
    first = first.substr(0, first.find_first_of("_.@"));
    // A locale such as "_X" cuts to nothing, and "en" is returned then.
    return first.empty() ? "en" : first;
}

std::string firstMacAddress() {
    ifaddrs* list = nullptr;
    if (::getifaddrs(&list) != 0) return {};
    std::string found;
    // The loop stops at the first match, in getifaddrs' list order.
    for (const ifaddrs* entry = list; entry && found.empty(); entry = entry->ifa_next) {
        // Only AF_PACKET entries carry a link-level address in sockaddr_ll form.
        if (!entry->ifa_addr || entry->ifa_addr->sa_family != AF_PACKET || (entry->ifa_flags & IFF_LOOPBACK)) continue;
        const auto* link = reinterpret_cast<const sockaddr_ll*>(entry->ifa_addr);
        if (link->sll_halen != 6) continue;
        // Seventeen characters for six hex pairs with colons, plus the terminating NUL.
        char text[18];
        std::snprintf(text, sizeof text, "%02X:%02X:%02X:%02X:%02X:%02X", link->sll_addr[0], link->sll_addr[1],
                      link->sll_addr[2], link->sll_addr[3], link->sll_addr[4], link->sll_addr[5]);
        found = text;
    }
    ::freeifaddrs(list);
    return found;
}

DeviceFacts readDeviceFacts(const DeviceFactSources& sources) {
    DeviceFacts facts;
    facts.productName = firstLine(sources.dmiFolder / "product_name");
    if (isPlaceholder(facts.productName)) facts.productName = firstLine(sources.deviceTreeModel);
    facts.systemVendor = firstLine(sources.dmiFolder / "sys_vendor");
    if (isPlaceholder(facts.systemVendor)) facts.systemVendor.clear();
    // askHostnamed false lets tests stay off the system bus.
    if (sources.askHostnamed) facts.chassis = chassisFromHostnamed();
    if (facts.chassis.empty()) {
        const std::string type = firstLine(sources.dmiFolder / "chassis_type");
        if (!type.empty()) facts.chassis = chassisForDmiType(std::atoi(type.c_str()));
    }
    // The first file that exists is used, even when it holds neither key; the fallback is read
    // only when the first file is absent.
    for (const auto& file : {sources.osRelease, sources.osReleaseFallback}) {
        if (!std::filesystem::exists(file)) continue;
        facts.osVersion = osReleaseValue(file, "VERSION_ID");
        if (facts.osVersion.empty()) facts.osVersion = osReleaseValue(file, "VERSION");
        break;
    }
    if (utsname names{}; ::uname(&names) == 0) facts.kernelRelease = names.release;
    // The zeroed buffer and the size one short keep the last byte NUL however long the host name
    // is.
    char host[256] = {};
    if (::gethostname(host, sizeof host - 1) == 0) facts.deviceName = host;
    facts.macAddress = firstMacAddress();
    facts.localeIdentifier =
        localeIdentifierFrom(std::getenv("LC_ALL"), std::getenv("LC_MESSAGES"), std::getenv("LANG"));
    facts.languageCode = languageCodeFrom(std::getenv("LANGUAGE"), facts.localeIdentifier);
    return facts;
}

namespace {

// hostnamed knows what the machine is even where the firmware does not say (phones, tablets,
// virtual machines); no system bus or no hostnamed means no answer.
std::string chassisFromHostnamed() {
    GError* error = nullptr;
    GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SYSTEM, nullptr, &error);
    if (!bus) {
        g_clear_error(&error);
        return {};
    }
    // Reads the hostname1 Chassis property, with a 1000 ms timeout and the reply checked to be
    // "(v)".
    GVariant* reply = g_dbus_connection_call_sync(bus, "org.freedesktop.hostname1", "/org/freedesktop/hostname1",
                                                  "org.freedesktop.DBus.Properties", "Get",
                                                  g_variant_new("(ss)", "org.freedesktop.hostname1", "Chassis"),
                                                  G_VARIANT_TYPE("(v)"), G_DBUS_CALL_FLAGS_NONE, 1000, nullptr, &error);
    std::string chassis;
    if (reply) {
        GVariant* boxed = nullptr;
        g_variant_get(reply, "(v)", &boxed);
        // Only a string in the variant is taken; any other type leaves the answer empty.
        if (boxed && g_variant_is_of_type(boxed, G_VARIANT_TYPE_STRING)) chassis = g_variant_get_string(boxed, nullptr);
        if (boxed) g_variant_unref(boxed);
        g_variant_unref(reply);
    }
    g_clear_error(&error);
    g_object_unref(bus);
    return chassis;
}

}  // namespace

}  // namespace mugzap
