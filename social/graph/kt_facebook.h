#pragma once
// The session with the social network's Graph API: the application's
// credentials, the login routes (the network's own app, the browser, the
// in-app dialog), the access token kept in the user defaults across launches,
// and the requests, sent one at a time on the serial queue
// "com.ktfacebook.network". Every handler runs on the main queue.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/host/web_dialog.h"
#include "platform/runtime/dispatch.h"
#include "platform/storage/user_defaults.h"
#include "platform/url_loading/url_connection.h"
#include "social/graph/kt_facebook_request.h"

namespace mugzap {

class KTFacebookLoginController;
class UrlOpener;

inline constexpr const char* kKTFacebookAccessTokenKey = "KTFacebookAccessToken";
inline constexpr const char* kKTFacebookAccessTokenExpiryDateKey = "KTFacebookAccessTokenExpiryDate";
inline constexpr const char* kKTFacebookNetworkQueueLabel = "com.ktfacebook.network";

using KTFacebookSuccess = std::function<void()>;
using KTFacebookFailure = std::function<void(const Error&)>;

// Where the session reaches the network and the desktop. The hosts are the
// real service's unless a stand-in's are given.
struct KTFacebookEnvironment {
    UserDefaults* defaults = nullptr;  // where the token lives; required
    UrlOpener* urls = nullptr;         // the app and browser routes; without it only the in-app dialog
    std::string graphBaseURL = "https://graph.facebook.com/";
    std::string dialogBaseURL = "https://www.facebook.com/";      // the in-app dialog's host
    std::string mobileDialogBaseURL = "https://m.facebook.com/";  // the browser route's host
    // Shows the window of the in-app login dialog (KTFacebookLoginController).
    WebDialogPresenter webDialogs;
    // Replaces the in-app dialog altogether, where a host signs in some other way. With
    // neither, the in-app route fails at once.
    std::function<void(const std::vector<std::string>& permissions, KTFacebookSuccess, KTFacebookFailure)>
        presentLoginDialog;
};

class KTFacebook {
public:
    // Restores a stored token whose expiry lies in the future.
    explicit KTFacebook(KTFacebookEnvironment environment);
    ~KTFacebook();
    KTFacebook(const KTFacebook&) = delete;
    KTFacebook& operator=(const KTFacebook&) = delete;

    // Configuration, set once at start-up.
    const std::string& facebookAppID() const { return facebookAppID_; }
    void setFacebookAppID(std::string id) { facebookAppID_ = std::move(id); }
    const std::string& facebookAppSecret() const { return facebookAppSecret_; }
    void setFacebookAppSecret(std::string secret) { facebookAppSecret_ = std::move(secret); }
    const std::string& urlSchemeSuffix() const { return urlSchemeSuffix_; }
    void setUrlSchemeSuffix(std::string suffix) { urlSchemeSuffix_ = std::move(suffix); }
    bool useSSO() const { return useSSO_; }
    void setUseSSO(bool use) { useSSO_ = use; }
    const KTFacebookEnvironment& environment() const { return environment_; }

    // Both setters write the user defaults at once (nothing removes the key) and flush them.
    const std::optional<std::string>& accessToken() const { return accessToken_; }
    void setAccessToken(std::optional<std::string> token);
    const std::optional<Date>& accessTokenExpiryDate() const { return accessTokenExpiryDate_; }
    void setAccessTokenExpiryDate(std::optional<Date> date);

    bool isSessionValid() const;
    bool isFacebookAppIDValid() const { return facebookAppID_.size() == 15; }

    void loginWithPermissions(const std::vector<std::string>& permissions, KTFacebookSuccess onSuccess,
                              KTFacebookFailure onError);
    void logout();
    // The redirect of a login that left the application (app or browser route).
    void handleCallbackURL(const std::string& url);
    // The URLs the app and browser routes open.
    std::string appLoginURL(const std::vector<std::string>& permissions) const;
    std::string browserLoginURL(const std::vector<std::string>& permissions) const;

    void validateAccessTokenWithCompletionHandler(std::function<void(bool)> handler);
    void extendAccessTokenExpirationWithCompletionHandler(std::function<void(const std::optional<Error>&)> handler);

    void fetchRequest(const KTFacebookRequest& request, std::function<void(const nlohmann::json&)> onSuccess,
                      KTFacebookFailure onError);
    void requestWithGraphPath(const std::string& path, std::function<void(const nlohmann::json&)> onSuccess,
                              KTFacebookFailure onError);
    void fetchRequests(const std::vector<KTFacebookRequest>& requests,
                       std::function<void(const std::vector<GraphBatchEntry>&)> onSuccess, KTFacebookFailure onError);

    // The handlers of a login that left the application; kept after use.
    const KTFacebookSuccess& authSuccessBlock() const { return authSuccessBlock_; }
    const KTFacebookFailure& authErrorBlock() const { return authErrorBlock_; }

    DispatchQueue& networkQueue() { return *networkQueue_; }

private:
    std::string loginParameters(const std::vector<std::string>& permissions, const std::string& redirectURI) const;
    std::optional<std::string> validToken() const;
    template <typename T>
    void exchange(Result<URLRequest> http, std::function<Result<T>(const URLResponseAndData&)> read,
                  std::function<void(const T&)> onSuccess, KTFacebookFailure onError);

    KTFacebookEnvironment environment_;
    std::string facebookAppID_, facebookAppSecret_, urlSchemeSuffix_;
    bool useSSO_ = true;
    std::optional<std::string> accessToken_;
    std::optional<Date> accessTokenExpiryDate_;
    KTFacebookSuccess authSuccessBlock_;
    KTFacebookFailure authErrorBlock_;
    std::shared_ptr<KTFacebookLoginController> loginController_;  // the last in-app dialog
    // Handlers that come back to this session hold it weakly: one that outlives it does nothing.
    std::shared_ptr<int> lifetime_ = std::make_shared<int>(0);
    std::unique_ptr<DispatchQueue> networkQueue_;
};

}  // namespace mugzap
