#pragma once
// A small string-typed preference store over the application's user
// defaults: every value is kept as text, typed setters format it and typed
// getters parse it. The defaults apply only to absent keys; a stored text
// that is not a number reads as 0.

#include <cstdint>
#include <optional>
#include <string>

namespace mugzap {

class PreferencesBase {
public:
    PreferencesBase() = delete;

    static void setString(const std::string& key, const std::string& value);
    static void setInt(const std::string& key, int value);             // "%d"
    static void setDouble(const std::string& key, double value);       // "%f", six decimals
    static void setLongLong(const std::string& key, long long value);  // "%lld"
    static void setBool(const std::string& key, bool value);           // "YES" or "NO"

    // The stored text; nothing when the key is absent.
    static std::optional<std::string> get(const std::string& key);
    static std::string get(const std::string& key, const std::string& defaultValue);
    // The text's leading number (0 when it has none), or the default when absent.
    static int getInt(const std::string& key, int defaultValue);
    static double getDouble(const std::string& key, double defaultValue);
    static long long getLongLong(const std::string& key, long long defaultValue);
    // True for "YES", "true", "1" or "ok" in any case, spaces and tabs around ignored.
    static bool getBool(const std::string& key, bool defaultValue);

    // Writes pending changes to storage; only then are they sure to be on disk.
    static void commit();
};

}  // namespace mugzap
