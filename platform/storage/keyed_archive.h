#pragma once
// Keyed archives: a tree of values (dictionaries, arrays, texts, numbers,
// booleans, dates, bytes) written as self-describing bytes and read back with
// every value's type intact, so that a date stays a date. The tree is held as
// JSON in memory, with dates and bytes as tagged objects made by the helpers.

#include <chrono>
#include <cstdint>
#include <optional>
#include <vector>

#include <nlohmann/json.hpp>

namespace mugzap {

using ArchiveDate = std::chrono::system_clock::time_point;
using ArchiveBytes = std::vector<std::uint8_t>;

nlohmann::json archiveDate(ArchiveDate date);
// The date in a value that archiveDate made; none for anything else.
std::optional<ArchiveDate> archivedDate(const nlohmann::json& value);

nlohmann::json archiveBytes(const ArchiveBytes& bytes);
std::optional<ArchiveBytes> archivedBytes(const nlohmann::json& value);

ArchiveBytes archivedDataWithRootObject(const nlohmann::json& root);
// The root of an archive; none when the bytes are not one of ours.
std::optional<nlohmann::json> unarchiveObjectWithData(const ArchiveBytes& data);

}  // namespace mugzap
