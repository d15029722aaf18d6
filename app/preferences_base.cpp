/*
 * Keeps every preference as text in the standard user defaults. Typed setters format numbers with
 * printf patterns and booleans as YES or NO. Typed getters read the text back through
 * leading-number and yes-text parsers, and use the caller's default only when the key is absent.
 * Changes reach disk through commit, which logs a failure rather than returning it.
 */
#include <cstdio>

#include "app/preferences_base.h"
#include "platform/runtime/console.h"
#include "platform/storage/leading_number.h"
#include "platform/storage/user_defaults.h"

namespace mugzap {

namespace {

// As long as the formatted text is: "%f" of 1e100 alone takes 108 characters.
template <typename... Args>
std::string format(const char* pattern, Args... args) {
    // Formatting into a null buffer first measures the exact length. A negative result, meaning a
    // formatting error, or zero yields an empty string.
    const int length = std::snprintf(nullptr, 0, pattern, args...);
    if (length <= 0) return {};
    // One extra byte holds the terminating null that snprintf writes, which pop_back then removes:
    // 42 with "%d" measures 2, allocates 3 and ends as "42".
    std::string text(static_cast<std::size_t>(length) + 1, '\0');
    std::snprintf(text.data(), text.size(), pattern, args...);
    text.pop_back();
    return text;
}

}  // namespace

void PreferencesBase::setString(const std::string& key, const std::string& value) {
    standardUserDefaults().setString(key, value);
}

void PreferencesBase::setInt(const std::string& key, int value) { setString(key, format("%d", value)); }
// Six decimals only, so 0.1234567 is stored as 0.123457 and a round trip can lose precision.
void PreferencesBase::setDouble(const std::string& key, double value) { setString(key, format("%f", value)); }
void PreferencesBase::setLongLong(const std::string& key, long long value) { setString(key, format("%lld", value)); }
void PreferencesBase::setBool(const std::string& key, bool value) { setString(key, value ? "YES" : "NO"); }

std::optional<std::string> PreferencesBase::get(const std::string& key) {
    return standardUserDefaults().stringForKey(key);
}

std::string PreferencesBase::get(const std::string& key, const std::string& defaultValue) {
    return get(key).value_or(defaultValue);
}

int PreferencesBase::getInt(const std::string& key, int defaultValue) {
    const auto text = get(key);
    // A key that is present but holds non-numeric text gives the parser's result, not the default.
    return text ? leadingInt32(*text) : defaultValue;
}

double PreferencesBase::getDouble(const std::string& key, double defaultValue) {
    const auto text = get(key);
    return text ? leadingDouble(*text) : defaultValue;
}

long long PreferencesBase::getLongLong(const std::string& key, long long defaultValue) {
    const auto text = get(key);
    return text ? leadingInt64(*text) : defaultValue;
}

bool PreferencesBase::getBool(const std::string& key, bool defaultValue) {
    const auto text = get(key);
    if (!text) return defaultValue;
    return isYesText(*text);
}

void PreferencesBase::commit() {
    // synchronize returns an error on failure; it is only logged, so the caller cannot tell that
    // the save failed.
    if (auto error = standardUserDefaults().synchronize())
        MUGZAP_LOG("Cannot save the preferences: %s", error->description.c_str());
}

}  // namespace mugzap
