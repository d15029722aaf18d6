#pragma once
// The share screen's fixed texts and its words of encouragement.

#include <array>
#include <string>

namespace mugzap {

// The product's short link, and the same without its scheme for tweets.
inline constexpr const char* kShortLink = "https://mugzap.github.io";
inline constexpr const char* kShortLinkWithoutScheme = "mugzap.github.io";
// The photo-sharing app: its URL scheme.
inline constexpr const char* kInstagramAppUrl = "instagram://app";
inline constexpr const char* kInstagramCaption = "This #mugzap app is absurd! Via @mugzap";
inline constexpr const char* kInstagramCaptionKey = "InstagramCaption";
inline constexpr const char* kInstagramTypeIdentifier = "com.instagram.photo";
// The product's page on the social network (its numeric ID for the network's app, its web
// address for the browser) and its Instagram account.
inline constexpr const char* kFacebookPageId = "301416206630423";
inline constexpr const char* kFacebookPageWebAddress = "https://www.facebook.com/mugzap";
inline constexpr const char* kInstagramFollowUrl = "instagram://user?username=mugzap";
inline constexpr const char* kEmailSubject = "This app is hilarious!";
inline constexpr const char* kEmailAttachmentName = "Mugzapped.png";

std::string facebookText();
std::string tweetText();
// The mail body: the link written out after its text, since the mail client gets plain text.
std::string emailBody();

struct Encouragement {
    const char* word;
    const char* sound;  // a resource of type "mp3"
};

// "Stupendous!" stands twice, so it is drawn twice as often as the others.
inline constexpr std::array<Encouragement, 36> kEncouragements = {{
    {"Cool!", "cool"},
    {"Neat!", "neat"},
    {"Way to go!", "waytogo"},
    {"You're awesome!", "youreawesome"},
    {"Superb!", "superb"},
    {"YAYYY!", "yay"},
    {"Way to go tiger!", "waytogotiger"},
    {"Excellent!", "excellent"},
    {"Sensational!", "sensational"},
    {"Marvelous!", "marvelous"},
    {"Glorious!", "glorious"},
    {"Terrific!", "terrific"},
    {"Fantastic!", "fantastic"},
    {"Stupendous!", "stupendous"},
    {"Super!", "super"},
    {"Outstanding!", "outstanding!"},
    {"Great!", "great"},
    {"Extraordinary!", "extraordinary"},
    {"Tremendous!", "tremendous"},
    {"Exceptional!", "exceptional"},
    {"Phenomenal!", "phenominal"},
    {"Super cool!", "supercool"},
    {"Dope!", "dope"},
    {"Sick!", "sick"},
    {"Woo hoo!", "woohoo"},
    {"WOOT!", "woot"},
    {"Wondrous!", "wonderous"},
    {"Stupendous!", "stupendous"},
    {"Beautiful!", "beautiful"},
    {"Nice!", "nice"},
    {"Legendary!", "legendary"},
    {"OMG! Nice!", "omgnice"},
    {"Too cool!", "toocool"},
    {"Astonishing!", "astonishing"},
    {"Remarkable!", "remarkable"},
    {"Wonderful!", "wonderful"},
}};

}  // namespace mugzap
