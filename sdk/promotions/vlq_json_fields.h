#pragma once
// Reading one field of a promotion's JSON object: a missing key, or a value
// of another type, reads as zero, false or the empty text.

#include <string>

#include <nlohmann/json.hpp>

namespace mugzap::vlq_json {

inline const nlohmann::json* field(const nlohmann::json& object, const char* key) {
    if (!object.is_object()) return nullptr;
    const auto found = object.find(key);
    return found == object.end() ? nullptr : &*found;
}

inline long readLong(const nlohmann::json& object, const char* key) {
    const auto* value = field(object, key);
    if (!value || !value->is_number()) return 0;
    if (!value->is_number_float()) return value->get<long>();
    // A value outside long's range (or NaN) has no conversion: it reads as zero.
    const double number = value->get<double>();
    return number > -9.2e18 && number < 9.2e18 ? static_cast<long>(number) : 0;
}

inline float readFloat(const nlohmann::json& object, const char* key) {
    const auto* value = field(object, key);
    return value && value->is_number() ? value->get<float>() : 0.0f;
}

// Numbers count as true when not zero, as the backend writes flags either way.
inline bool readBool(const nlohmann::json& object, const char* key) {
    const auto* value = field(object, key);
    if (!value) return false;
    if (value->is_boolean()) return value->get<bool>();
    return value->is_number() && value->get<double>() != 0;
}

inline std::string readString(const nlohmann::json& object, const char* key) {
    const auto* value = field(object, key);
    return value && value->is_string() ? value->get<std::string>() : std::string();
}

}  // namespace mugzap::vlq_json
