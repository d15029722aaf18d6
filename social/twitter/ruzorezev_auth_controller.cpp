/*
 * Drives one authorisation. viewDidLoad presents the page and asks the shared client for a request
 * token, then loads the authorize page with it. When the page is about to follow the callback URL,
 * authorizationPageShouldStartLoad blocks that load and trades the request token and verifier for
 * the access token. Each exchange holds a strong reference, so the controller lives until its
 * answer comes, and closed_ lets only the first outcome (success, error or cancel) reach a
 * handler.
 */
#include "social/twitter/ruzorezev_auth_controller.h"

namespace mugzap {

std::optional<std::string> queryValue(const std::string& url, const std::string& name) {
    const auto question = url.find('?');
    if (question == std::string::npos) return std::nullopt;
    const auto pairs = parseTokenAnswer(url.substr(question + 1, url.find('#') - question - 1));
    const auto found = pairs.find(name);
    if (found == pairs.end()) return std::nullopt;
    return found->second;
}

std::shared_ptr<RUZorezevAuthController> RUZorezevAuthController::authControllerWithConsumerKey(
    std::string consumerKey, std::string consumerSecret, std::shared_ptr<AuthorizationPage> page) {
    std::shared_ptr<RUZorezevAuthController> controller(new RUZorezevAuthController());
    controller->consumerKey_ = std::move(consumerKey);
    controller->consumerSecret_ = std::move(consumerSecret);
    controller->page_ = std::move(page);
    return controller;
}

void RUZorezevAuthController::viewDidLoad() {
    page_->present("Twitter", weak_from_this());
    page_->setActivityIndicatorAnimating(true);
    auto self = shared_from_this();
    RUZorezev::sharedInstance().getRequestTokenWithCompletionHandler(
        [self](std::string token, std::string secret) {
            // If a cancel or failure came before the token, the page is already closed, so nothing
            // more is loaded.
            if (self->closed_) return;
            self->page_->setActivityIndicatorAnimating(false);
            self->requestToken_ = std::move(token);
            self->requestTokenSecret_ = std::move(secret);
            self->page_->loadURL(RUZorezev::sharedInstance().hosts().oauthBase + "authorize?oauth_token=" +
                                 self->requestToken_ + "&oauth_callback=" + kRUZorezevCallbackURL);
        },
        [self](const std::optional<Error>& error) { self->fail(error); });
}

bool RUZorezevAuthController::authorizationPageShouldStartLoad(const std::string& url) {
    // Every other URL, such as the authorize page and its own links, loads as usual.
    if (!url.starts_with(kRUZorezevCallbackURL)) return true;
    page_->setActivityIndicatorAnimating(true);
    auto self = shared_from_this();
    RUZorezev::sharedInstance().getAcessTokenForRequestToken(
        requestToken_, requestTokenSecret_, queryValue(url, "oauth_verifier"),
        [self] {
            if (self->closed_) return;
            self->close();
            if (self->completionHandler) self->completionHandler();
        },
        [self](const std::optional<Error>& error) { self->fail(error); });
    // The callback URL itself is never loaded. A missing verifier is passed on as nothing.
    return false;
}

void RUZorezevAuthController::authorizationPageDidStartLoad() { page_->setActivityIndicatorAnimating(true); }

void RUZorezevAuthController::authorizationPageDidFinishLoad() { page_->setActivityIndicatorAnimating(false); }

void RUZorezevAuthController::cancel() { fail(std::nullopt); }

void RUZorezevAuthController::fail(const std::optional<Error>& error) {
    if (closed_) return;
    close();
    if (errorHandler) errorHandler(error);
}

void RUZorezevAuthController::close() {
    // The flag is set before the page closes, so any outcome reported after this point is dropped.
    closed_ = true;
    page_->close();
}

}  // namespace mugzap
