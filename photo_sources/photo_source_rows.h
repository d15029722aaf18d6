#pragma once
// The rows of the photo-source lists and the arithmetic on them that needs no
// screen: thumbnail URLs, the friends' alphabetical sections and the search match.

#include <array>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace mugzap {

struct PhotoSourceRow {
    std::string name;  // display text
    std::string id;    // Graph object id
    std::string url;   // thumbnail URL
    friend bool operator==(const PhotoSourceRow&, const PhotoSourceRow&) = default;
};

// The Graph base URL, the id, "/picture&access_token=" and the token, as they stand: the
// service reads the token from the path, so nothing is encoded and no "?" comes first.
std::string thumbnailURL(const std::string& graphBaseURL, const std::string& id, const std::string& accessToken);

// One row per element of the reply's "data" array, in reply order.
std::vector<PhotoSourceRow> rowsFromReply(const nlohmann::json& reply, const std::string& graphBaseURL,
                                          const std::string& accessToken);

inline constexpr std::size_t kFriendSectionCount = 27;
// "A" to "Z", then "#".
const std::array<std::string, kFriendSectionCount>& friendsAlphabet();
// The section of a name: its first character without diacritics (case kept) when that is
// "A" to "Z", else "#" (lower-case letters, digits, other scripts).
std::size_t friendSectionIndex(const std::string& name);
// Sorted by name with plain code-point comparison (case-sensitive, not localised), then
// appended to their sections in that order.
std::array<std::vector<PhotoSourceRow>, kFriendSectionCount> friendSections(std::vector<PhotoSourceRow>& friends);

// Whether the name contains the search text, case-insensitively; an empty search matches nothing.
bool nameMatchesSearch(const std::string& name, const std::string& search);

}  // namespace mugzap
