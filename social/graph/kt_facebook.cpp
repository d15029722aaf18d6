/*
 * Implements KTFacebook: the token and its expiry, mirrored into the user defaults, the login
 * routes, checking and extending the token, and Graph requests. The constructor restores a stored
 * token only when it has not expired, and the two setters and logout keep memory and defaults in
 * step. Login tries the network's app, then the browser, and waits for handleCallbackURL, or else
 * uses a host-supplied dialog or the in-app KTFacebookLoginController. Every request goes through
 * exchange, which builds the HTTP request on the caller's thread, sends it on the network queue
 * and posts the one outcome to the main queue.
 */
#include "social/graph/kt_facebook.h"

#include "platform/host/url_opening.h"
#include "platform/runtime/console.h"
#include "platform/runtime/main_queue.h"
#include "platform/url_loading/url_connection.h"
#include "social/graph/graph_errors.h"
#include "social/graph/graph_reply.h"
#include "social/graph/graph_url_request.h"
#include "social/graph/kt_facebook_login_controller.h"
#include "social/graph/login_redirect.h"
#include "social/graph/query_encoding.h"

namespace mugzap {
namespace {

Date now() { return std::chrono::system_clock::now(); }

// {"email","user_likes"} gives "email,user_likes"; an empty list gives "".
std::string joined(const std::vector<std::string>& names) {
    std::string text;
    for (const auto& name : names) {
        if (!text.empty()) text += ',';
        text += name;
    }
    return text;
}

// Every handler this class reports to is delivered through here.
void onMain(std::function<void()> work) { MainQueue::shared().async(std::move(work)); }

}  // namespace

KTFacebook::KTFacebook(KTFacebookEnvironment environment)
    : environment_(std::move(environment)),
      networkQueue_(std::make_unique<DispatchQueue>(kKTFacebookNetworkQueueLabel)) {
    auto token = environment_.defaults->stringForKey(kKTFacebookAccessTokenKey);
    auto expiry = environment_.defaults->dateForKey(kKTFacebookAccessTokenExpiryDateKey);
    // Only a non-empty token with a future expiry is restored; otherwise the fields stay empty and
    // the stale entries in the defaults are left as they are.
    if (token && !token->empty() && expiry && *expiry > now()) {
        // Restoring goes through the setters, which write the same values back and synchronize.
        setAccessToken(std::move(token));
        setAccessTokenExpiryDate(expiry);
    }
}

KTFacebook::~KTFacebook() = default;

void KTFacebook::setAccessToken(std::optional<std::string> token) {
    accessToken_ = std::move(token);
    // nullopt removes the key rather than storing an empty string.
    if (accessToken_) environment_.defaults->setString(kKTFacebookAccessTokenKey, *accessToken_);
    else environment_.defaults->removeObjectForKey(kKTFacebookAccessTokenKey);
    environment_.defaults->synchronize();
}

void KTFacebook::setAccessTokenExpiryDate(std::optional<Date> date) {
    accessTokenExpiryDate_ = date;
    if (date) environment_.defaults->setDate(kKTFacebookAccessTokenExpiryDateKey, *date);
    else environment_.defaults->removeObjectForKey(kKTFacebookAccessTokenExpiryDateKey);
    environment_.defaults->synchronize();
}

bool KTFacebook::isSessionValid() const {
    // All three must hold; an expiry equal to now already counts as expired.
    return accessToken_ && !accessToken_->empty() && accessTokenExpiryDate_ && *accessTokenExpiryDate_ > now();
}

// Requests carry a token only while the session is valid, so an expired token is never sent.
std::optional<std::string> KTFacebook::validToken() const { return isSessionValid() ? accessToken_ : std::nullopt; }

std::string KTFacebook::loginParameters(const std::vector<std::string>&, const std::string& redirectURI) const {
    GraphParameters parameters{{"client_id", facebookAppID_},
                               {"type", std::string("user_agent")},
                               {"display", std::string("touch")},
                               {"sdk", std::string("ios")},
                               {"redirect_uri", redirectURI}};
    // The map emits its keys in sorted order, and local_client_id is added only when a suffix is
    // set.
    if (!urlSchemeSuffix_.empty()) parameters.emplace("local_client_id", urlSchemeSuffix_);
    return generateGETParameters(parameters);
}

std::string KTFacebook::appLoginURL(const std::vector<std::string>& permissions) const {
    // scope is appended after the encoded parameters as the comma-joined names, without further
    // encoding.
    return "fbauth://authorize/?" + loginParameters(permissions, "fbconnect://success") +
           "&scope=" + joined(permissions);
}

std::string KTFacebook::browserLoginURL(const std::vector<std::string>& permissions) const {
    const std::string redirect = "fb" + facebookAppID_ + urlSchemeSuffix_ + "://authorize";
    return environment_.mobileDialogBaseURL + "dialog/oauth?" + loginParameters(permissions, redirect) +
           "&scope=" + joined(permissions);
}

void KTFacebook::loginWithPermissions(const std::vector<std::string>& permissions, KTFacebookSuccess onSuccess,
                                      KTFacebookFailure onError) {
    // Without a 15-character app ID the call only logs, and neither handler runs.
    if (!isFacebookAppIDValid()) {
        MUGZAP_LOG("ERROR: You have to set a valid Facebook app ID before you try to authenticate!");
        return;
    }
    // An already valid session reports success at once, with no network or dialog.
    if (isSessionValid()) {
        if (onSuccess) onSuccess();
        return;
    }
    if (useSSO_ && environment_.urls) {
        // Kept in members because the answer arrives later through handleCallbackURL; a later
        // login overwrites them.
        authSuccessBlock_ = onSuccess;
        authErrorBlock_ = onError;
        // The network's own app when it is installed, else its dialog in the browser; the
        // answer comes back through handleCallbackURL. A desktop with no browser either
        // gets the in-app dialog rather than nothing at all.
        if (environment_.urls->openURL(appLoginURL(permissions)) ||
            environment_.urls->openURL(browserLoginURL(permissions)))
            return;
    }
    // Reached when SSO is off, there is no opener, or neither URL opened; a host-supplied dialog
    // then takes over entirely.
    if (environment_.presentLoginDialog)
        return environment_.presentLoginDialog(permissions, std::move(onSuccess), std::move(onError));
    if (!environment_.webDialogs) {
        if (onError) onError(noLoginDialogError());
        return;
    }
    // Replacing loginController_ releases the previous controller, whose destructor closes its
    // window if it is still open.
    loginController_ =
        KTFacebookLoginController::loginControllerWithPermissions(*this, permissions, std::move(onSuccess),
                                                                  std::move(onError));
    // If the presenter gives no window, viewDidLoad reports noLoginDialogError to onError at once.
    loginController_->viewDidLoad(environment_.webDialogs);
}

void KTFacebook::handleCallbackURL(const std::string& url) {
    auto granted = readCallbackURL(url, now());
    if (!granted) {
        // A callback that cannot be read reaches the stored error handler, and the stored token is
        // unchanged.
        if (authErrorBlock_) authErrorBlock_(granted.error());
        return;
    }
    // The stored handlers are kept after use, so a second valid callback URL calls success again.
    setAccessToken(granted.value().accessToken);
    setAccessTokenExpiryDate(granted.value().expiryDate);
    if (authSuccessBlock_) authSuccessBlock_();
}

void KTFacebook::logout() {
    // Memory and defaults are cleared together; nothing is sent to the service.
    accessToken_.reset();
    accessTokenExpiryDate_.reset();
    environment_.defaults->removeObjectForKey(kKTFacebookAccessTokenKey);
    environment_.defaults->removeObjectForKey(kKTFacebookAccessTokenExpiryDateKey);
    environment_.defaults->synchronize();
}

void KTFacebook::validateAccessTokenWithCompletionHandler(std::function<void(bool)> handler) {
    // An invalid session answers false without a request.
    if (!isSessionValid()) {
        if (handler) handler(false);
        return;
    }
    // A small request for just the id tests whether the service still accepts the token: any reply
    // counts as valid, any error as not.
    KTFacebookRequest request("/me");
    request.addParameter("fields", std::string("id"));
    fetchRequest(
        request,
        [handler](const nlohmann::json&) {
            if (handler) handler(true);
        },
        [handler](const Error& error) {
            consoleLog("Error: %s", error.description.c_str());
            if (handler) handler(false);
        });
}

void KTFacebook::extendAccessTokenExpirationWithCompletionHandler(
    std::function<void(const std::optional<Error>&)> handler) {
    auto report = [handler](std::optional<Error> error) {
        if (handler) handler(error);
    };
    if (!isSessionValid()) {
        MUGZAP_LOG("ERROR: Session invalid");
        // The errors built here carry no description, only a domain and code.
        return report(Error{kKTFacebookErrorDomain, kKTFacebookErrorSessionInvalid, {}});
    }
    if (facebookAppSecret_.empty()) {
        MUGZAP_LOG("ERROR: Missing facebook app secret");
        return report(Error{kKTFacebookErrorDomain, kKTFacebookErrorMissingAppSecret, {}});
    }
    KTFacebookRequest request("/oauth/access_token");
    // setAuthenticate(false) keeps graphURLRequest from adding access_token; the current token
    // travels as fb_exchange_token instead.
    request.setAuthenticate(false);
    request.addParameter("fb_exchange_token", *accessToken_);
    request.addParameter("grant_type", std::string("fb_exchange_token"));
    request.addParameter("client_id", facebookAppID_);
    request.addParameter("client_secret", facebookAppSecret_);
    fetchRequest(
        request,
        [this, alive = std::weak_ptr<int>(lifetime_), report](const nlohmann::json& reply) {
            if (alive.expired()) return;
            // The answer is form-encoded text, which readGraphReply delivers as a JSON string; any
            // other reply leaves text empty and ends in CrucialDataMissing.
            const std::string text = reply.is_string() ? reply.get<std::string>() : std::string();
            const auto token = getQueryValueWithKey(text, "access_token");
            const auto expires = getQueryValueWithKey(text, "expires");
            if (!token || token->empty() || !expires || expires->empty())
                return report(Error{kKTFacebookErrorDomain, kKTFacebookErrorCrucialDataMissing,
                                    "Crucial data is missing from the response"});
            setAccessToken(*token);
            // expires counts seconds from now: "5183999" gives now plus 5183999 s, about 60 days.
            // strtod gives 0 for non-numeric text, so such an expiry equals now and the session is
            // no longer valid.
            setAccessTokenExpiryDate(now() +
                                     std::chrono::round<std::chrono::microseconds>(
                                         std::chrono::duration<double>(std::strtod(expires->c_str(), nullptr))));
            report(std::nullopt);
        },
        [report](const Error& error) { report(error); });
}

void KTFacebook::fetchRequest(const KTFacebookRequest& request, std::function<void(const nlohmann::json&)> onSuccess,
                              KTFacebookFailure onError) {
    // The HTTP request, and the token it carries, are fixed on the calling thread at this moment.
    exchange<nlohmann::json>(
        graphURLRequest(request, environment_.graphBaseURL, validToken()),
        [](const URLResponseAndData& answer) { return readGraphReply(answer.data); }, std::move(onSuccess),
        std::move(onError));
}

void KTFacebook::requestWithGraphPath(const std::string& path, std::function<void(const nlohmann::json&)> onSuccess,
                                      KTFacebookFailure onError) {
    fetchRequest(KTFacebookRequest(path), std::move(onSuccess), std::move(onError));
}

void KTFacebook::fetchRequests(const std::vector<KTFacebookRequest>& requests,
                               std::function<void(const std::vector<GraphBatchEntry>&)> onSuccess,
                               KTFacebookFailure onError) {
    // The count is captured so the reply is checked against requests.size() as it was when sent.
    exchange<std::vector<GraphBatchEntry>>(
        batchURLRequest(requests, environment_.graphBaseURL, validToken()),
        [count = requests.size()](const URLResponseAndData& answer) { return readBatchReply(answer.data, count); },
        std::move(onSuccess), std::move(onError));
}

// Sends on the network queue and hands the one outcome to the main queue: the read
// reply, or the error that stopped the request from being built or sent.
template <typename T>
void KTFacebook::exchange(Result<URLRequest> http, std::function<Result<T>(const URLResponseAndData&)> read,
                          std::function<void(const T&)> onSuccess, KTFacebookFailure onError) {
    // deliver owns the handlers and is copied into the network task; success and failure both go
    // to the main queue.
    auto deliver = [onSuccess = std::move(onSuccess), onError = std::move(onError)](Result<T> outcome) {
        onMain([outcome = std::move(outcome), onSuccess, onError] {
            if (!outcome) {
                if (onError) onError(outcome.error());
            } else if (onSuccess) {
                onSuccess(outcome.value());
            }
        });
    };
    // A request that could not be built fails along the same main-queue path without touching the
    // network.
    if (!http) return deliver(http.error());
    networkQueue_->async([http = std::move(http).value(), read = std::move(read), deliver] {
        // On the serial network queue, requests go out one at a time, and this call blocks that
        // queue until the answer arrives.
        auto answer = sendSynchronousRequest(http);
        // A transport failure becomes the error directly; otherwise the reader decides, so a Graph
        // error inside an answer also reaches onError.
        deliver(answer ? read(answer.value()) : Result<T>(answer.error()));
    });
}

}  // namespace mugzap
