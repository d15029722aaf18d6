/*
 * An archive format in JSON. The root value is wrapped in an object with an archiver marker under
 * $archiver and the value under $top, then written as compact bytes. Dates and byte strings become
 * single-key tagged objects: integer microseconds, and base64 text. Reading parses without
 * exceptions and returns nullopt for anything that lacks the marker or the top value.
 */
#include "platform/storage/keyed_archive.h"

#include <array>

namespace mugzap {

namespace {

constexpr const char* kArchiver = "$archiver";
constexpr const char* kArchiverName = "MugzapKeyedArchive";
constexpr const char* kTop = "$top";
constexpr const char* kDateTag = "$date";
constexpr const char* kBytesTag = "$data";
constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Packs each group of up to three bytes into a 24-bit chunk and writes one character per six bits,
// n + 1 of them for n bytes, then pads with '='. Two bytes give three characters and one '='.
std::string base64(const ArchiveBytes& bytes) {
    std::string text;
    text.reserve((bytes.size() + 2) / 3 * 4);
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        const std::size_t n = std::min<std::size_t>(3, bytes.size() - i);
        std::uint32_t chunk = std::uint32_t{bytes[i]} << 16;
        if (n > 1) chunk |= std::uint32_t{bytes[i + 1]} << 8;
        if (n > 2) chunk |= bytes[i + 2];
        for (std::size_t k = 0; k < 4; ++k) text += k <= n ? kAlphabet[(chunk >> (18 - 6 * k)) & 63] : '=';
    }
    return text;
}

// Input whose length is not a multiple of four is rejected, and an empty string yields no bytes.
std::optional<ArchiveBytes> unbase64(const std::string& text) {
    if (text.size() % 4 != 0) return std::nullopt;
    std::array<int, 256> digit;
    digit.fill(-1);
    for (int i = 0; i < 64; ++i) digit[static_cast<unsigned char>(kAlphabet[i])] = i;
    ArchiveBytes bytes;
    for (std::size_t i = 0; i < text.size(); i += 4) {
        std::uint32_t chunk = 0;
        int padding = 0;
        for (std::size_t k = 0; k < 4; ++k) {
            const unsigned char c = static_cast<unsigned char>(text[i + k]);
            // '=' counts as padding only in the last two places of the final group. Anywhere else
            // it falls through to the digit check and is rejected.
            if (c == '=' && k >= 2 && i + 4 == text.size()) {
                ++padding;
                // The zero shift keeps the real digits in their places, so the top bytes of the
                // chunk are still right.
                chunk <<= 6;
                continue;
            }
            // A digit after a '=' is rejected, so padding can only end a group.
            if (digit[c] < 0 || padding) return std::nullopt;
            chunk = (chunk << 6) | static_cast<std::uint32_t>(digit[c]);
        }
        bytes.push_back(static_cast<std::uint8_t>(chunk >> 16));
        // One '=' drops the last byte and two drop the last two, undoing the encoder's padding.
        if (padding < 2) bytes.push_back(static_cast<std::uint8_t>(chunk >> 8));
        if (padding < 1) bytes.push_back(static_cast<std::uint8_t>(chunk));
    }
    return bytes;
}

bool isTagged(const nlohmann::json& value, const char* tag) {
    // Only an object with exactly one key counts as tagged; one with extra keys is an ordinary
    // value.
    return value.is_object() && value.size() == 1 && value.contains(tag);
}

}  // namespace

nlohmann::json archiveDate(ArchiveDate date) {
    // Microseconds since 1970 as an integer: exact, and no time zone to misread.
    return {{kDateTag, std::chrono::duration_cast<std::chrono::microseconds>(date.time_since_epoch()).count()}};
}

std::optional<ArchiveDate> archivedDate(const nlohmann::json& value) {
    // A floating-point count is refused rather than rounded.
    if (!isTagged(value, kDateTag) || !value[kDateTag].is_number_integer()) return std::nullopt;
    return ArchiveDate(std::chrono::microseconds(value[kDateTag].get<std::int64_t>()));
}

nlohmann::json archiveBytes(const ArchiveBytes& bytes) { return {{kBytesTag, base64(bytes)}}; }

std::optional<ArchiveBytes> archivedBytes(const nlohmann::json& value) {
    if (!isTagged(value, kBytesTag) || !value[kBytesTag].is_string()) return std::nullopt;
    return unbase64(value[kBytesTag].get<std::string>());
}

ArchiveBytes archivedDataWithRootObject(const nlohmann::json& root) {
    // Compact output with non-ASCII kept as UTF-8; invalid UTF-8 in strings is replaced instead of
    // throwing.
    const std::string text =
        nlohmann::json{{kArchiver, kArchiverName}, {kTop, root}}.dump(-1, ' ', false,
                                                                      nlohmann::json::error_handler_t::replace);
    return ArchiveBytes(text.begin(), text.end());
}

std::optional<nlohmann::json> unarchiveObjectWithData(const ArchiveBytes& data) {
    // Parsing with exceptions off turns malformed bytes into a discarded value, which the check
    // below refuses.
    auto archive = nlohmann::json::parse(data.begin(), data.end(), nullptr, false);
    if (archive.is_discarded() || !archive.is_object() || !archive.contains(kArchiver) ||
        archive[kArchiver] != kArchiverName || !archive.contains(kTop))
        return std::nullopt;
    return std::move(archive[kTop]);
}

}  // namespace mugzap
