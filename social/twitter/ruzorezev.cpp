/*
 * Runs the Twitter client's OAuth session as one process-wide instance. The token is read lazily
 * from user defaults and cached, while the user name and ID are read when the instance is built.
 * Sign-in shows an auth controller; the request-token and access-token exchanges and signed API
 * calls run on a private dispatch queue, and every result or error is handed back on the main
 * queue. The request-token and API work copy the consumer and token they need before leaving the
 * calling thread. The access-token work touches the instance only from the main queue, where it
 * stores the token and user.
 */
#include "social/twitter/ruzorezev.h"

#include <map>

#include "platform/runtime/console.h"
#include "platform/runtime/dispatch.h"
#include "platform/runtime/main_queue.h"
#include "platform/storage/user_defaults.h"
#include "platform/url_loading/http_status.h"
#include "platform/url_loading/url_connection.h"
#include "social/twitter/ruzorezev_auth_controller.h"

namespace mugzap {

namespace {

// A failed send keeps status 0, which twitterErrorForStatusCode then turns into an error with code
// 0.
struct Answer {
    int status = 0;  // 0: no response came
    std::string body;
};

Answer send(const URLRequest& request) {
    auto result = sendSynchronousRequest(request);
    if (!result) return {};
    const auto& data = result.value().data;
    return {result.value().response.statusCode, std::string(data.begin(), data.end())};
}

Error couldNotParse() { return Error{kRUZorezevOtherErrorDomain, 1, "Could not parse received data!"}; }

void onMain(std::function<void()> work) { MainQueue::shared().async(std::move(work)); }

void failOnMain(const RUZorezevErrorHandler& handler, std::optional<Error> error) {
    onMain([handler, error] {
        if (handler) handler(error);
    });
}

std::string valueOf(const std::map<std::string, std::string>& pairs, const std::string& name) {
    const auto found = pairs.find(name);
    return found == pairs.end() ? std::string() : found->second;
}

}  // namespace

// Splits on "&" and then on the first "=". A piece without "=" is skipped, and a repeated name
// keeps its last value. For example, "oauth_token=a&x&oauth_token=b" gives {oauth_token: b}.
// Because the loop runs while start is at most the size, an empty body or a trailing "&" yields
// one empty piece, which is skipped.
std::map<std::string, std::string> parseTokenAnswer(const std::string& body) {
    std::map<std::string, std::string> pairs;
    std::size_t start = 0;
    while (start <= body.size()) {
        const auto end = std::min(body.find('&', start), body.size());
        const std::string piece = body.substr(start, end - start);
        if (const auto equals = piece.find('='); equals != std::string::npos) {
            // The value ends at a further "=", as splitting the piece at every "=" leaves it.
            const auto valueEnd = piece.find('=', equals + 1);
            pairs[piece.substr(0, equals)] = piece.substr(equals + 1, valueEnd - equals - 1);
        }
        start = end + 1;
    }
    return pairs;
}

// A function-local static is built once, even when the first calls race, and is never destroyed,
// so work still queued at exit never sees a dead instance.
RUZorezev& RUZorezev::sharedInstance() {
    static RUZorezev* const instance = new RUZorezev();  // lives for the process
    return *instance;
}

RUZorezev::RUZorezev() : queue_(std::make_unique<DispatchQueue>("com.ruzorezev.network")) {
    username_ = defaults().stringForKey(kRUZorezevUserNameKey).value_or("");
    userID_ = defaults().stringForKey(kRUZorezevUserIDKey).value_or("");
}

RUZorezev::~RUZorezev() = default;

UserDefaults& RUZorezev::defaults() const { return standardUserDefaults(); }

// Storage is read at most once. After setOauthToken or clearSession the cached value is the
// answer, even when nothing was ever read.
const std::optional<KTOAuthToken>& RUZorezev::oauthToken() {
    if (!tokenRead_) {
        oauthToken_ = KTOAuthToken::initFromStorageWithKey(kRUZorezevTokenKey, defaults());
        tokenRead_ = true;
    }
    return oauthToken_;
}

void RUZorezev::setOauthToken(std::optional<KTOAuthToken> token) {
    oauthToken_ = std::move(token);
    tokenRead_ = true;
    if (oauthToken_) {
        oauthToken_->storeWithKey(kRUZorezevTokenKey, defaults());
    } else {
        defaults().removeObjectForKey(kRUZorezevTokenKey);
        defaults().synchronize();
    }
}

void RUZorezev::authenticateWithCompletionHandler(std::function<void()> completion,
                                                  RUZorezevErrorHandler errorHandler) {
    authenticateFromPresenter(pageMaker_, std::move(completion), std::move(errorHandler));
}

// An existing token completes at once, on the calling thread, without showing anything. A missing
// page maker, or a maker that returns no page, reports an error with no Error value.
void RUZorezev::authenticateFromPresenter(const AuthorizationPageMaker& makePage, std::function<void()> completion,
                                          RUZorezevErrorHandler errorHandler) {
    if (oauthToken()) {
        if (completion) completion();
        return;
    }
    auto page = makePage ? makePage() : nullptr;
    if (!page) {
        if (errorHandler) errorHandler(std::nullopt);
        return;
    }
    auto controller =
        RUZorezevAuthController::authControllerWithConsumerKey(consumer_.key, consumer_.secret, std::move(page));
    // Held while it is on the screen, as a presented screen is held by its presenter.
    controller->completionHandler = [this, completion = std::move(completion)] {
        authController_.reset();
        if (completion) completion();
    };
    controller->errorHandler = [this, errorHandler = std::move(errorHandler)](const std::optional<Error>& error) {
        authController_.reset();
        if (errorHandler) errorHandler(error);
    };
    // The controller is held and its handlers are set before viewDidLoad, so a handler fired from
    // inside it finds both in place; each handler releases the controller before calling on.
    authController_ = controller;
    controller->viewDidLoad();
}

void RUZorezev::getRequestTokenWithCompletionHandler(
    std::function<void(std::string token, std::string secret)> completion, RUZorezevErrorHandler errorHandler) {
    // Carries no token. oauth_callback is set before prepare, so it is part of the signature.
    // Missing names in the answer give empty strings.
    queue_->async([url = hosts_.oauthBase + "request_token", consumer = consumer_, completion = std::move(completion),
                   errorHandler = std::move(errorHandler)] {
        KTOAuthRequest request(url, consumer, std::nullopt);
        request.setOAuthParameterValue(kRUZorezevCallbackURL, "oauth_callback");
        request.httpMethod = "POST";
        request.timeoutInterval = kRUZorezevTimeout;
        request.prepare();
        const Answer answer = send(request);
        if (auto error = twitterErrorForStatusCode(answer.status)) return failOnMain(errorHandler, error);
        if (answer.body.empty()) {
            consoleLog("[Line %d] Could not parse the received data!", __LINE__);
            return failOnMain(errorHandler, couldNotParse());
        }
        const auto pairs = parseTokenAnswer(answer.body);
        onMain([completion, token = valueOf(pairs, "oauth_token"), secret = valueOf(pairs, "oauth_token_secret")] {
            if (completion) completion(token, secret);
        });
    });
}

void RUZorezev::getAcessTokenForRequestToken(std::string requestToken, std::string requestTokenSecret,
                                             std::optional<std::string> verifier, std::function<void()> completion,
                                             RUZorezevErrorHandler errorHandler) {
    queue_->async([this, url = hosts_.oauthBase + "access_token", consumer = consumer_,
                   token = KTOAuthToken{std::move(requestToken), std::move(requestTokenSecret)},
                   verifier = std::move(verifier), completion = std::move(completion),
                   errorHandler = std::move(errorHandler)] {
        KTOAuthRequest request(url, consumer, token);
        // Servers refuse the exchange without the verifier the callback carried; one that does not ask ignores it.
        if (verifier) request.setOAuthParameterValue(*verifier, "oauth_verifier");
        request.httpMethod = "POST";
        request.timeoutInterval = kRUZorezevTimeout;
        request.prepare();
        const Answer answer = send(request);
        if (auto error = twitterErrorForStatusCode(answer.status)) return failOnMain(errorHandler, error);
        const auto pairs = parseTokenAnswer(answer.body);
        // Runs on the main queue, so the token and user fields change on the same thread as the
        // other session calls.
        onMain([this, pairs, completion] {
            setOauthToken(KTOAuthToken{valueOf(pairs, "oauth_token"), valueOf(pairs, "oauth_token_secret")});
            saveUser(valueOf(pairs, "screen_name"), valueOf(pairs, "user_id"));
            if (completion) completion();
        });
    });
}

void RUZorezev::fetchRequest(RUZorezevRequest request, std::function<void(JSONValue)> onSuccess,
                             RUZorezevErrorHandler onError) {
    // Checked on the calling thread, which may read storage for the first time here.
    if (!oauthToken()) {
        consoleLog("Not authorized!");
        if (onError) onError(std::nullopt);
        return;
    }
    // Setting the consumer and token adds oauth_consumer_key and oauth_token to the request before
    // it is copied into the queued work.
    request.setConsumer(consumer_);
    request.setToken(oauthToken_);
    queue_->async(
        [request = std::move(request), onSuccess = std::move(onSuccess), onError = std::move(onError)]() mutable {
            request.timeoutInterval = kRUZorezevTimeout;
            request.prepare();
            consoleLog("[Line %d] %s", __LINE__, request.url.c_str());
            const Answer answer = send(request);
            // The body is parsed before the status is checked, so an error answer's "error" member
            // can be logged. Default reading options refuse a bare string or number as the whole
            // answer.
            auto parsed = JSONCodec::parse(answer.body);
            if (auto error = twitterErrorForStatusCode(answer.status)) {
                if (parsed && parsed.value().is_object() && parsed.value().contains("error"))
                    consoleLog("[Line %d] Error: %s", __LINE__, parsed.value()["error"].dump().c_str());
                return failOnMain(onError, error);
            }
            // An answer that is not JSON cannot be handed on as a value.
            if (!parsed) return failOnMain(onError, couldNotParse());
            onMain([onSuccess, value = std::move(parsed).value()] {
                if (onSuccess) onSuccess(value);
            });
        });
}

void RUZorezev::clearSession() {
    oauthToken_.reset();
    // Marking the token as read keeps the next oauthToken() from reading storage, whose entry is
    // removed just below.
    tokenRead_ = true;
    username_.clear();
    userID_.clear();
    for (const char* key : {kRUZorezevTokenKey, kRUZorezevUserNameKey, kRUZorezevUserIDKey})
        defaults().removeObjectForKey(key);
    defaults().synchronize();
}

void RUZorezev::saveUser(std::string name, std::string userID) {
    username_ = std::move(name);
    userID_ = std::move(userID);
    defaults().setString(kRUZorezevUserNameKey, username_);
    defaults().setString(kRUZorezevUserIDKey, userID_);
    defaults().synchronize();
}

// Only 200 counts as success, so 201, 204 and the 0 of a failed send all become errors. The listed
// codes get fixed texts; any other, such as 404, takes the platform's text and keeps its code in
// the network domain.
std::optional<Error> RUZorezev::twitterErrorForStatusCode(int statusCode) {
    if (statusCode == 200) return std::nullopt;
    static const std::map<int, const char*> kDescriptions = {
        {400, "Bad request or rate limited"},
        {401, "Authorization failed"},
        {500, "Internal server error"},
        {502, "Twitter is down or being upgraded"},
        {503, "The Twitter servers are up, but overloaded with requests"},
    };
    const auto found = kDescriptions.find(statusCode);
    return Error{kRUZorezevNetworkErrorDomain, statusCode,
                 found != kDescriptions.end() ? found->second : localizedStringForStatusCode(statusCode)};
}

}  // namespace mugzap
