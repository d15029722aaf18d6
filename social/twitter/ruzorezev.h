#pragma once
// The Twitter client: the application's consumer credentials, the user's
// access token kept in the user defaults, the three-legged authorisation's
// token exchanges, and signed REST calls. Every exchange runs on the
// client's own serial queue, one at a time; every answer comes on the main
// thread (but for the immediate refusal of a REST call made without a token).

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/runtime/error.h"
#include "social/json/json_codec.h"
#include "social/twitter/kt_oauth_token.h"
#include "social/twitter/ruzorezev_request.h"

namespace mugzap {

class AuthorizationPage;
class RUZorezevAuthController;
class DispatchQueue;
class UserDefaults;

inline constexpr const char* kRUZorezevNetworkErrorDomain = "com.ruzorezev.error.network";
inline constexpr const char* kRUZorezevOtherErrorDomain = "com.ruzorezev.error.other";
inline constexpr const char* kRUZorezevTokenKey = "com.ruzorezev.token";
inline constexpr const char* kRUZorezevUserNameKey = "com.ruzorezev.user.name";
inline constexpr const char* kRUZorezevUserIDKey = "com.ruzorezev.user.id";
inline constexpr const char* kRUZorezevCallbackURL = "ruzorezev://successful/";
inline constexpr double kRUZorezevTimeout = 20;

// An error, or none (a REST call without a token; the user closing the authorisation screen).
using RUZorezevErrorHandler = std::function<void(const std::optional<Error>&)>;

class RUZorezev {
public:
    static RUZorezev& sharedInstance();
    ~RUZorezev();
    RUZorezev(const RUZorezev&) = delete;
    RUZorezev& operator=(const RUZorezev&) = delete;

    const std::string& oauthConsumerKey() const { return consumer_.key; }
    void setOauthConsumerKey(std::string key) { consumer_.key = std::move(key); }
    const std::string& oauthConsumerSecret() const { return consumer_.secret; }
    void setOauthConsumerSecret(std::string secret) { consumer_.secret = std::move(secret); }
    const KTOAuthConsumer& oauthConsumer() const { return consumer_; }

    // Read from the user defaults on first use; setting it stores it there (or removes it).
    const std::optional<KTOAuthToken>& oauthToken();
    void setOauthToken(std::optional<KTOAuthToken> token);
    const std::string& username() const { return username_; }
    const std::string& userID() const { return userID_; }

    const RUZorezevHosts& hosts() const { return hosts_; }
    void setHosts(RUZorezevHosts hosts) { hosts_ = std::move(hosts); }

    // Makes the authorisation screen on the host: the key window's, by default.
    using AuthorizationPageMaker = std::function<std::shared_ptr<AuthorizationPage>()>;
    void setAuthorizationPageMaker(AuthorizationPageMaker maker) { pageMaker_ = std::move(maker); }
    // With a token, the completion at once; otherwise the authorisation screen, made by
    // makePage (or the default maker), whose handlers get the outcome. No maker: the
    // error handler, with no error.
    void authenticateWithCompletionHandler(std::function<void()> completion, RUZorezevErrorHandler errorHandler);
    void authenticateFromPresenter(const AuthorizationPageMaker& makePage, std::function<void()> completion,
                                   RUZorezevErrorHandler errorHandler);

    // The first leg: a request token for the callback URL.
    void getRequestTokenWithCompletionHandler(std::function<void(std::string token, std::string secret)> completion,
                                              RUZorezevErrorHandler errorHandler);
    // The last leg: the request token, with the verifier the callback carried, for the
    // user's access token, which becomes oauthToken; the user's name and ID are saved.
    void getAcessTokenForRequestToken(std::string requestToken, std::string requestTokenSecret,
                                      std::optional<std::string> verifier, std::function<void()> completion,
                                      RUZorezevErrorHandler errorHandler);
    // Signs with the client's consumer and token, sends, and hands on the parsed JSON.
    void fetchRequest(RUZorezevRequest request, std::function<void(JSONValue)> onSuccess,
                      RUZorezevErrorHandler onError);

    void clearSession();
    void saveUser(std::string name, std::string userID);

    // Nothing for 200; otherwise an error of the network domain with the status as code.
    static std::optional<Error> twitterErrorForStatusCode(int statusCode);

private:
    RUZorezev();
    UserDefaults& defaults() const;

    KTOAuthConsumer consumer_;
    RUZorezevHosts hosts_;
    std::optional<KTOAuthToken> oauthToken_;
    bool tokenRead_ = false;
    std::string username_, userID_;
    std::unique_ptr<DispatchQueue> queue_;
    AuthorizationPageMaker pageMaker_;
    std::shared_ptr<RUZorezevAuthController> authController_;
};

// The name=value pairs of an OAuth token answer, as they stand (not decoded).
std::map<std::string, std::string> parseTokenAnswer(const std::string& body);

}  // namespace mugzap
