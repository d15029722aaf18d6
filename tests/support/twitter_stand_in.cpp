/*
 * Answers Twitter's OAuth token endpoints and three REST version 1 endpoints for tests. Every
 * issued token, used nonce and accepted call is kept in maps and vectors that one mutex guards.
 * Each route handler takes the mutex and calls check, which runs verify and, on failure, records
 * the reason and answers 401. Only after that does the handler keep what the client sent. The
 * token flow runs request_token, then authorize, then access_token, whose verifier must match the
 * one authorize handed out; issueAccessToken skips that flow, and tests read copies taken under
 * the same lock.
 */
#include "tests/support/twitter_stand_in.h"

#include <chrono>
#include <cstdlib>

#include "tests/support/oauth1_verifier.h"

namespace mugzap::test {

namespace {

// Seconds either side of the server's clock that a timestamp may lie: a request stamped 300
// seconds behind is still accepted, one 301 seconds behind or ahead is refused as stale.
constexpr long kTimestampWindow = 300;

// Whole seconds since the Unix epoch by the system clock, the unit oauth_timestamp is compared in.
long secondsNow() {
    using namespace std::chrono;
    return static_cast<long>(duration_cast<seconds>(system_clock::now().time_since_epoch()).count());
}

// Token secrets are sent as they stand, which the client keeps without decoding,
// so they stay within the characters that need no escaping.
void refuse(httplib::Response& response, int status, const std::string& why) {
    response.status = status;
    // The body always has this JSON shape with the reason under "error"; callers pick the status,
    // 401 for authentication and 403 for missing media.
    response.set_content("{\"error\":\"" + why + "\",\"request\":\"\"}", "application/json");
}

}  // namespace

// The route installer captures this; because server_ is declared after every other member, the
// mutex, maps and vectors are constructed before it and destroyed after it.
TwitterStandIn::TwitterStandIn(int port) : server_([this](httplib::Server& server) { routes(server); }, port) {}

std::pair<std::string, std::string> TwitterStandIn::issueAccessToken() {
    // Locked because the handlers touch counter_ and accessTokens_ under the same mutex. counter_
    // is shared with request tokens, so the first call on a fresh server gives "access-1" and
    // "access-secret-1", and the next request token gets number 2.
    std::lock_guard lock(mutex_);
    const std::string token = "access-" + std::to_string(++counter_);
    const std::string secret = "access-secret-" + std::to_string(counter_);
    accessTokens_[token] = {secret};
    return {token, secret};
}

template <typename T>
T TwitterStandIn::copied(const T& kept) const {
    // The copy is made in the return statement while the guard still holds the lock, so the caller
    // never sees a container half changed by a handler.
    std::lock_guard lock(mutex_);
    return kept;
}

std::vector<TwitterStandIn::Upload> TwitterStandIn::uploads() const { return copied(uploads_); }
std::vector<std::string> TwitterStandIn::follows() const { return copied(follows_); }
std::vector<std::string> TwitterStandIn::statuses() const { return copied(statuses_); }
std::vector<std::string> TwitterStandIn::refusals() const { return copied(refusals_); }

bool TwitterStandIn::verify(const httplib::Request& request, bool tokenIsRequestToken, std::string* tokenOut,
                            std::string* why) {
    // Reached only through check, so the route handler already holds mutex_ and the token maps and
    // nonce set may be read and changed here. Each failing test sets *why and returns false in one
    // expression.
    const auto oauth = parseOAuthAuthorization(request.get_header_value("Authorization"));
    if (!oauth) return *why = "no OAuth Authorization header", false;
    // A parameter absent from the header reads as an empty string, so a missing consumer key or
    // method fails the comparisons below.
    auto get = [&](const char* name) {
        const auto found = oauth->find(name);
        return found == oauth->end() ? std::string() : found->second;
    };
    if (get("oauth_consumer_key") != kConsumerKey) return *why = "unknown consumer", false;
    if (get("oauth_signature_method") != "HMAC-SHA1") return *why = "unsupported signature method", false;
    // oauth_version may be left out, but when sent it must be exactly "1.0".
    if (oauth->contains("oauth_version") && get("oauth_version") != "1.0") return *why = "bad version", false;
    // strtol gives 0 for a missing or non-numeric timestamp, which falls outside the window and is
    // refused as stale.
    const long timestamp = std::strtol(get("oauth_timestamp").c_str(), nullptr, 10);
    if (std::labs(secondsNow() - timestamp) > kTimestampWindow) return *why = "stale timestamp", false;

    const std::string token = get("oauth_token");
    std::string tokenSecret;
    // With tokenIsRequestToken the token is looked up among request tokens, otherwise among access
    // tokens. A request without oauth_token passes only in the request-token case, and then signs
    // with an empty token secret, as the first leg does.
    if (!token.empty()) {
        if (tokenIsRequestToken) {
            const auto found = requestTokens_.find(token);
            if (found == requestTokens_.end()) return *why = "unknown request token", false;
            tokenSecret = found->second.secret;
        } else {
            const auto found = accessTokens_.find(token);
            if (found == accessTokens_.end()) return *why = "unknown access token", false;
            tokenSecret = found->second.secret;
        }
    } else if (!tokenIsRequestToken) {
        return *why = "no token", false;
    }

    // The parameters as RFC 5849 section 3.4.1.3 gathers them.
    OAuthPairs parameters;
    // The oauth_ parameters except the signature, then the decoded query pairs, then any decoded
    // form-body pairs, all go into one list for the base string.
    for (const auto& [name, value] : *oauth)
        if (name != "oauth_signature") parameters.emplace_back(name, value);
    const auto question = request.target.find('?');
    if (question != std::string::npos)
        for (auto& pair : decodeFormPairs(request.target.substr(question + 1))) parameters.push_back(pair);
    // rfind at position 0 is a prefix test, so a form type with a charset suffix still counts,
    // while multipart bodies add nothing to the signed parameters.
    if (request.get_header_value("Content-Type").rfind("application/x-www-form-urlencoded", 0) == 0)
        for (auto& pair : decodeFormPairs(request.body)) parameters.push_back(pair);
    std::string host = request.get_header_value("Host");
    for (auto& c : host) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // With no '?', question is npos and substr takes the whole target.
    const std::string baseUri = "http://" + host + request.target.substr(0, question);
    const std::string expected =
        rfc5849Signature(rfc5849BaseString(request.method, baseUri, parameters), kConsumerSecret, tokenSecret);
    if (expected != get("oauth_signature")) return *why = "bad signature", false;

    // The nonce is recorded only after the signature matches, so a refused request does not use
    // one up. The key includes the token, so nonce N is accepted once under access-3 and once
    // again under access-4.
    const std::string nonceKey = get("oauth_consumer_key") + " " + token + " " + get("oauth_nonce");
    if (!nonces_.insert(nonceKey).second) return *why = "reused nonce", false;
    // tokenOut is written only on success and may be null when the caller has no use for the
    // token.
    if (tokenOut) *tokenOut = token;
    return true;
}

bool TwitterStandIn::check(const httplib::Request& request, httplib::Response& response, bool tokenIsRequestToken,
                           std::string* token) {
    std::string why;
    if (verify(request, tokenIsRequestToken, token, &why)) return true;
    // Callers hold mutex_, which also guards refusals_ for refusals(); the bare reason is kept,
    // while the 401 body wraps it in a sentence.
    refusals_.push_back(why);
    refuse(response, 401, "Could not authenticate you (" + why + ").");
    return false;
}

void TwitterStandIn::routes(httplib::Server& server) {
    server.Post("/oauth/request_token", [this](const httplib::Request& request, httplib::Response& response) {
        std::lock_guard lock(mutex_);
        // true lets this first leg arrive without oauth_token.
        if (!check(request, response, true)) return;
        // check succeeded, so the header parses again here and oauth is not empty.
        const auto oauth = parseOAuthAuthorization(request.get_header_value("Authorization"));
        const auto callback = oauth->find("oauth_callback");
        // This refusal is not added to refusals_.
        if (callback == oauth->end()) return refuse(response, 401, "no callback");
        // Secret and verifier share the token's counter value, e.g. "request-2",
        // "request-secret-2", "verifier-2"; the callback stored here is where authorize later
        // points the browser.
        const std::string token = "request-" + std::to_string(++counter_);
        requestTokens_[token] = {"request-secret-" + std::to_string(counter_), "verifier-" + std::to_string(counter_),
                                 callback->second};
        response.set_content("oauth_token=" + token + "&oauth_token_secret=" + requestTokens_[token].secret +
                                 "&oauth_callback_confirmed=true",
                             "text/plain");
    });
    server.Get("/oauth/authorize", [this](const httplib::Request& request, httplib::Response& response) {
        std::lock_guard lock(mutex_);
        // No signature is asked for, since a browser opens this page; only the oauth_token query
        // value is read, and any oauth_callback in the query is ignored in favour of the stored
        // one.
        const auto found = requestTokens_.find(request.get_param_value("oauth_token"));
        if (found == requestTokens_.end()) return refuse(response, 401, "unknown request token");
        // Marks the token authorised, which access_token checks alongside the verifier.
        found->second.authorised = true;
        const std::string allow =
            found->second.callback + "?oauth_token=" + found->first + "&oauth_verifier=" + found->second.verifier;
        response.set_content(
            "<!DOCTYPE html><html><head><title>Authorize</title></head><body>"
            "<p>Let the application use your account?</p>"
            "<a id=\"allow\" href=\"" +
                allow + "\">Allow</a></body></html>",
            "text/html");
    });
    server.Post("/oauth/access_token", [this](const httplib::Request& request, httplib::Response& response) {
        std::lock_guard lock(mutex_);
        std::string token;
        // The token comes from the verified request, so it is already known to be an issued
        // request token.
        if (!check(request, response, true, &token)) return;
        const auto oauth = parseOAuthAuthorization(request.get_header_value("Authorization"));
        const auto verifier = oauth->find("oauth_verifier");
        Issued& issued = requestTokens_[token];
        // With requireVerifier_ off, any verifier or none is accepted, even for a token never
        // authorised. This refusal keeps the request token, so the client can retry with the right
        // verifier.
        if (requireVerifier_ &&
            (verifier == oauth->end() || verifier->second != issued.verifier || !issued.authorised)) {
            refusals_.push_back("no verifier");
            return refuse(response, 401, "Invalid oauth_verifier parameter");
        }
        // Erasing makes each request token exchangeable once; a second exchange fails verify as
        // "unknown request token".
        requestTokens_.erase(token);
        const std::string access = "access-" + std::to_string(++counter_);
        accessTokens_[access] = {"access-secret-" + std::to_string(counter_)};
        response.set_content("oauth_token=" + access + "&oauth_token_secret=" + accessTokens_[access].secret +
                                 "&user_id=" + kUserID + "&screen_name=" + kScreenName,
                             "text/plain");
    });
    server.Post("/1/friendships/create.json", [this](const httplib::Request& request, httplib::Response& response) {
        std::lock_guard lock(mutex_);
        if (!check(request, response, false)) return;
        const std::string name = request.get_param_value("screen_name");
        // The name is kept before the status is applied, so follows_ grows even when followStatus_
        // turns the answer into an error.
        follows_.push_back(name);
        response.status = followStatus_;
        response.set_content(response.status == 200 ? "{\"screen_name\":\"" + name + "\",\"following\":true}"
                                                    : "{\"error\":\"could not follow\"}",
                             "application/json");
    });
    server.Post("/1/statuses/update.json", [this](const httplib::Request& request, httplib::Response& response) {
        std::lock_guard lock(mutex_);
        if (!check(request, response, false)) return;
        statuses_.push_back(request.get_param_value("status"));
        response.set_content("{\"id\":1,\"text\":\"ok\"}", "application/json");
    });
    server.Post("/1/statuses/update_with_media.json",
                [this](const httplib::Request& request, httplib::Response& response) {
                    std::lock_guard lock(mutex_);
                    if (!check(request, response, false)) return;
                    Upload upload;
                    // The part named "status" is the caption; every other part is taken as media,
                    // so with several such parts a later one overwrites an earlier one.
                    for (const auto& [name, part] : request.files) {
                        if (name == "status") {
                            upload.status = part.content;
                        } else {
                            upload.mediaName = name;
                            upload.media = part.content;
                            upload.mediaContentType = part.content_type;
                            upload.mediaFilename = part.filename;
                        }
                    }
                    // A call without non-empty media is answered 403 and kept in neither uploads_
                    // nor refusals_.
                    if (upload.media.empty()) return refuse(response, 403, "Missing or invalid media");
                    uploads_.push_back(upload);
                    response.set_content("{\"id\":2,\"text\":\"ok\"}", "application/json");
                });
}

}  // namespace mugzap::test
