#pragma once
// A strict reader of the multipart bodies the Graph client sends: the opening
// delimiter, the empty first part, parts whose disposition is
// "multipart/form-data" with a name (and for files a filename, a Content-Length
// that matches and a Content-Type), and the closing delimiter. Anything else
// is refused with the reason.

#include <optional>
#include <string>
#include <vector>

namespace mugzap::test {

struct MultipartPart {
    std::string name;
    std::optional<std::string> filename;
    std::optional<std::string> contentType;
    std::string content;
};

struct MultipartReading {
    std::vector<MultipartPart> parts;  // without the empty first part
    std::string error;                 // empty when the body was read
    const MultipartPart* find(const std::string& name) const;
};

// The boundary from a "multipart/form-data; boundary=..." Content-Type; empty when it has none.
std::string multipartBoundary(const std::string& contentType);
MultipartReading readStrictMultipart(const std::string& body, const std::string& boundary);

}  // namespace mugzap::test
