/*
 * Keeps a device-wide identity record in a named shared pasteboard, mirrored in memory: the IDID,
 * a registration flag, per-app entries and an encoded user. The record is read once at
 * construction. After each change, saveValues writes it back whole, stamped with this device's
 * model and MAC so that a record from another device can be recognised and discarded. readRecord,
 * applyRecord and saveValues share the readFailed_ flag: while the stored record has never been
 * read, a save first retries the read and merges what it finds instead of overwriting it. The
 * store and pasteboard open lazily and reopen after clearData.
 */
#include "sdk/core/vlq_pasteboard.h"

#include <chrono>

#include "platform/runtime/console.h"
#include "platform/storage/keyed_archive.h"
#include "sdk/core/vlq_device.h"
#include "sdk/core/vlq_error.h"

namespace mugzap {

// Loading happens in the constructor, so stored values are in memory as soon as the object exists.
VLQPasteboard::VLQPasteboard(Options options) : options_(std::move(options)) { loadValues(); }

VLQPasteboard& VLQPasteboard::sharedInstance() {
    // Built on the first call from the device's product code and MAC address; later calls return
    // the same object.
    static VLQPasteboard shared(Options{PasteboardStore::sharedFolder("velqor"),
                                        VLQDevice::sharedInstance().productCode(),
                                        VLQDevice::sharedInstance().macAddress()});
    return shared;
}

// Gives an error, after logging, only when no IDID is known.
std::optional<Error> VLQPasteboard::validateIDID() const {
    if (!IDID_.empty()) return std::nullopt;
    VLQ_LOG("ERROR: No IDID found!");
    return vlqError(kVLQErrorNoIDID, "No IDID was found");
}

// Opened on first use; a store that cannot be opened is tried again next time.
NamedPasteboard* VLQPasteboard::pasteboard() {
    if (pasteboard_) return pasteboard_.get();
    // The store is kept once opened, so a later failure to open the pasteboard retries only the
    // pasteboard.
    if (!store_) {
        auto store = PasteboardStore::open(options_.folder, options_.busyTimeoutMilliseconds);
        if (!store) {
            VLQ_LOG("ERROR: The shared pasteboards could not be opened: %s", store.error().description.c_str());
            return nullptr;
        }
        store_ = std::move(store).value();
    }
    auto opened = store_->pasteboardWithName(kVLQPasteboardName, true);
    if (!opened) {
        VLQ_LOG("ERROR: The shared pasteboard could not be opened: %s", opened.error().description.c_str());
        return nullptr;
    }
    pasteboard_ = std::move(opened).value();
    // Failing to make the pasteboard persistent is only logged; it is still returned and used.
    if (auto error = pasteboard_->setPersistent(true))
        VLQ_LOG("WARNING: The shared pasteboard could not be made persistent: %s", error->description.c_str());
    return pasteboard_.get();
}

bool VLQPasteboard::recordBelongsToDevice(const std::string& storedModel, const std::string& storedMac,
                                          const std::string& productCode, const std::string& macAddress) {
    // A record with neither field is accepted. With both MACs present, either field matching is
    // enough; otherwise only the model decides. For example, stored model A with an empty stored
    // MAC and device model B gives false.
    if (storedModel.empty() && storedMac.empty()) return true;
    if (storedMac.empty() || macAddress.empty()) return storedModel == productCode;
    return storedModel == productCode || storedMac == macAddress;
}

// The stored record when it is ours; none when there is none (a foreign one is erased).
// Sets readFailed_ when the pasteboard could not be read at all.
std::optional<nlohmann::json> VLQPasteboard::readRecord() {
    NamedPasteboard* board = pasteboard();
    // Set before any attempt so every early return below counts as a failed read until the data
    // query succeeds.
    readFailed_ = true;
    if (!board) return std::nullopt;
    auto data = board->dataForType(kVLQPasteboardType);
    if (!data) {
        VLQ_LOG("ERROR: The shared identity could not be read: %s", data.error().description.c_str());
        return std::nullopt;
    }
    readFailed_ = false;
    // An empty pasteboard is a successful read with no record.
    if (!data.value()) return std::nullopt;
    auto record = unarchiveObjectWithData(*data.value());
    if (!record || !record->is_object()) {
        VLQ_LOG("ERROR: The shared identity record is not an archive; it is replaced at the next save.");
        return std::nullopt;
    }
    auto text = [&](const char* key) {
        const auto it = record->find(key);
        return it != record->end() && it->is_string() ? it->get<std::string>() : std::string();
    };
    if (!recordBelongsToDevice(text("deviceModel"), text("macAddress"), options_.productCode, options_.macAddress)) {
        VLQ_LOG("WARNING: The shared identity record belongs to another device; it was discarded.");
        // The foreign record is erased so that no later read or merge picks it up.
        if (auto error = board->setData(std::nullopt, kVLQPasteboardType))
            VLQ_LOG("ERROR: The foreign identity record could not be erased: %s", error->description.c_str());
        return std::nullopt;
    }
    return record;
}

// Takes the record's values; with onlyMissing, only where memory holds none (a save after a failed
// read keeps both what this app learnt and what the others stored).
void VLQPasteboard::applyRecord(const nlohmann::json& record, bool onlyMissing) {
    // Full mode overwrites the IDID when the record has one, but keeps the current IDID when it
    // does not.
    if (auto it = record.find("idid"); it != record.end() && it->is_string() && (!onlyMissing || IDID_.empty()))
        IDID_ = *it;
    if (auto it = record.find("haveEmail"); it != record.end() && it->is_boolean())
        userRegistered_ = onlyMissing ? userRegistered_ || it->get<bool>() : it->get<bool>();
    else if (!onlyMissing) userRegistered_ = false;
    if (auto it = record.find("installedAppIds"); it != record.end() && it->is_object()) {
        if (!onlyMissing) installedApps_ = *it;
        else
            for (const auto& [appID, entry] : it->items())
                if (!installedApps_.contains(appID)) installedApps_[appID] = entry;
    } else if (!onlyMissing) {
        installedApps_ = nlohmann::json::object();
    }
    if (auto it = record.find("userInfo"); it != record.end() && (!onlyMissing || !user_))
        if (auto bytes = archivedBytes(*it))
            if (auto user = VLQUserObject::decode(*bytes)) user_ = std::move(user);
}

void VLQPasteboard::loadValues() {
    const auto record = readRecord();
    if (!record) return;
    applyRecord(*record, false);
    // Writing back at once stamps the record with this device's model and MAC and drops any stored
    // keys that saveValues does not write.
    saveValues();
}

bool VLQPasteboard::saveValues() {
    if (readFailed_) {
        // What the store holds was never read: writing now could wipe another app's identity.
        const auto stored = readRecord();
        // The retry failed too, so nothing is written and the caller gets false.
        if (readFailed_) return false;
        // A store with no record yet needs no merge; memory is written as it is.
        if (stored) applyRecord(*stored, true);
    }
    NamedPasteboard* board = pasteboard();
    if (!board) return false;
    nlohmann::json record = {{"idid", IDID_},
                             {"haveEmail", userRegistered_},
                             {"installedAppIds", installedApps_},
                             {"deviceModel", options_.productCode},
                             {"macAddress", options_.macAddress}};
    // userInfo is written only while a user is held, so a record without one omits the key.
    if (user_) record["userInfo"] = archiveBytes(user_->encode());
    if (auto error = board->setData(archivedDataWithRootObject(record), kVLQPasteboardType)) {
        VLQ_LOG("ERROR: The shared identity could not be saved: %s", error->description.c_str());
        return false;
    }
    return true;
}

void VLQPasteboard::addAppWithID(const std::string& appID) {
    // An existing object entry, appInfo included, is kept and only its launch date updated; a
    // missing or non-object entry starts empty. contains is checked first, so operator[] never
    // inserts here.
    nlohmann::json entry = installedApps_.contains(appID) && installedApps_[appID].is_object()
                               ? installedApps_[appID]
                               : nlohmann::json::object();
    entry["appInfoLastLaunchDate"] = archiveDate(std::chrono::system_clock::now());
    installedApps_[appID] = std::move(entry);
    saveValues();
}

void VLQPasteboard::addInfo(const nlohmann::json& info, const std::string& appID) {
    // Info is added only for apps already recorded and only from an object; otherwise nothing
    // changes and nothing is saved.
    if (!hasInstalledAppWithID(appID) || !info.is_object()) return;
    nlohmann::json& entry = installedApps_[appID];
    if (!entry.is_object()) entry = nlohmann::json::object();
    if (!entry.contains("appInfo") || !entry["appInfo"].is_object()) entry["appInfo"] = nlohmann::json::object();
    // Keys merge shallowly: appInfo {a:0,b:2} plus info {a:1} gives {a:1,b:2}.
    for (const auto& [key, value] : info.items()) entry["appInfo"][key] = value;
    saveValues();
}

std::optional<nlohmann::json> VLQPasteboard::getInfoForAppID(const std::string& appID) const {
    const auto it = installedApps_.find(appID);
    // A missing app, a non-object entry and an entry without appInfo all give none.
    if (it == installedApps_.end() || !it->is_object()) return std::nullopt;
    const auto info = it->find("appInfo");
    if (info == it->end()) return std::nullopt;
    return *info;
}

void VLQPasteboard::removeAppWithID(const std::string& appID) {
    // Erasing an unknown ID changes nothing, but the record is still saved.
    installedApps_.erase(appID);
    saveValues();
}

void VLQPasteboard::removeAllApps() {
    installedApps_ = nlohmann::json::object();
    saveValues();
}

void VLQPasteboard::clearData() {
    NamedPasteboard* board = pasteboard();
    // A non-null pasteboard means store_ was opened, and the removal below relies on that.
    if (!board) return;
    if (auto error = board->setPersistent(false))
        VLQ_LOG("ERROR: The shared pasteboard could not be cleared: %s", error->description.c_str());
    if (auto error = store_->removePasteboardWithName(kVLQPasteboardName))
        VLQ_LOG("ERROR: The shared pasteboard could not be removed: %s", error->description.c_str());
    // Dropping the handle makes the next pasteboard() call create the pasteboard afresh; in-memory
    // values are kept, so the next save writes them back.
    pasteboard_.reset();
}

}  // namespace mugzap
