/*
 * Works out the device identifier a process reports. It reads this app's record from user
 * defaults, scans the 100 slot pasteboards in the shared store folder, and adopts the value most
 * slots hold when the app has no value of its own. The app's record, keyed by its own GUUID, goes
 * into the lowest free slot unless a slot already carries that GUUID. The record is saved back to
 * defaults when it changed. The result is cached per instance, so only the first call touches
 * storage.
 */
#include "sdk/core/vlq_device_uid.h"

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <random>

#include "platform/crypto/crypto.h"
#include "platform/runtime/console.h"
#include "platform/storage/keyed_archive.h"
#include "platform/storage/user_defaults.h"
#include "sdk/core/vlq_device.h"
#include "sdk/core/vlq_error.h"

namespace mugzap {

namespace {

// The same text names the defaults entry and the value field inside each record; the two live in
// different stores.
constexpr const char* kDefaultsKey = "DeviceUID";
constexpr const char* kValueKey = "DeviceUID";
constexpr const char* kGuuidKey = "DeviceUID_guuid";
constexpr const char* kCreatedKey = "DeviceUID_createdTS";
constexpr const char* kSlotKey = "DeviceUID_slot";
constexpr const char* kOptOutKey = "DeviceUID_optOutTS";

// Joins four random bytes, low byte first; when randomBytes fails or returns another size,
// std::random_device supplies the number.
std::uint32_t random32() {
    if (auto bytes = randomBytes(4); bytes && bytes.value().size() == 4)
        return std::uint32_t{bytes.value()[0]} | std::uint32_t{bytes.value()[1]} << 8 |
               std::uint32_t{bytes.value()[2]} << 16 | std::uint32_t{bytes.value()[3]} << 24;
    return std::random_device{}();
}

// A random (version 4) UUID in upper-case text, as the platform writes them.
std::string newUUID() {
    auto bytes = randomBytes(16);
    std::vector<std::uint8_t> b = bytes ? bytes.value() : std::vector<std::uint8_t>(16);
    // These set the version and variant bits: the high nibble of byte 6 becomes 4 and the top two
    // bits of byte 8 become 10, so the third group always starts with 4.
    b[6] = static_cast<std::uint8_t>((b[6] & 0x0f) | 0x40);
    b[8] = static_cast<std::uint8_t>((b[8] & 0x3f) | 0x80);
    char text[37];
    std::snprintf(text, sizeof text, "%02X%02X%02X%02X-%02X%02X-%02X%02X-%02X%02X-%02X%02X%02X%02X%02X%02X", b[0], b[1],
                  b[2], b[3], b[4], b[5], b[6], b[7], b[8], b[9], b[10], b[11], b[12], b[13], b[14], b[15]);
    return text;
}

std::string dateText(const nlohmann::json& value) {
    const auto date = archivedDate(value);
    // A value that is not an archived date is shown as its string, or else as its JSON text.
    if (!date) return value.is_string() ? value.get<std::string>() : value.dump();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(*date);
    std::tm utc{};
    ::gmtime_r(&seconds, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S +0000", &utc);
    return text;
}

std::string textAt(const nlohmann::json& dict, const char* key) {
    const auto it = dict.find(key);
    // A missing key and a non-string value both read as empty, and callers treat empty as absent.
    return it != dict.end() && it->is_string() ? it->get<std::string>() : std::string();
}

}  // namespace

VLQDeviceUID::VLQDeviceUID(std::filesystem::path folder, UserDefaults& defaults, int busyTimeoutMilliseconds)
    : folder_(std::move(folder)), defaults_(defaults), busyTimeoutMilliseconds_(busyTimeoutMilliseconds) {}

VLQDeviceUID& VLQDeviceUID::sharedInstance() {
    static VLQDeviceUID shared(PasteboardStore::sharedFolder("velqor"), standardUserDefaults());
    return shared;
}

std::string VLQDeviceUID::_getDeviceUID() {
    // The process's globally unique text: a fresh UUID with the process and the moment.
    const std::string unique = newUUID() + "-" + std::to_string(::getpid()) + "-" +
                               std::to_string(std::chrono::steady_clock::now().time_since_epoch().count());
    auto digest = md5(ByteView(reinterpret_cast<const std::uint8_t*>(unique.data()), unique.size()));
    char tail[9];
    // The remainder keeps the tail below 0xffffffff, and "%08llx" pads it to exactly 8 digits, so
    // the result has 40 characters.
    std::snprintf(tail, sizeof tail, "%08llx", static_cast<unsigned long long>(random32() % 4294967295u));
    const Bytes bytes = digest ? digest.value() : Bytes(16);
    return vlqHex(bytes.data(), bytes.size()) + tail;
}

std::optional<nlohmann::json> VLQDeviceUID::_getDictFromPasteboard(NamedPasteboard& pasteboard) {
    auto data = pasteboard.dataForType(kDeviceUIDPasteboardType);
    if (!data || !data.value()) return std::nullopt;
    auto dict = unarchiveObjectWithData(*data.value());
    if (!dict || !dict->is_object()) return std::nullopt;
    return dict;
}

std::optional<Error> VLQDeviceUID::_setDict(const nlohmann::json& dict, NamedPasteboard& pasteboard) {
    return pasteboard.setData(archivedDataWithRootObject(dict), kDeviceUIDPasteboardType);
}

std::string VLQDeviceUID::valueWithError(Status* status) {
    // Every later call returns the first result, including the opted-out zeros, with status code
    // 0.
    if (cached_) {
        if (status) *status = {0, "DeviceUID in cache from first call"};
        return *cached_;
    }
    std::optional<nlohmann::json> local;
    if (auto data = defaults_.dataForKey(kDefaultsKey))
        if (auto dict = unarchiveObjectWithData(*data); dict && dict->is_object()) local = std::move(dict);
    std::string guuid = local ? textAt(*local, kGuuidKey) : std::string();
    if (guuid.empty()) guuid = newUUID();
    std::string value = local ? textAt(*local, kValueKey) : std::string();

    std::shared_ptr<PasteboardStore> store;
    // A store that will not open is logged and skipped. No slot is then read or written, and the
    // value comes from defaults or is made new.
    if (auto opened = PasteboardStore::open(folder_, busyTimeoutMilliseconds_)) store = std::move(opened).value();
    else VLQ_LOG("WARNING: The DeviceUID slots could not be opened: %s", opened.error().description.c_str());

    std::map<std::string, int> counts;
    std::vector<std::string> order;  // values in the order first seen, so that ties go to the earliest
    std::optional<int> freeSlot;
    std::optional<std::string> ownSlot;
    std::optional<nlohmann::json> optOut;
    for (int slot = 0; store && slot < kDeviceUIDSlotCount; ++slot) {
        const std::string name = kDeviceUIDSlotPrefix + std::to_string(slot);
        // The slot is opened with false, so reading never creates a slot; a slot that cannot be
        // read counts as free.
        auto pasteboard = store->pasteboardWithName(name, false);
        std::optional<nlohmann::json> dict;
        if (pasteboard && pasteboard.value()) dict = _getDictFromPasteboard(*pasteboard.value());
        const std::string slotValue = dict ? textAt(*dict, kValueKey) : std::string();
        if (slotValue.empty()) {
            // Only the lowest free slot is kept, and it is the one written below.
            if (!freeSlot) freeSlot = slot;
            continue;
        }
        // order gets each value once, at the moment its count first becomes 1.
        if (counts[slotValue]++ == 0) order.push_back(slotValue);
        // A slot carrying this app's GUUID is its own slot, and the opt-out timestamp is read only
        // from there.
        if (textAt(*dict, kGuuidKey) == guuid) {
            ownSlot = name;
            if (auto it = dict->find(kOptOutKey); it != dict->end()) optOut = *it;
        }
    }
    // The most frequent value: the last of the values sorted by count.
    std::string mostFrequent;
    int best = 0;
    for (const auto& candidate : order)
        if (counts[candidate] > best) {
            best = counts[candidate];
            mostFrequent = candidate;
        }

    bool discrepancy = false, changed = false;
    if (!value.empty()) {
        // A stored value always wins; the slots only raise the discrepancy status when their
        // majority differs from it.
        discrepancy = !mostFrequent.empty() && mostFrequent != value;
    } else {
        // With no stored value, the majority value is adopted, or a new one is made when every
        // slot is empty.
        value = mostFrequent.empty() ? _getDeviceUID() : mostFrequent;
        if (!local) {
            local = nlohmann::json{{kValueKey, value},
                                   {kGuuidKey, guuid},
                                   {kCreatedKey, optOut ? *optOut : archiveDate(std::chrono::system_clock::now())}};
        } else {
            (*local)[kValueKey] = value;
            (*local)[kGuuidKey] = guuid;
        }
        changed = true;
    }
    // local is set on every path that reaches here, because it either held the stored value or was
    // filled just above. A write happens only when no slot holds this GUUID and a free slot
    // exists, so with all 100 slots taken nothing is added.
    if (store && freeSlot && !ownSlot) {
        const std::string name = kDeviceUIDSlotPrefix + std::to_string(*freeSlot);
        auto pasteboard = store->pasteboardWithName(name, true);
        std::optional<Error> error = pasteboard ? std::nullopt : std::optional<Error>(pasteboard.error());
        if (!error) error = pasteboard.value()->setPersistent(true);
        if (!error) {
            (*local)[kSlotKey] = name;
            // changed is set before the write, so defaults keep the slot name even when writing
            // the slot then fails.
            changed = true;
            error = _setDict(*local, *pasteboard.value());
        }
        if (error) VLQ_LOG("WARNING: The DeviceUID slot could not be written: %s", error->description.c_str());
    }
    if (changed) {
        defaults_.setData(kDefaultsKey, archivedDataWithRootObject(*local));
        (void)defaults_.synchronize();
    }
    cached_ = value;
    if (optOut) {
        char zeros[41];
        // The text is 40 zeros, the same length as a made value.
        std::snprintf(zeros, sizeof zeros, "%040x", 0);
        if (status)
            *status = {1,
                       "Application with GUUID " + guuid + " is opted-out from DeviceUID as of " + dateText(*optOut)};
        cached_ = zeros;
        return zeros;
    }
    if (status) {
        if (discrepancy)
            *status = {2,
                       "Found a discrepancy between stored DeviceUID (reliable) and redundant copies; one of the apps "
                       "on the device is most likely corrupting the DeviceUID protocol"};
        else *status = {0, "DeviceUID succesfully retrieved"};
    }
    return value;
}

}  // namespace mugzap
