#pragma once
// An HTTP request signed with OAuth 1.0a, HMAC-SHA1. It gathers its oauth_
// parameters from creation on; prepare() signs it once URL, method and body
// are final and sets the Authorization header.

#include <map>
#include <optional>
#include <string>

#include "platform/url_loading/url_request.h"
#include "social/twitter/kt_oauth_token.h"

namespace mugzap {

class KTOAuthRequest : public URLRequest {
public:
    KTOAuthRequest();
    explicit KTOAuthRequest(std::string address);
    KTOAuthRequest(std::string address, URLRequestCachePolicy policy, double timeout);
    KTOAuthRequest(std::string address, std::optional<KTOAuthConsumer> consumer, std::optional<KTOAuthToken> token);
    KTOAuthRequest(const KTOAuthRequest&) = default;
    KTOAuthRequest& operator=(const KTOAuthRequest&) = default;
    virtual ~KTOAuthRequest();

    const std::optional<KTOAuthConsumer>& consumer() const { return consumer_; }
    // Also sets oauth_consumer_key.
    void setConsumer(std::optional<KTOAuthConsumer> consumer);
    const std::optional<KTOAuthToken>& token() const { return token_; }
    // Also sets oauth_token, or removes it with no token.
    void setToken(std::optional<KTOAuthToken> token);

    const std::map<std::string, std::string>& oauthParameters() const { return oauthParameters_; }
    // Sets one oauth_ parameter; no value removes it.
    void setOAuthParameterValue(std::optional<std::string> value, const std::string& key);

    // Seconds since 1970 and the UUID nonce, both fixed when the request is made.
    double timestamp() const { return timestamp_; }
    const std::string& nonce() const { return nonce_; }
    // Takes this moment and nonce as the request's own, and the parameters that
    // follow from them. The constructors run it with the current time and a new UUID.
    void initialize(double timestamp, std::string nonce);

    std::string signatureBaseString() const;
    // The encoded consumer secret, "&", and the encoded token secret when there is a token.
    std::string signingKey() const;
    // Signs and sets the Authorization header. Subclasses finish URL and body first.
    virtual void prepare();

private:
    void initialize();

    std::optional<KTOAuthConsumer> consumer_;
    std::optional<KTOAuthToken> token_;
    std::map<std::string, std::string> oauthParameters_;
    double timestamp_ = 0;
    std::string nonce_;
};

// A new random (version 4) UUID in upper-case hex groups of 8-4-4-4-12.
std::string newUuidString();

}  // namespace mugzap
