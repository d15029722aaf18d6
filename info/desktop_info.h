#pragma once
// The info screen as the desktop application makes it: the screen services
// plus mail through xdg-email and text messages as sms: URIs, presented
// modally over the home screen.

#include <functional>
#include <memory>
#include <string>

#include "info/info_view_controller.h"
#include "platform/host/mail_composer.h"
#include "platform/host/text_messages.h"

namespace mugzap {

class DesktopInfo {
public:
    // The context's URL opener, the overlay, the navigator and facebook (when given) outlive this object.
    DesktopInfo(const ScreenContext& context, ProgressOverlay& overlay, Navigator& navigator, KTFacebook* facebook,
                FacebookTokenHandOff registerFacebookToken);

    // Counting for the rating prompt, and following on Twitter.
    void setUserDidSignificantEvent(std::function<void()> counted) {
        services_.userDidSignificantEvent = std::move(counted);
    }
    void setFollowOnTwitter(std::function<void(const std::string&)> follow) {
        services_.followOnTwitter = std::move(follow);
    }
    // The tweet sheet's accounts and signed requests, and the host's window for it.
    void useTwitter(TwitterUtilServices twitter, std::function<void(std::shared_ptr<TweetSheet>)> presentTweetSheet) {
        services_.twitter = std::move(twitter);
        services_.presentTweetSheet = std::move(presentTweetSheet);
    }

    // Makes the info screen and presents it, animated; the screen is returned for drivers.
    std::shared_ptr<InfoViewController> presentInfo();

private:
    XdgEmailComposer mail_;
    SmsUriComposer messages_;
    InfoServices services_;
};

}  // namespace mugzap
