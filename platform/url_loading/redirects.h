#pragma once
// What a redirect turns a request into, and which redirects are not followed.

#include <optional>
#include <string>

#include "platform/runtime/error.h"
#include "platform/url_loading/url_request.h"

namespace mugzap::url_loading {

// Why the redirect from current to location must not be followed, if it must not: a
// server may send us only to http and https, and never from https down to http.
std::optional<Error> refusedRedirect(const URLRequest& current, const std::string& location);

// The request for location after current was answered with status: 301, 302
// and 303 turn anything but GET and HEAD into a GET without a body, as browsers do.
// Credentials stay behind when the scheme, host or port changes.
URLRequest redirectedRequest(const URLRequest& current, int status, const std::string& location);

// A redirect to a URL that cannot be loaded leads nowhere; other errors stay as they are.
Error afterRedirect(const Error& error);

}  // namespace mugzap::url_loading
