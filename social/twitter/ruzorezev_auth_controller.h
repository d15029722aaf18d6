#pragma once
// The authorisation screen's logic: it gets a request token, shows Twitter's
// authorize page, and when that page sends the user to the callback URL,
// catches it and exchanges the request token (with the verifier the callback
// carries) for the user's access token.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/host/authorization_page.h"
#include "social/twitter/ruzorezev.h"

namespace mugzap {

class RUZorezevAuthController : public AuthorizationPageDelegate,
                                public std::enable_shared_from_this<RUZorezevAuthController> {
public:
    static std::shared_ptr<RUZorezevAuthController> authControllerWithConsumerKey(
        std::string consumerKey, std::string consumerSecret, std::shared_ptr<AuthorizationPage> page);

    const std::string& consumerKey() const { return consumerKey_; }
    const std::string& consumerSecret() const { return consumerSecret_; }
    const std::string& requestToken() const { return requestToken_; }
    const std::string& requestTokenSecret() const { return requestTokenSecret_; }

    std::function<void()> completionHandler;
    RUZorezevErrorHandler errorHandler;

    // Presents the page and starts the first leg.
    void viewDidLoad();
    void cancel();

    bool authorizationPageShouldStartLoad(const std::string& url) override;
    void authorizationPageDidStartLoad() override;
    void authorizationPageDidFinishLoad() override;
    void authorizationPageDidCancel() override { cancel(); }

private:
    RUZorezevAuthController() = default;
    void close();
    void fail(const std::optional<Error>& error);

    std::string consumerKey_, consumerSecret_;
    std::string requestToken_, requestTokenSecret_;
    std::shared_ptr<AuthorizationPage> page_;
    bool closed_ = false;
};

// The value of name in the URL's query, as it stands; nothing when absent.
std::optional<std::string> queryValue(const std::string& url, const std::string& name);

}  // namespace mugzap
