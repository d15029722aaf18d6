/*
 * Drives the in-app login dialog: builds the dialog URL, asks the host's presenter for a web view,
 * and watches its navigations for the redirect that carries the token. A navigation to the
 * fbconnect scheme is read with readLoginRedirect; on success the token and expiry are stored in
 * the session and the success handler runs, and otherwise the error handler runs. success, error
 * and cancel each close the view before calling their handler. Clicked links go to the external
 * URL opener instead of loading in the dialog.
 */
#include "social/graph/kt_facebook_login_controller.h"

#include "platform/host/url_opening.h"
#include "social/graph/graph_errors.h"
#include "social/graph/login_redirect.h"
#include "social/graph/query_encoding.h"

namespace mugzap {

std::shared_ptr<KTFacebookLoginController> KTFacebookLoginController::loginControllerWithPermissions(
    KTFacebook& session, std::vector<std::string> permissions, KTFacebookSuccess onSuccess, KTFacebookFailure onError) {
    // Created under a shared_ptr because weak_from_this and shared_from_this below both need
    // shared ownership.
    return std::shared_ptr<KTFacebookLoginController>(
        new KTFacebookLoginController(session, std::move(permissions), std::move(onSuccess), std::move(onError)));
}

KTFacebookLoginController::KTFacebookLoginController(KTFacebook& session, std::vector<std::string> permissions,
                                                     KTFacebookSuccess onSuccess, KTFacebookFailure onError)
    : session_(session),
      permissions_(std::move(permissions)),
      successHandler_(std::move(onSuccess)),
      errorHandler_(std::move(onError)) {}

KTFacebookLoginController::~KTFacebookLoginController() {
    // Closes a window that is still open when the controller is released, e.g. when a new login
    // replaces it.
    if (webView_) webView_->close();
}

std::string KTFacebookLoginController::dialogURL() const {
    GraphParameters parameters{{"client_id", session_.facebookAppID()},
                               {"redirect_uri", std::string(kRedirectURI)},
                               {"display", std::string("touch")},
                               {"response_type", std::string("token")}};
    if (!permissions_.empty()) {
        std::string scope;
        // {"email","user_photos"} gives scope "email,user_photos"; without permissions no scope
        // key is sent.
        for (const auto& name : permissions_) scope += (scope.empty() ? "" : ",") + name;
        parameters.emplace("scope", scope);
    }
    return session_.environment().dialogBaseURL + "dialog/oauth?" + generateGETParameters(parameters);
}

void KTFacebookLoginController::viewDidLoad(const WebDialogPresenter& present) {
    // The presenter gets only a weak pointer, so the view's callbacks do not keep the controller
    // alive.
    webView_ = present(kTitle, weak_from_this());
    // With no window the login fails at once with noLoginDialogError.
    if (!webView_) return error(noLoginDialogError());
    webView_->loadURL(dialogURL());
}

void KTFacebookLoginController::close() {
    if (webView_) webView_->close();
    // After the reset, later spinner and failure callbacks find no view and do nothing.
    webView_.reset();
}

// Each ending keeps the controller alive until its handler has run: the handler may start
// another login, which lets this controller go.
void KTFacebookLoginController::success() {
    // keep holds this controller until the handler returns, even if the handler releases the
    // session's pointer to it.
    auto keep = shared_from_this();
    close();
    if (successHandler_) successHandler_();
}

void KTFacebookLoginController::error(const Error& error) {
    auto keep = shared_from_this();
    close();
    if (errorHandler_) errorHandler_(error);
}

void KTFacebookLoginController::cancel() { error(loginCancelledError()); }

bool KTFacebookLoginController::webViewShouldStartLoad(const std::string& url, WebNavigationType type) {
    if (urlScheme(url) == "fbconnect") {
        auto granted = readLoginRedirect(url, url, std::chrono::system_clock::now());
        if (!granted) {
            error(granted.error());
        } else {
            session_.setAccessToken(granted.value().accessToken);
            session_.setAccessTokenExpiryDate(granted.value().expiryDate);
            success();
        }
        // Returning false stops the view from loading the redirect itself.
        return false;
    }
    if (type == WebNavigationType::LinkClicked) {
        // Clicked links leave the dialog for the external opener; without an opener they are
        // dropped.
        if (auto* urls = session_.environment().urls) urls->openURL(url);
        return false;
    }
    return true;
}

void KTFacebookLoginController::webViewDidStartLoad() {
    if (webView_) webView_->setSpinnerAnimating(true);
}

void KTFacebookLoginController::webViewDidFinishLoad() {
    if (webView_) webView_->setSpinnerAnimating(false);
}

void KTFacebookLoginController::webViewDidFailLoad(const Error& failure) {
    // A load failure after the dialog has closed reports nothing.
    if (!webView_) return;
    webView_->setSpinnerAnimating(false);
    error(failure);
}

}  // namespace mugzap
