/*
 * Turns a Graph list reply into rows, sorts friends into letter sections, and matches names
 * against the search text. rowsFromReply reads the reply's "data" array; each object gives a name,
 * an id and a thumbnail URL built from the base URL, the id and the token. friendSections sorts by
 * name and puts each row in the section of its first character's base letter, using ICU
 * decomposition so that accented capitals go with their letter. nameMatchesSearch is a case-folded
 * substring test.
 */
#include "photo_sources/photo_source_rows.h"

#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include <algorithm>

namespace mugzap {

std::string thumbnailURL(const std::string& graphBaseURL, const std::string& id, const std::string& accessToken) {
    // The parts are joined exactly as given, with nothing added between the base URL and the id.
    return graphBaseURL + id + "/picture&access_token=" + accessToken;
}

std::vector<PhotoSourceRow> rowsFromReply(const nlohmann::json& reply, const std::string& graphBaseURL,
                                          const std::string& accessToken) {
    std::vector<PhotoSourceRow> rows;
    // Anything but an object whose "data" is an array gives no rows.
    if (!reply.is_object() || !reply.contains("data") || !reply["data"].is_array()) return rows;
    auto text = [](const nlohmann::json& element, const char* key) {
        const auto it = element.find(key);
        if (it == element.end()) return std::string();
        // A missing key gives an empty string. A value that is not a string gives its JSON text: a
        // numeric id 42 becomes "42".
        return it->is_string() ? it->get<std::string>() : it->dump();
    };
    for (const auto& element : reply["data"]) {
        // Elements that are not objects are skipped, so there can be fewer rows than array
        // entries.
        if (!element.is_object()) continue;
        const std::string id = text(element, "id");
        rows.push_back({text(element, "name"), id, thumbnailURL(graphBaseURL, id, accessToken)});
    }
    return rows;
}

const std::array<std::string, kFriendSectionCount>& friendsAlphabet() {
    static const std::array<std::string, kFriendSectionCount> alphabet = {"A", "B", "C", "D", "E", "F", "G", "H", "I",
                                                                          "J", "K", "L", "M", "N", "O", "P", "Q", "R",
                                                                          "S", "T", "U", "V", "W", "X", "Y", "Z", "#"};
    return alphabet;
}

std::size_t friendSectionIndex(const std::string& name) {
    const icu::UnicodeString text = icu::UnicodeString::fromUTF8(name);
    // An empty name goes to the last section.
    if (text.isEmpty()) return kFriendSectionCount - 1;
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* nfd = icu::Normalizer2::getNFDInstance(status);
    if (U_FAILURE(status)) return kFriendSectionCount - 1;
    // The first character, decomposed: its base letter comes first, the marks after it.
    const icu::UnicodeString first(text, 0, text.moveIndex32(0, 1));
    const icu::UnicodeString decomposed = nfd->normalize(first, status);
    if (U_FAILURE(status) || decomposed.isEmpty()) return kFriendSectionCount - 1;
    const UChar32 base = decomposed.char32At(0);
    // Only uppercase A to Z get a letter: "Émile" decomposes to E plus an accent and goes to
    // section 4, while "émile", digits and other scripts go to the last section.
    return base >= 'A' && base <= 'Z' ? static_cast<std::size_t>(base - 'A') : kFriendSectionCount - 1;
}

std::array<std::vector<PhotoSourceRow>, kFriendSectionCount> friendSections(std::vector<PhotoSourceRow>& friends) {
    // Sorts the caller's vector in place, comparing bytes: "Zoe" comes before "bob", and equal
    // names keep the reply's order.
    std::stable_sort(friends.begin(), friends.end(),
                     [](const PhotoSourceRow& a, const PhotoSourceRow& b) { return a.name < b.name; });
    std::array<std::vector<PhotoSourceRow>, kFriendSectionCount> sections;
    for (const PhotoSourceRow& row : friends) sections[friendSectionIndex(row.name)].push_back(row);
    return sections;
}

bool nameMatchesSearch(const std::string& name, const std::string& search) {
    // An empty search matches nothing.
    if (search.empty()) return false;
    icu::UnicodeString haystack = icu::UnicodeString::fromUTF8(name);
    icu::UnicodeString needle = icu::UnicodeString::fromUTF8(search);
    // Both sides are case-folded, so "ANN" finds "Joanne".
    haystack.foldCase();
    needle.foldCase();
    return haystack.indexOf(needle) >= 0;
}

}  // namespace mugzap
