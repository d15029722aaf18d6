#pragma once
// The HTTP requests that carry Graph requests: one request, or a batch of them
// as one multipart POST to the base URL.

#include <optional>
#include <string>
#include <vector>

#include "platform/url_loading/url_request.h"
#include "social/graph/kt_facebook_request.h"

namespace mugzap {

inline constexpr double kGraphRequestTimeout = 20;

// The path without its leading slashes.
std::string strippedGraphPath(const std::string& graphPath);

// token: the session's token when it is valid.
Result<URLRequest> graphURLRequest(const KTFacebookRequest& request, const std::string& baseURL,
                                   const std::optional<std::string>& token);
// One item of the batch parameter.
nlohmann::json batchItem(const KTFacebookRequest& request);
Result<URLRequest> batchURLRequest(const std::vector<KTFacebookRequest>& requests, const std::string& baseURL,
                                   const std::optional<std::string>& token);

}  // namespace mugzap
