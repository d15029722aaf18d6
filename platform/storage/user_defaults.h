#pragma once
// The application's user defaults: small values under string keys, kept in
// memory and written to an SQLite file by synchronize, and by themselves as
// the platform's store does: on the main queue soon after a change, when the
// store is closed and, for the standard defaults, when the process exits. A
// crash at any moment leaves the file with the values of the last completed
// write (SQLite's write-ahead log makes each one all-or-nothing).
//
// Reading a value as another type converts the way the platform always has:
// numbers and numeric texts read as numbers, numbers read as texts; anything
// else reads as 0, false or nothing.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "platform/runtime/error.h"

namespace mugzap {

inline constexpr const char* kUserDefaultsErrorDomain = "com.mugzap.userdefaults";
// How long after a change the main queue writes it, gathering the changes made meanwhile.
inline constexpr double kUserDefaultsAutosaveDelay = 1.0;

// Dates are kept to the microsecond.
using Date = std::chrono::system_clock::time_point;
using Bytes = std::vector<std::uint8_t>;

// One stored value; bool is kept apart from integers as the platform keeps it.
using DefaultsValue = std::variant<std::int64_t, bool, std::string, Date, Bytes>;

class SqliteConnection;
struct UserDefaultsState;

class UserDefaults {
public:
    // Opens the store in file, creating the file and its folder when needed,
    // and reads every value into memory. Closing it writes what is still unsaved.
    static Result<std::unique_ptr<UserDefaults>> open(const std::filesystem::path& file);

    // The file the application uses: preferences.sqlite in the config folder.
    static std::filesystem::path standardFile();

    ~UserDefaults();
    UserDefaults(const UserDefaults&) = delete;
    UserDefaults& operator=(const UserDefaults&) = delete;

    std::optional<DefaultsValue> objectForKey(const std::string& key) const;
    std::int64_t integerForKey(const std::string& key) const;
    bool boolForKey(const std::string& key) const;
    std::optional<std::string> stringForKey(const std::string& key) const;
    std::optional<Date> dateForKey(const std::string& key) const;
    std::optional<Bytes> dataForKey(const std::string& key) const;

    void setObject(const std::string& key, DefaultsValue value);
    void setInteger(const std::string& key, std::int64_t value) { setObject(key, value); }
    void setBool(const std::string& key, bool value) { setObject(key, value); }
    void setString(const std::string& key, std::string value) { setObject(key, std::move(value)); }
    void setDate(const std::string& key, Date value) { setObject(key, value); }
    void setData(const std::string& key, Bytes value) { setObject(key, std::move(value)); }
    void removeObjectForKey(const std::string& key);

    // Writes the changes made since the last write in one transaction, then
    // reads back what other processes may have written.
    std::optional<Error> synchronize();
    // Whether changes wait to be written.
    bool hasUnsavedChanges() const;

private:
    UserDefaults(std::unique_ptr<SqliteConnection> connection, std::optional<Error> unavailable);
    friend UserDefaults& standardUserDefaults();
    // Has the main queue write the changes soon, unless that is already asked for.
    void scheduleSave();

    // Shared with the save the main queue has been asked for, which a closed store cancels.
    std::shared_ptr<UserDefaultsState> state_;
};

// The process-wide user defaults in standardFile(), opened on first use. When
// that file cannot be opened, the values live in memory only and every
// synchronize reports why.
UserDefaults& standardUserDefaults();

}  // namespace mugzap
