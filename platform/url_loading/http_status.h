#pragma once
// The standard reason phrases of HTTP status codes, as the URL-loading system
// describes a status to the user.

#include <string>

namespace mugzap {

// The phrase of RFC 9110 (and the registered extensions) for a known status;
// the name of its class ("Client Error", ...) for another in 100-599; "No Response"
// for 0, which stands for no response at all; "Unknown Status" otherwise.
std::string localizedStringForStatusCode(int statusCode);

}  // namespace mugzap
