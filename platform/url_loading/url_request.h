#pragma once
// HTTP requests and responses as the URL-loading system sees them.

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <strings.h>
#include <vector>

namespace mugzap {

// Header names compare without regard to case.
struct CaseInsensitiveLess {
    bool operator()(const std::string& a, const std::string& b) const { return ::strcasecmp(a.c_str(), b.c_str()) < 0; }
};
using HTTPHeaders = std::map<std::string, std::string, CaseInsensitiveLess>;

enum class URLRequestCachePolicy {
    UseProtocolCachePolicy,        // the shared response cache, by the response's own rules
    ReloadIgnoringLocalCacheData,  // always the network
    ReturnCacheDataElseLoad,       // a cached answer however old, else the network
};

struct URLRequest {
    std::string url;
    std::string httpMethod = "GET";
    HTTPHeaders allHTTPHeaderFields;
    std::vector<std::uint8_t> httpBody;
    // Seconds without progress (connecting, or between bytes) before the load fails as timed out.
    double timeoutInterval = 60;
    // Seconds one exchange may take in all, however steadily bytes arrive.
    double resourceTimeoutInterval = 300;
    // The most body bytes, after decoding, that the load accepts before failing. Each
    // client sets what its answers need; the default suits API replies.
    std::size_t maximumBodyLength = kDefaultMaximumBodyLength;
    static constexpr std::size_t kDefaultMaximumBodyLength = 32 * 1024 * 1024;
    // What photo downloads (the image loader's) allow instead.
    static constexpr std::size_t kPhotoMaximumBodyLength = 64 * 1024 * 1024;
    URLRequestCachePolicy cachePolicy = URLRequestCachePolicy::UseProtocolCachePolicy;

    void setValueForHTTPHeaderField(const std::string& value, const std::string& field) {
        allHTTPHeaderFields[field] = value;
    }
    // Empty when absent.
    std::string valueForHTTPHeaderField(const std::string& field) const {
        auto it = allHTTPHeaderFields.find(field);
        return it == allHTTPHeaderFields.end() ? std::string() : it->second;
    }
};

struct HTTPURLResponse {
    std::string url;
    int statusCode = 0;
    HTTPHeaders allHeaderFields;

    std::string valueForHTTPHeaderField(const std::string& field) const {
        auto it = allHeaderFields.find(field);
        return it == allHeaderFields.end() ? std::string() : it->second;
    }
    // The announced body length, or -1 when the response does not say.
    std::int64_t expectedContentLength() const;
    // The media type of "Content-Type", lower-cased, without parameters.
    std::string mimeType() const;
};

}  // namespace mugzap
