/*
 * Turns a request's parameter map into either a query or form string or a multipart body. Text and
 * JSON values become text, with JSON going through jsonText. Pictures and byte vectors become file
 * parts, and pictures are encoded as JPEG at kJpegQuality. needsMultipartBody chooses between the
 * two forms, and both walk the map in key order.
 */
#include "social/twitter/ruzorezev_parameters.h"

#include "platform/graphics/image_codec.h"
#include "social/twitter/kt_oauth_encoding.h"

namespace mugzap {

namespace {

constexpr float kJpegQuality = 0.8f;

std::string jsonText(const JSONValue& value) {
    auto written = JSONCodec::write(value);
    // A lone string or number, or one that JSON cannot hold, goes as nlohmann writes it.
    if (!written) return value.dump(-1, ' ', false, JSONValue::error_handler_t::replace);
    return std::move(written).value();
}

void append(std::vector<std::uint8_t>& body, std::string_view text) {
    body.insert(body.end(), text.begin(), text.end());
}

void appendFilePart(std::vector<std::uint8_t>& body, const std::string& name, const char* filename,
                    const char* contentType, const std::vector<std::uint8_t>& bytes) {
    append(body, "Content-Disposition: form-data; name=\"" + name + "\"; filename=\"" + filename + "\"\r\n");
    append(body, "Content-Length: " + std::to_string(bytes.size()) + "\r\n");
    append(body, std::string("Content-Type: ") + contentType + "\r\n\r\n");
    body.insert(body.end(), bytes.begin(), bytes.end());
}

}  // namespace

std::string generateGETParameters(const RUZorezevParameters& parameters) {
    std::string query;
    // The map is sorted by name, so {b: "2", a: "1"} gives "a=1&b=2".
    for (const auto& [name, value] : parameters) {
        std::string text;
        if (const auto* string = std::get_if<std::string>(&value)) text = *string;
        else if (const auto* json = std::get_if<JSONValue>(&value)) text = jsonText(*json);
        else continue;  // pictures and data travel only in multipart bodies
        // The first pair gets no "&" before it.
        if (!query.empty()) query += '&';
        query += name;
        query += '=';
        query += urlEncodedString(text);
    }
    return query;
}

std::vector<std::uint8_t> generateMultipartPostBodyWithBoundary(const RUZorezevParameters& parameters,
                                                                std::string_view boundary) {
    std::vector<std::uint8_t> body;
    for (const auto& [name, value] : parameters) {
        append(body, "--");
        append(body, boundary);
        append(body, "\r\n");
        if (const auto* image = std::get_if<Image>(&value)) {
            auto jpeg = jpegRepresentation(*image, kJpegQuality);
            // If JPEG encoding fails, the part is still sent, with Content-Length: 0 and no bytes.
            appendFilePart(body, name, "image.jpg", "image/jpeg", jpeg ? jpeg.value() : std::vector<std::uint8_t>());
        } else if (const auto* data = std::get_if<std::vector<std::uint8_t>>(&value)) {
            appendFilePart(body, name, "data", "application/octet-stream", *data);
        } else {
            append(body, "Content-Disposition: form-data; name=\"" + name + "\"\r\n\r\n");
            // Neither a picture nor data, so the variant holds JSON or text and std::get cannot
            // throw here.
            const auto* json = std::get_if<JSONValue>(&value);
            append(body, json ? jsonText(*json) : std::get<std::string>(value));
        }
        append(body, "\r\n");
    }
    // This is the closing delimiter; its CRLF follows the last part's own CRLF. With no
    // parameters, the body holds only this delimiter.
    append(body, "\r\n--");
    append(body, boundary);
    append(body, "--\r\n");
    return body;
}

bool needsMultipartBody(const RUZorezevParameters& parameters) {
    for (const auto& [name, value] : parameters)
        if (std::holds_alternative<Image>(value) || std::holds_alternative<std::vector<std::uint8_t>>(value))
            return true;
    return false;
}

}  // namespace mugzap
