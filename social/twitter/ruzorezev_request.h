#pragma once
// A signed request to the Twitter REST API: an endpoint relative to the API's
// base, GET or POST, and parameters that prepare() turns into the query or the
// body before signing.

#include <string>

#include "social/twitter/kt_oauth_request.h"
#include "social/twitter/ruzorezev_parameters.h"

namespace mugzap {

// Where the client's requests go; each base ends with "/".
struct RUZorezevHosts {
    std::string restBase = "https://api.twitter.com/1/";
    std::string uploadBase = "https://upload.twitter.com/1/";
    std::string oauthBase = "https://api.twitter.com/oauth/";
};

class RUZorezevRequest : public KTOAuthRequest {
public:
    enum RequestType : int { GET = 0, POST = 1 };

    // Against the shared client's hosts.
    explicit RUZorezevRequest(const std::string& endpoint, int requestType = GET);
    RUZorezevRequest(const std::string& endpoint, int requestType, RUZorezevHosts hosts);
    static RUZorezevRequest requestWithRestEndpoint(const std::string& endpoint, int requestType = GET) {
        return RUZorezevRequest(endpoint, requestType);
    }

    const std::string& endpoint() const { return endpoint_; }
    // Also sets the URL: the upload base for "update_with_media", the REST base otherwise.
    void setEndpoint(const std::string& endpoint);
    int requestType() const { return requestType_; }
    // Also sets the method, "GET" or "POST".
    void setRequestType(int requestType);

    const RUZorezevParameters& twitterParameters() const { return twitterParameters_; }
    void addParameter(RUZorezevParameterValue value, const std::string& key);
    void removeParameterWithKey(const std::string& key);

    // Adds ".json", the query or the body with its headers, then signs.
    void prepare() override;

private:
    RUZorezevHosts hosts_;
    std::string endpoint_;
    int requestType_ = GET;
    RUZorezevParameters twitterParameters_;
};

}  // namespace mugzap
