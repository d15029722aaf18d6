#pragma once
// The identity that all of the maker's apps on this device share: the IDID
// the backend gave, whether the user registered, the user's record and the
// list of the maker's apps that started here. It lives as one keyed archive
// on a named pasteboard every app opens under the same name; a record copied
// from another device is discarded when loaded.
//
// The setters change memory only; saveValues writes. The app-list operations
// save by themselves. A pasteboard that cannot be read or written (locked,
// read-only, corrupt) costs one console line and leaves memory as it was.

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/runtime/error.h"
#include "platform/storage/named_pasteboard.h"
#include "sdk/core/vlq_user_object.h"

namespace mugzap {

// The same in every app of the maker.
inline constexpr const char* kVLQPasteboardName = "com.velqor.SDK+6f1d2c8a0b9e4f3a7c5d1e2b8a9f0c3d4e5b6a71";
inline constexpr const char* kVLQPasteboardType = "velqor_info";

class VLQPasteboard {
public:
    struct Options {
        std::filesystem::path folder;  // the maker's shared pasteboards
        std::string productCode;       // this device, to recognise our own record
        std::string macAddress;
        int busyTimeoutMilliseconds = PasteboardStore::kDefaultBusyTimeoutMilliseconds;
    };
    // Starts empty, then loads.
    explicit VLQPasteboard(Options options);
    // $XDG_DATA_HOME/velqor and this machine's facts.
    static VLQPasteboard& sharedInstance();

    bool isUserRegistered() const { return userRegistered_; }
    void setUserRegistered(bool registered) { userRegistered_ = registered; }
    const std::optional<VLQUserObject>& user() const { return user_; }
    void setUser(std::optional<VLQUserObject> user) { user_ = std::move(user); }
    const std::string& IDID() const { return IDID_; }
    void setIDID(std::string idid) { IDID_ = std::move(idid); }
    // Error 102 (and a console line) while no IDID is known.
    std::optional<Error> validateIDID() const;

    // App ID → {"appInfoLastLaunchDate": date, "appInfo": {...}}.
    const nlohmann::json& installedApps() const { return installedApps_; }
    void addAppWithID(const std::string& appID);
    void addInfo(const nlohmann::json& info, const std::string& appID);
    std::optional<nlohmann::json> getInfoForAppID(const std::string& appID) const;
    void removeAppWithID(const std::string& appID);
    void removeAllApps();
    bool hasInstalledAppWithID(const std::string& appID) const { return installedApps_.contains(appID); }

    // Reads the record again (at start and on each return to the foreground).
    void loadValues();
    // False when the record could not be written (already logged).
    bool saveValues();
    void clearData();

    // Whether a record written with that model and MAC belongs to this device.
    static bool recordBelongsToDevice(const std::string& storedModel, const std::string& storedMac,
                                      const std::string& productCode, const std::string& macAddress);

private:
    NamedPasteboard* pasteboard();
    std::optional<nlohmann::json> readRecord();
    void applyRecord(const nlohmann::json& record, bool onlyMissing);

    Options options_;
    std::string IDID_;
    bool userRegistered_ = false;
    nlohmann::json installedApps_ = nlohmann::json::object();
    std::optional<VLQUserObject> user_;
    std::shared_ptr<PasteboardStore> store_;
    std::unique_ptr<NamedPasteboard> pasteboard_;
    bool readFailed_ = false;
};

}  // namespace mugzap
