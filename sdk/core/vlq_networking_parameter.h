#pragma once
// One parameter of an SDK request: a plain value, a collection, or a file,
// with its encodings for query strings and multipart bodies.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace mugzap {

enum class VLQNetworkingParameterType : int { Value = 0, Collection = 1, File = 2 };

// Fixed for every request; it never occurs in our parts (32 hex digits).
inline constexpr const char* kVLQMultipartBoundary = "0a5f3c9e17d24b68a1c4e07b92d6f3a8";

class VLQNetworkingParameter {
public:
    // Text, number or boolean.
    static std::shared_ptr<VLQNetworkingParameter> parameterWithValue(nlohmann::json value, std::string key);
    static std::shared_ptr<VLQNetworkingParameter> parameterWithDictionary(nlohmann::json dictionary, std::string key);
    static std::shared_ptr<VLQNetworkingParameter> parameterWithArray(nlohmann::json array, std::string key);
    // The file's bytes become the value when the file can be read; otherwise there is none.
    static std::shared_ptr<VLQNetworkingParameter> parameterWithPath(const std::filesystem::path& path,
                                                                     std::string key);

    VLQNetworkingParameter(std::string key, std::optional<nlohmann::json> value, VLQNetworkingParameterType type);

    const std::string& key() const { return key_; }
    VLQNetworkingParameterType type() const { return type_; }
    // None for a file parameter (see fileData) or a value that is not there.
    const std::optional<nlohmann::json>& value() const { return value_; }
    bool hasValue() const {
        return type_ == VLQNetworkingParameterType::File ? fileData_.has_value() : value_.has_value();
    }
    const std::optional<std::vector<std::uint8_t>>& fileData() const { return fileData_; }
    const std::filesystem::path& fileURL() const { return fileURL_; }
    const std::optional<std::string>& contentType() const { return contentType_; }
    void setContentType(std::string type) { contentType_ = std::move(type); }

    // "key=escaped text" for query strings and form bodies; none for files and missing values.
    std::optional<std::string> pairedValue() const;
    // This parameter's part of a multipart body; none without a value.
    std::optional<std::vector<std::uint8_t>> multipartValue() const;

    // The text of a value as it goes on the wire: strings as they are, collections as JSON, numbers in decimal.
    static std::string textOf(const nlohmann::json& value, bool asJson);

private:
    std::string key_;
    std::optional<nlohmann::json> value_;
    VLQNetworkingParameterType type_;
    std::optional<std::vector<std::uint8_t>> fileData_;
    std::filesystem::path fileURL_;
    std::optional<std::string> contentType_;
};

// Percent-escapes UTF-8 text for a URL: everything but letters, digits, the
// marks - _ . ! ~ * ' ( ) and the reserved ; / ? : @ $ , becomes %XX (so &, =
// and + in a value are escaped). Names are not escaped.
std::string vlqEscape(const std::string& text);

}  // namespace mugzap
