#pragma once
// The application's permission list, asked for at every social-network login
// (home, share and info screens), in this order; sent as the scope, joined by ",".

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace mugzap {

inline constexpr std::array<std::string_view, 47> kFacebookPermissions = {
    "read_stream",
    "read_mailbox",
    "read_friendlists",
    "user_about_me",
    "user_activities",
    "user_birthday",
    "user_education_history",
    "user_events",
    "user_groups",
    "user_hometown",
    "user_interests",
    "user_likes",
    "user_location",
    "user_notes",
    "user_online_presence",
    "user_photos",
    "user_relationships",
    "user_relationship_details",
    "user_religion_politics",
    "user_status",
    "user_videos",
    "user_website",
    "user_work_history",
    "email",
    "friends_about_me",
    "friends_activities",
    "friends_birthday",
    "friends_education_history",
    "friends_events",
    "friends_groups",
    "friends_hometown",
    "friends_interests",
    "friends_likes",
    "friends_location",
    "friends_notes",
    "friends_online_presence",
    "friends_photos",
    "friends_relationships",
    "friends_relationship_details",
    "friends_religion_politics",
    "friends_status",
    "friends_videos",
    "friends_website",
    "friends_work_history",
    "publish_stream",
    "create_event",
    "rsvp_event",
};

// The list as the screens keep it (fbPerms).
inline std::vector<std::string> facebookPermissions() {
    return {kFacebookPermissions.begin(), kFacebookPermissions.end()};
}

}  // namespace mugzap
