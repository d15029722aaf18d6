/*
 * Checks multipart bodies strictly. readStrictMultipart checks the opening and closing delimiters
 * and cuts what lies between them at each separator. It hands each segment to readPart, which
 * splits the headers from the content and checks both. The first error found stops reading and
 * becomes the reason. multipartBoundary takes the boundary from a Content-Type, and
 * MultipartReading::find returns the first part with a given name, or null.
 */
#include "tests/support/strict_multipart.h"

namespace mugzap::test {
namespace {

// Takes the text between key=" and the next quote, at the first place the pattern occurs in the
// line.
std::optional<std::string> quotedAfter(const std::string& line, const std::string& key) {
    const auto at = line.find(key + "=\"");
    if (at == std::string::npos) return std::nullopt;
    const auto start = at + key.size() + 2;
    const auto end = line.find('"', start);
    if (end == std::string::npos) return std::nullopt;
    return line.substr(start, end - start);
}

std::string readPart(const std::string& segment, MultipartPart& part) {
    const auto headEnd = segment.find("\r\n\r\n");
    // Everything after the blank line is the content, taken whole.
    if (headEnd == std::string::npos) return "a part without a blank line after its headers";
    part.content = segment.substr(headEnd + 4);
    std::optional<std::size_t> declaredLength;
    std::size_t at = 0;
    const std::string head = segment.substr(0, headEnd);
    bool sawDisposition = false;
    // The <= reads the last line, which has no CRLF; after it, at moves 2 past the end and the
    // loop stops.
    while (at <= head.size()) {
        auto end = head.find("\r\n", at);
        if (end == std::string::npos) end = head.size();
        const std::string line = head.substr(at, end - at);
        at = end + 2;
        if (line.starts_with("Content-Disposition: ")) {
            // The name must come right after the type. So name=" is found there first, and not
            // inside filename=".
            if (!line.starts_with("Content-Disposition: multipart/form-data; name=\""))
                return "a disposition other than multipart/form-data: " + line;
            auto name = quotedAfter(line, "name");
            if (!name || name->empty()) return "a part without a name";
            part.name = *name;
            part.filename = quotedAfter(line, "filename");
            sawDisposition = true;
        } else if (line.starts_with("Content-Length: ")) {
            // Reads the digits as unsigned decimal; text that is not a number reads as 0.
            declaredLength = std::strtoull(line.c_str() + 16, nullptr, 10);
        } else if (line.starts_with("Content-Type: ")) {
            part.contentType = line.substr(14);
        } else {
            // Any header other than these three is refused.
            return "an unexpected part header: " + line;
        }
    }
    if (!sawDisposition) return "a part without a disposition";
    // File parts need both headers; plain fields may leave them out.
    if (part.filename && (!declaredLength || !part.contentType))
        return "the file part \"" + part.name + "\" lacks its Content-Length or Content-Type";
    // For example, content "abc" with "Content-Length: 4" is refused as 3 bytes that announce 4.
    if (declaredLength && *declaredLength != part.content.size())
        return "the part \"" + part.name + "\" is " + std::to_string(part.content.size()) + " bytes but announces " +
               std::to_string(*declaredLength);
    return {};
}

}  // namespace

const MultipartPart* MultipartReading::find(const std::string& name) const {
    for (const auto& part : parts)
        if (part.name == name) return &part;
    return nullptr;
}

std::string multipartBoundary(const std::string& contentType) {
    const std::string prefix = "multipart/form-data; boundary=";
    return contentType.starts_with(prefix) ? contentType.substr(prefix.size()) : std::string();
}

MultipartReading readStrictMultipart(const std::string& body, const std::string& boundary) {
    MultipartReading reading;
    // The comma operator sets the error and then returns the reading.
    if (boundary.empty()) return reading.error = "no boundary", reading;
    const std::string opening = "--" + boundary + "\r\n";
    const std::string separator = "\r\n--" + boundary + "\r\n";
    const std::string closing = "\r\n--" + boundary + "--\r\n";
    if (!body.starts_with(opening)) return reading.error = "the body does not open with the delimiter", reading;
    // The size check keeps the subtraction below from wrapping when the opening and closing would
    // overlap.
    if (body.size() < opening.size() + closing.size() || !body.ends_with(closing))
        return reading.error = "the body does not end with the closing delimiter", reading;
    const std::string middle = body.substr(opening.size(), body.size() - opening.size() - closing.size());
    // The empty first part means that the opening delimiter is followed at once by a separator, as
    // in "--B\r\n\r\n--B\r\n…". An empty middle is a body with no parts at all.
    if (!middle.empty() && !middle.starts_with(separator))
        return reading.error = "the first part is not empty", reading;
    std::size_t at = middle.empty() ? 0 : separator.size();
    // The <= lets a final segment that ends at the end of the middle be read. After it, at moves
    // beyond the end.
    while (!middle.empty() && at <= middle.size()) {
        auto end = middle.find(separator, at);
        if (end == std::string::npos) end = middle.size();
        MultipartPart part;
        if (auto error = readPart(middle.substr(at, end - at), part); !error.empty())
            return reading.error = error, reading;
        reading.parts.push_back(std::move(part));
        // The next part starts after the whole separator.
        at = end + separator.size();
    }
    return reading;
}

}  // namespace mugzap::test
