#pragma once
// What the application does with the user's Twitter account, without a login
// screen of its own: follow an account, post a picture with a caption, and
// ask for access to the accounts. Every operation returns at once; alerts,
// overlay statuses and notifications come on the main thread.

#include <functional>
#include <optional>
#include <string>

#include "platform/graphics/image.h"
#include "platform/host/twitter_accounts.h"
#include "social/twitter/kt_oauth_token.h"
#include "social/twitter/ruzorezev_request.h"

namespace mugzap {

class AlertPresenter;
class NotificationCenter;
class ProgressOverlay;
class UserDefaults;

inline constexpr const char* kGaveAccessToTwitterKey = "gaveAccessToTwitter";
inline constexpr const char* kUserAllowedTwitterAccess = "userAllowedTwitterAccess";
inline constexpr const char* kTwitterDidNotLogin = "TwitterDidNotLogin";
inline constexpr const char* kProductTwitterAccount = "mugzapapp";

struct TwitterUtilServices {
    UserDefaults* defaults = nullptr;
    AlertPresenter* alerts = nullptr;
    ProgressOverlay* overlay = nullptr;
    NotificationCenter* notifications = nullptr;
    TwitterAccountStore* accounts = nullptr;
    // The application's consumer; without a key Twitter is not available.
    KTOAuthConsumer consumer;
    RUZorezevHosts hosts;
    // Opens the authorisation screen when no account exists yet and calls back once,
    // on the main thread, with the account authorised, or nothing. Absent: none can be added.
    std::function<void(std::function<void(std::optional<TwitterAccount>)>)> authorise;
};

class TwitterUtil {
public:
    static constexpr const char* kNoAccountMessage =
        "There are no Twitter accounts setup. Please setup a Twitter account to follow Mugzap";

    // screenName without "@"; withAlert: tell the user how it went.
    static void followThisUser(const TwitterUtilServices& services, const std::string& screenName, bool withAlert);
    static void sendTweetWithImage(const TwitterUtilServices& services, const Image& image, const std::string& caption);
    static void requestAccess(const TwitterUtilServices& services);

    // The first account, asking for an authorisation when there is none. Main thread.
    static void firstAccount(const TwitterUtilServices& services,
                             std::function<void(std::optional<TwitterAccount>)> completion);
    // The post-with-media request for the account: the picture as PNG and the caption; for a
    // null picture, the status update with the caption alone.
    static KTOAuthRequest tweetRequest(const TwitterUtilServices& services, const TwitterAccount& account,
                                       const Image& image, const std::string& caption);
    // Sends the request on a thread of its own; completion gets the status (0: no
    // response) on the main thread.
    static void perform(KTOAuthRequest request, std::function<void(int status)> completion);
};

}  // namespace mugzap
