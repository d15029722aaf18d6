/*
 * Builds request parameters from JSON values or file contents and renders each one in one of two
 * ways: as an escaped key=value pair for a query string or form body, or as one boundary-delimited
 * part of a multipart body. The factory methods decide up front whether a parameter has a value. A
 * null value, a non-object dictionary, a non-array array or an unreadable file all leave it empty,
 * and both encoders then skip it. vlqEscape and textOf serve both encodings, while quotedInHeader
 * guards only the multipart headers.
 */
#include "sdk/core/vlq_networking_parameter.h"

#include <cstring>
#include <fstream>

namespace mugzap {

namespace {

// Copies the string's characters byte for byte, with no terminator and no escaping.
void append(std::vector<std::uint8_t>& out, const std::string& text) {
    out.insert(out.end(), text.begin(), text.end());
}

// A name or file name inside a quoted multipart header: a quote or a line end would end it early.
std::string quotedInHeader(const std::string& text) {
    // Each offending character becomes its percent code, so the name a"b becomes a%22b; all other
    // bytes pass through unchanged.
    std::string out;
    for (char c : text) {
        if (c == '"') out += "%22";
        else if (c == '\r') out += "%0D";
        else if (c == '\n') out += "%0A";
        else out += c;
    }
    return out;
}

}  // namespace

std::string vlqEscape(const std::string& text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    // The reserved characters stay as they are, except &, = and + (a change from the
    // backend's original encoder): in a value they would split it into parameters or
    // arrive as a space.
    static constexpr const char* kKept = "-_.!~*'();/?:@$,";
    std::string out;
    out.reserve(text.size());
    for (unsigned char c : text) {
        // NUL is excluded explicitly because strchr also matches the terminator of kKept, so
        // without c != 0 a zero byte would count as kept.
        const bool kept = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                          (c != 0 && std::strchr(kKept, c) != nullptr);
        if (kept) {
            out.push_back(static_cast<char>(c));
        } else {
            // Each byte is escaped on its own, high nibble then low: a space (0x20) gives %20, and
            // the two UTF-8 bytes C3 A9 of é give %C3%A9.
            out.push_back('%');
            out.push_back(kHex[c >> 4]);
            out.push_back(kHex[c & 0xF]);
        }
    }
    return out;
}

std::shared_ptr<VLQNetworkingParameter> VLQNetworkingParameter::parameterWithValue(nlohmann::json value,
                                                                                   std::string key) {
    std::optional<nlohmann::json> v;
    // A JSON null gives a parameter with no value, which pairedValue and multipartValue then skip.
    if (!value.is_null()) v = std::move(value);
    return std::make_shared<VLQNetworkingParameter>(std::move(key), std::move(v), VLQNetworkingParameterType::Value);
}

std::shared_ptr<VLQNetworkingParameter> VLQNetworkingParameter::parameterWithDictionary(nlohmann::json dictionary,
                                                                                        std::string key) {
    std::optional<nlohmann::json> v;
    // A non-object leaves the parameter valueless rather than failing; the array factory does the
    // same for non-arrays.
    if (dictionary.is_object()) v = std::move(dictionary);
    return std::make_shared<VLQNetworkingParameter>(std::move(key), std::move(v),
                                                    VLQNetworkingParameterType::Collection);
}

std::shared_ptr<VLQNetworkingParameter> VLQNetworkingParameter::parameterWithArray(nlohmann::json array,
                                                                                   std::string key) {
    std::optional<nlohmann::json> v;
    if (array.is_array()) v = std::move(array);
    return std::make_shared<VLQNetworkingParameter>(std::move(key), std::move(v),
                                                    VLQNetworkingParameterType::Collection);
}

std::shared_ptr<VLQNetworkingParameter> VLQNetworkingParameter::parameterWithPath(const std::filesystem::path& path,
                                                                                  std::string key) {
    auto parameter =
        std::make_shared<VLQNetworkingParameter>(std::move(key), std::nullopt, VLQNetworkingParameterType::File);
    // The absolute path is stored even when reading fails, so fileURL and the multipart file name
    // are still set.
    parameter->fileURL_ = std::filesystem::absolute(path);
    std::ifstream in(path, std::ios::binary);
    if (in) {
        std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        // A stream that went bad mid-read leaves fileData_ empty, so hasValue is false and the
        // file is not sent; an empty but readable file still counts as a value.
        if (!in.bad()) parameter->fileData_ = std::move(bytes);
    }
    return parameter;
}

VLQNetworkingParameter::VLQNetworkingParameter(std::string key, std::optional<nlohmann::json> value,
                                               VLQNetworkingParameterType type)
    : key_(std::move(key)), value_(std::move(value)), type_(type) {}

std::string VLQNetworkingParameter::textOf(const nlohmann::json& value, bool asJson) {
    // Collections are dumped as JSON whatever they hold, so a string inside one keeps its quotes;
    // otherwise strings go raw, booleans become 1 or 0, and numbers and anything else use dump.
    if (asJson) return value.dump();
    if (value.is_string()) return value.get<std::string>();
    if (value.is_boolean()) return value.get<bool>() ? "1" : "0";
    return value.dump();
}

std::optional<std::string> VLQNetworkingParameter::pairedValue() const {
    // File parameters never pair, so a multipart body is the only place their bytes are sent.
    if (!value_ || type_ == VLQNetworkingParameterType::File) return std::nullopt;
    const bool collection = type_ == VLQNetworkingParameterType::Collection;
    // The key goes in unescaped and only the text is escaped: key ids with array [1,2] gives
    // ids=%5B1,2%5D, because the comma is kept.
    return key_ + "=" + vlqEscape(textOf(*value_, collection));
}

std::optional<std::vector<std::uint8_t>> VLQNetworkingParameter::multipartValue() const {
    if (!hasValue()) return std::nullopt;
    std::vector<std::uint8_t> out;
    // Every part opens with CRLF, two dashes and the boundary; postBody adds the closing delimiter
    // after the last part.
    append(out, std::string("\r\n--") + kVLQMultipartBoundary + "\r\n");
    switch (type_) {
        case VLQNetworkingParameterType::Value:
        case VLQNetworkingParameterType::Collection:
            append(out, "Content-Disposition: form-data; name=\"" + quotedInHeader(key_) + "\"\r\n\r\n");
            append(out, textOf(*value_, type_ == VLQNetworkingParameterType::Collection));
            break;
        case VLQNetworkingParameterType::File:
            append(out, "Content-Disposition: form-data; name=\"" + quotedInHeader(key_) + "\"; filename=\"" +
                            quotedInHeader(fileURL_.filename().string()) + "\"\r\n");
            // Without a content type set on the parameter, the part is labelled
            // application/octet-stream.
            append(out, "Content-Type: " + contentType_.value_or("application/octet-stream") + "\r\n\r\n");
            // hasValue above already required fileData_ for a File parameter, so it holds bytes
            // here.
            out.insert(out.end(), fileData_->begin(), fileData_->end());
            break;
    }
    return out;
}

}  // namespace mugzap
