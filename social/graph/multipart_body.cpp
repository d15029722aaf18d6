/*
 * Builds a multipart/form-data body in two passes. First each parameter becomes a Part, is checked
 * for the boundary and is counted into the total size; then the body is reserved once and written.
 * A part that fails to encode, or whose content or key holds the boundary, fails the whole body
 * before anything is written.
 */
#include "social/graph/multipart_body.h"

#include <algorithm>
#include <optional>
#include <string>

#include "platform/graphics/image_codec.h"
#include "social/graph/graph_errors.h"

namespace mugzap {
namespace {

// content() views the Part's own bytes, so a view is valid only while the Part lives; the parts
// vector keeps them until writing ends.
struct Part {
    std::string head;
    std::string text;                                       // the content of a text or JSON part
    std::shared_ptr<const std::vector<std::uint8_t>> jpeg;  // the content of a picture part
    std::span<const std::uint8_t> content() const {
        if (jpeg) return *jpeg;
        return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
    }
};

Result<std::shared_ptr<const std::vector<std::uint8_t>>> jpegBytes(const GraphParameterValue& value) {
    // JPEG data is passed on by sharing its bytes, without encoding it again; only an Image is
    // encoded.
    if (const auto* data = std::get_if<JPEGData>(&value)) {
        if (!data->bytes || data->bytes->empty())
            return Error{kImageErrorDomain, static_cast<int>(ImageErrorCode::Empty), "The JPEG parameter is empty"};
        return data->bytes;
    }
    auto jpeg = jpegRepresentation(std::get<Image>(value), kGraphJPEGQuality);
    if (!jpeg) return jpeg.error();
    return std::make_shared<const std::vector<std::uint8_t>>(std::move(jpeg).value());
}

Result<Part> makePart(const std::string& key, const GraphParameterValue& value) {
    Part part;
    if (std::holds_alternative<Image>(value) || std::holds_alternative<JPEGData>(value)) {
        auto jpeg = jpegBytes(value);
        if (!jpeg) return jpeg.error();
        part.jpeg = std::move(jpeg).value();
        part.head = "Content-Disposition: multipart/form-data; name=\"" + key + "\"; filename=\"image.jpg\"\r\n" +
                    "Content-Length: " + std::to_string(part.jpeg->size()) + "\r\n" +
                    "Content-Type: image/jpeg\r\n\r\n";
        return part;
    }
    part.head = "Content-Disposition: multipart/form-data; name=\"" + key + "\"\r\n\r\n";
    if (const auto* text = std::get_if<std::string>(&value)) part.text = *text;
    else part.text = std::get<nlohmann::json>(value).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    return part;
}

bool holds(std::span<const std::uint8_t> bytes, std::string_view boundary) {
    return std::search(bytes.begin(), bytes.end(), boundary.begin(), boundary.end()) != bytes.end();
}

void append(std::vector<std::uint8_t>& body, std::string_view text) {
    body.insert(body.end(), text.begin(), text.end());
}

}  // namespace

Result<std::vector<std::uint8_t>> generatePOSTBodyWithBoundary(const GraphParameters& parameters,
                                                               std::string_view boundary) {
    const std::string separator = "\r\n--" + std::string(boundary) + "\r\n";
    std::vector<Part> parts;
    // Covers the opening "--b\r\n" and the closing "\r\n--b--\r\n". For boundary "XyZ" the
    // separator is 9 bytes, and those two are 7 and 11, together 18.
    std::size_t size = 2 * separator.size();
    for (const auto& [key, value] : parameters) {
        auto part = makePart(key, value);
        if (!part) return part.error();
        // Checking the key as well keeps the boundary out of the Content-Disposition header.
        if (holds(part.value().content(), boundary) || key.find(boundary) != std::string::npos)
            return Error{kKTFacebookErrorDomain, kKTFacebookErrorBoundaryInPart,
                         "The parameter \"" + key + "\" holds the multipart boundary"};
        size += separator.size() + part.value().head.size() + part.value().content().size();
        parts.push_back(std::move(part).value());
    }
    // Sized once, so that each picture's bytes are copied into the body once and never moved again.
    std::vector<std::uint8_t> body;
    body.reserve(size);
    // The opening line is followed directly by the first separator, so the part between them is
    // empty.
    append(body, "--");
    append(body, boundary);
    append(body, "\r\n");
    for (const Part& part : parts) {
        append(body, separator);
        append(body, part.head);
        const auto content = part.content();
        body.insert(body.end(), content.begin(), content.end());
    }
    append(body, "\r\n--");
    append(body, boundary);
    append(body, "--\r\n");
    return body;
}

}  // namespace mugzap
