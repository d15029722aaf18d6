/*
 * Builds the three share texts by appending the short link to fixed wording. The tweet uses the
 * link without its scheme.
 */
#include "sharing/share_texts.h"

namespace mugzap {

std::string facebookText() {
    return std::string("This is my new favorite app. Go Mugzap your pics now! ") + kShortLink;
}

std::string tweetText() {
    return std::string("This #mugzap app is absurd! ") + kShortLinkWithoutScheme + " @mugzapapp Check out this pic:";
}

std::string emailBody() {
    return std::string("Check out this hilarious photo I made with Mug Zap! (") + kShortLink + ") for iPhone:";
}

}  // namespace mugzap
