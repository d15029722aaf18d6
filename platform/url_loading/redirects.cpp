#include "platform/url_loading/redirects.h"

#include <curl/curl.h>

#include <cctype>
#include <memory>

#include "platform/url_loading/url_error.h"

namespace mugzap::url_loading {

namespace {

struct Origin {
    std::string scheme;  // lower case
    std::string host;    // lower case
    std::string port;    // the scheme's default when the URL names none
    bool operator==(const Origin&) const = default;
};

// Returns an empty string when the part is missing or cannot be read.
std::string part(CURLU* url, CURLUPart which, unsigned flags = 0) {
    char* text = nullptr;
    if (curl_url_get(url, which, &text, flags) != CURLUE_OK || !text) return {};
    std::string value(text);
    curl_free(text);
    for (char& c : value) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return value;
}

// Nothing when the text is not a URL we can take apart.
std::optional<Origin> originOf(const std::string& text) {
    std::unique_ptr<CURLU, decltype(&curl_url_cleanup)> url(curl_url(), &curl_url_cleanup);
    if (!url || curl_url_set(url.get(), CURLUPART_URL, text.c_str(), CURLU_NON_SUPPORT_SCHEME) != CURLUE_OK)
        return std::nullopt;
    return Origin{part(url.get(), CURLUPART_SCHEME), part(url.get(), CURLUPART_HOST),
                  part(url.get(), CURLUPART_PORT, CURLU_DEFAULT_PORT)};
}

}  // namespace

std::optional<Error> refusedRedirect(const URLRequest& current, const std::string& location) {
    const auto to = originOf(location);
    // What curl cannot take apart it cannot load either: that failure comes with the load.
    if (!to) return std::nullopt;
    if (to->scheme != "http" && to->scheme != "https")
        return urlError(kURLErrorRedirectToNonExistentLocation,
                        "The redirect leads to a " + to->scheme + " URL, which is not followed.");
    const auto from = originOf(current.url);
    // If the current URL cannot be parsed, only the scheme check above applies.
    if (from && from->scheme == "https" && to->scheme == "http")
        return urlError(kURLErrorRedirectToNonExistentLocation,
                        "The redirect leads from a secure connection to an insecure one, which is not followed.");
    return std::nullopt;
}

URLRequest redirectedRequest(const URLRequest& current, int status, const std::string& location) {
    URLRequest next = current;
    next.url = location;
    // A 302 answer to a POST becomes a GET with no body, while a 307 or 308 keeps the POST and its
    // body.
    const bool keepsMethod =
        status == 307 || status == 308 || current.httpMethod == "GET" || current.httpMethod == "HEAD";
    if (!keepsMethod) {
        next.httpMethod = "GET";
        next.httpBody.clear();
        next.allHTTPHeaderFields.erase("Content-Type");
        next.allHTTPHeaderFields.erase("Content-Length");
    }
    const auto from = originOf(current.url);
    const auto to = originOf(location);
    // Credentials are dropped whenever either URL cannot be parsed, as well as when the origins
    // differ.
    if (!from || !to || !(*from == *to)) {
        for (const char* credential : {"Authorization", "Cookie", "Proxy-Authorization"})
            next.allHTTPHeaderFields.erase(credential);
    }
    return next;
}

Error afterRedirect(const Error& error) {
    // Only bad or unsupported URL errors are rewritten; a network error on the new hop passes
    // through unchanged.
    if (error.domain == kURLErrorDomain && (error.code == kURLErrorBadURL || error.code == kURLErrorUnsupportedURL))
        return urlError(kURLErrorRedirectToNonExistentLocation, "The redirect leads nowhere: " + error.description);
    return error;
}

}  // namespace mugzap::url_loading
