#include "platform/url_loading/redirects.h"

#include "platform/url_loading/url_error.h"

namespace mugzap::url_loading {

URLRequest redirectedRequest(const URLRequest& current, int status, const std::string& location) {
    URLRequest next = current;
    next.url = location;
    const bool keepsMethod = status == 307 || status == 308 || current.httpMethod == "GET" || current.httpMethod == "HEAD";
    if (!keepsMethod) {
        next.httpMethod = "GET";
        next.httpBody.clear();
        next.allHTTPHeaderFields.erase("Content-Type");
        next.allHTTPHeaderFields.erase("Content-Length");
    }
    return next;
}

Error afterRedirect(const Error& error) {
    if (error.domain == kURLErrorDomain && (error.code == kURLErrorBadURL || error.code == kURLErrorUnsupportedURL))
        return urlError(kURLErrorRedirectToNonExistentLocation, "The redirect leads nowhere: " + error.description);
    return error;
}

}  // namespace mugzap::url_loading
