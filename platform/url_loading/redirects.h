#pragma once
// What a redirect turns a request into.

#include <string>

#include "platform/error.h"
#include "platform/url_loading/url_request.h"

namespace mugzap::url_loading {

// The request for location after current was answered with status: 301, 302
// and 303 turn anything but GET and HEAD into a GET without a body, as browsers do.
URLRequest redirectedRequest(const URLRequest& current, int status, const std::string& location);

// A redirect to a URL that cannot be loaded leads nowhere; other errors stay as they are.
Error afterRedirect(const Error& error);

}  // namespace mugzap::url_loading
