/*
 * Carries out the Twitter operations. firstAccount finds or authorises an account, tweetRequest
 * builds the signed post, and perform sends any request on a detached thread and hands the status
 * back on the main queue. followThisUser, sendTweetWithImage and requestAccess chain these through
 * the account store's access prompt. Results reach the user only through the overlay, alert
 * presenter, notification center and defaults, each skipped when its pointer is null. A successful
 * picture post also silently follows kProductTwitterAccount.
 */
#include "sharing/twitter_util.h"

#include "platform/graphics/image_codec.h"
#include "platform/host/alerts.h"
#include "platform/runtime/console.h"
#include "platform/runtime/main_queue.h"
#include "platform/runtime/notification_center.h"
#include "platform/storage/user_defaults.h"
#include "platform/url_loading/url_connection.h"
#include "social/common/multipart_boundary.h"
#include "ui/progress_overlay.h"

namespace mugzap {

namespace {

constexpr const char* kNotAvailable = "Not available";
constexpr const char* kNice = "Nice!";
constexpr const char* kErrorPosting = "Error posting to Twitter";

void showStatus(const TwitterUtilServices& services, ProgressOverlay::Picture picture, const char* status) {
    if (services.overlay) services.overlay->showPicture(picture, {}, status, kProgressOverlayPictureDuration);
}

void showNoAccount(const TwitterUtilServices& services) {
    if (services.alerts) services.alerts->show({"Error!", TwitterUtil::kNoAccountMessage, "OK", {}, 0}, {});
}

void post(const TwitterUtilServices& services, const char* name) {
    if (services.notifications) services.notifications->postNotification(name, nullptr);
}

// Appends one multipart part: the boundary line, its disposition and type headers, a blank line,
// the raw content and a closing CRLF. tweetRequest writes the final boundary, with its trailing
// dashes, after the last part.
void appendPart(std::vector<std::uint8_t>& body, const std::string& disposition, const char* type,
                const std::vector<std::uint8_t>& content) {
    const std::string head = "--" + std::string(kMultipartBoundary) + "\r\nContent-Disposition: form-data; " +
                             disposition + "\r\nContent-Type: " + type + "\r\n\r\n";
    body.insert(body.end(), head.begin(), head.end());
    body.insert(body.end(), content.begin(), content.end());
    body.push_back('\r');
    body.push_back('\n');
}

KTOAuthToken tokenOf(const TwitterAccount& account) { return {account.tokenKey, account.tokenSecret}; }

}  // namespace

void TwitterUtil::perform(KTOAuthRequest request, std::function<void(int status)> completion) {
    // The request is moved into the detached thread, which blocks on the synchronous send; the
    // completion is posted back to the main queue so callers may touch screen state.
    detachNewThread([request = std::move(request), completion = std::move(completion)] {
        auto answer = sendSynchronousRequest(request);
        // A send with no response is reported as status 0, which the status checks in this file
        // and in the tweet sheet treat as failure.
        const int status = answer ? answer.value().response.statusCode : 0;
        if (!answer) MUGZAP_LOG("twitter error: %s", answer.error().description.c_str());
        MainQueue::shared().async([completion, status] { completion(status); });
    });
}

void TwitterUtil::firstAccount(const TwitterUtilServices& services,
                               std::function<void(std::optional<TwitterAccount>)> completion) {
    const auto accounts =
        services.accounts ? services.accounts->accountsWithTwitterType() : std::vector<TwitterAccount>();
    // An existing account wins, and authorisation is tried only when the store has none. Without
    // an authorise callback or a store, the completion gets nothing at once.
    if (!accounts.empty()) return completion(accounts.front());
    if (!services.authorise || !services.accounts) return completion(std::nullopt);
    services.authorise([accounts = services.accounts, completion](std::optional<TwitterAccount> account) {
        // An authorised account is saved to the store before the completion runs.
        if (account) accounts->saveAccount(*account);
        completion(account);
    });
}

void TwitterUtil::followThisUser(const TwitterUtilServices& services, const std::string& screenName, bool withAlert) {
    // Without a consumer key or account store nothing is sent; the user sees Not available only
    // when withAlert is set.
    if (services.consumer.key.empty() || !services.accounts) {
        if (withAlert) showStatus(services, ProgressOverlay::Picture::Error, kNotAvailable);
        return;
    }
    firstAccount(services, [services, screenName, withAlert](std::optional<TwitterAccount> account) {
        if (!account) {
            if (withAlert) showNoAccount(services);
            return;
        }
        // Access is requested again and the list re-read, and the token comes from the first
        // account of that fresh list rather than the one firstAccount passed in.
        services.accounts->requestAccessToTwitterAccounts([services, screenName, withAlert](bool granted) {
            const auto accounts = services.accounts->accountsWithTwitterType();
            if (!granted || accounts.empty()) {
                if (withAlert) showNoAccount(services);
                return;
            }
            RUZorezevRequest request("friendships/create", RUZorezevRequest::POST, services.hosts);
            request.addParameter(screenName, "screen_name");
            request.setConsumer(services.consumer);
            request.setToken(tokenOf(accounts.front()));
            request.prepare();
            perform(std::move(request), [services, withAlert](int status) {
                // Already following answers 403, which is as good as done.
                const bool done = status == 200 || status == 403;
                if (!withAlert) return;
                showStatus(services, done ? ProgressOverlay::Picture::Success : ProgressOverlay::Picture::Error,
                           done ? kNice : kNotAvailable);
            });
        });
    });
}

KTOAuthRequest TwitterUtil::tweetRequest(const TwitterUtilServices& services, const TwitterAccount& account,
                                         const Image& image, const std::string& caption) {
    if (image.isNull()) {
        // Without a picture it is a plain status update.
        RUZorezevRequest update("statuses/update", RUZorezevRequest::POST, services.hosts);
        update.addParameter(caption, "status");
        update.setConsumer(services.consumer);
        update.setToken(tokenOf(account));
        update.prepare();
        return update;
    }
    // With a picture, the request goes to the upload host's update_with_media endpoint as
    // multipart form data: the PNG part, then the status part, then the closing boundary, with a
    // Content-Type header naming the same boundary.
    KTOAuthRequest request(services.hosts.uploadBase + "statuses/update_with_media.json", services.consumer,
                           tokenOf(account));
    request.httpMethod = "POST";
    auto png = pngRepresentation(image);
    appendPart(request.httpBody, "name=\"media\"; filename=\"media.png\"", "image/png",
               png ? png.value() : std::vector<std::uint8_t>());
    appendPart(request.httpBody, "name=\"status\"", "text/plain", {caption.begin(), caption.end()});
    const std::string close = "--" + std::string(kMultipartBoundary) + "--\r\n";
    request.httpBody.insert(request.httpBody.end(), close.begin(), close.end());
    request.setValueForHTTPHeaderField("multipart/form-data; boundary=" + std::string(kMultipartBoundary),
                                       "Content-Type");
    request.prepare();
    return request;
}

void TwitterUtil::sendTweetWithImage(const TwitterUtilServices& services, const Image& image,
                                     const std::string& caption) {
    if (!services.accounts) return;
    // A refusal stores false under kGaveAccessToTwitterKey and posts kTwitterDidNotLogin; a grant
    // with no accounts ends silently.
    services.accounts->requestAccessToTwitterAccounts([services, image, caption](bool granted) {
        if (!granted) {
            if (services.defaults) {
                services.defaults->setBool(kGaveAccessToTwitterKey, false);
                services.defaults->synchronize();
            }
            post(services, kTwitterDidNotLogin);
            return;
        }
        const auto accounts = services.accounts->accountsWithTwitterType();
        if (accounts.empty()) return;
        perform(tweetRequest(services, accounts.front(), image, caption), [services](int status) {
            consoleLog("Twitter response, HTTP response: %i", status);
            // Statuses show only while the overlay is visible, so a post finishing after it was
            // dismissed changes nothing on screen and follows nobody.
            if (!services.overlay || !services.overlay->visible()) return;
            // A post the server refuses has not been posted, whatever came back.
            if (status < 200 || status > 299) {
                showStatus(services, ProgressOverlay::Picture::Error, kErrorPosting);
                return;
            }
            showStatus(services, ProgressOverlay::Picture::Success, kNice);
            // With withAlert false the follow runs without any status or alert.
            followThisUser(services, kProductTwitterAccount, false);
        });
    });
}

void TwitterUtil::requestAccess(const TwitterUtilServices& services) {
    if (!services.accounts) return post(services, kTwitterDidNotLogin);
    // A missing store, a refusal and an empty account list all post kTwitterDidNotLogin. Only a
    // grant with at least one account posts kUserAllowedTwitterAccess and stores true.
    services.accounts->requestAccessToTwitterAccounts([services](bool granted) {
        if (!granted || services.accounts->accountsWithTwitterType().empty())
            return post(services, kTwitterDidNotLogin);
        post(services, kUserAllowedTwitterAccess);
        if (services.defaults) {
            services.defaults->setBool(kGaveAccessToTwitterKey, true);
            services.defaults->synchronize();
        }
    });
}

}  // namespace mugzap
