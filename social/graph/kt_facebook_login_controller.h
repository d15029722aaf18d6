#pragma once
// The in-app login dialog: the social network's OAuth page in a web view,
// whose "fbconnect" redirect ends the login. Links the user follows to other
// schemes open in the desktop's browser. Cancel reports code 1.

#include <memory>
#include <string>
#include <vector>

#include "platform/host/web_dialog.h"
#include "social/graph/kt_facebook.h"

namespace mugzap {

class KTFacebookLoginController : public WebDialogDelegate,
                                  public std::enable_shared_from_this<KTFacebookLoginController> {
public:
    static constexpr const char* kTitle = "Facebook";
    static constexpr const char* kRedirectURI = "fbconnect://success";

    static std::shared_ptr<KTFacebookLoginController> loginControllerWithPermissions(
        KTFacebook& session, std::vector<std::string> permissions, KTFacebookSuccess onSuccess,
        KTFacebookFailure onError);
    ~KTFacebookLoginController() override;

    // Shows the dialog and loads the page. Whoever starts the login keeps the controller.
    void viewDidLoad(const WebDialogPresenter& present);
    // The OAuth page: the dialog host's /dialog/oauth with the app ID, the redirect, the token response type.
    std::string dialogURL() const;

    void close();
    void success();
    void error(const Error& error);
    void cancel();

    bool webViewShouldStartLoad(const std::string& url, WebNavigationType type) override;
    void webViewDidStartLoad() override;
    void webViewDidFinishLoad() override;
    void webViewDidFailLoad(const Error& error) override;
    void cancelPressed() override { cancel(); }

    const std::vector<std::string>& permissions() const { return permissions_; }
    bool isOpen() const { return webView_ != nullptr; }

private:
    KTFacebookLoginController(KTFacebook& session, std::vector<std::string> permissions, KTFacebookSuccess onSuccess,
                              KTFacebookFailure onError);

    KTFacebook& session_;
    std::vector<std::string> permissions_;
    KTFacebookSuccess successHandler_;
    KTFacebookFailure errorHandler_;
    std::unique_ptr<WebDialog> webView_;
};

}  // namespace mugzap
