/*
 * Parses the compiled-in tier text once into a grid of prices: one row per currency in kCurrencies
 * order, one column per tier. shared() builds the grid on first use and throws when the text is
 * malformed. The lookups turn a currency name into its row and a tier number into its column,
 * which is the tier minus one.
 */
#include "sdk/promotions/vlq_price_table.h"

#include <algorithm>
#include <sstream>

#include "platform/runtime/exceptions.h"

namespace mugzap {

// Made by the build from price_tiers.txt.
extern const char* const kVLQPriceTiersText;

namespace {

// A linear search; the row is the currency's position in kCurrencies, so "USD" is row 0.
std::optional<std::size_t> currencyRow(const std::string& currency) {
    const auto& names = VLQPriceTable::kCurrencies;
    const auto found = std::find(names.begin(), names.end(), currency);
    if (found == names.end()) return std::nullopt;
    return static_cast<std::size_t>(found - names.begin());
}

}  // namespace

const VLQPriceTable& VLQPriceTable::shared() {
    // A function-local static: built on the first call and returned on every later one; a
    // malformed text throws from that call.
    static const VLQPriceTable table = [] {
        auto parsed = parse(kVLQPriceTiersText);
        if (!parsed) throw InternalInconsistencyException("price_tiers.txt does not hold 85 tiers of six prices");
        return *parsed;
    }();
    return table;
}

std::optional<VLQPriceTable> VLQPriceTable::parse(const std::string& text) {
    VLQPriceTable table;
    std::array<bool, kTiers> seen{};
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        // Everything after '#' is a comment, and a line left blank or holding only whitespace is
        // skipped.
        line = line.substr(0, line.find('#'));
        if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
        std::istringstream fields(line);
        int tier = 0;
        std::array<float, kCurrencies.size()> prices{};
        // Rejects a missing or non-numeric tier, a tier outside 1..85 and a tier given twice.
        if (!(fields >> tier) || tier < 1 || tier > kTiers || seen[static_cast<std::size_t>(tier - 1)])
            return std::nullopt;
        for (float& price : prices)
            if (!(fields >> price)) return std::nullopt;
        // A seventh field or any trailing text makes the line malformed.
        if (std::string rest; fields >> rest) return std::nullopt;
        seen[static_cast<std::size_t>(tier - 1)] = true;
        // Lines may come in any order; the tier number alone decides the column.
        for (std::size_t row = 0; row < prices.size(); ++row)
            table.rows_[row][static_cast<std::size_t>(tier - 1)] = prices[row];
    }
    // Every tier must appear, so a text of only 84 valid lines gives none.
    if (!std::all_of(seen.begin(), seen.end(), [](bool s) { return s; })) return std::nullopt;
    return table;
}

std::vector<float> VLQPriceTable::arrayFromFloats(const std::string& currency) const {
    const auto row = currencyRow(currency);
    if (!row) return {};
    return {rows_[*row].begin(), rows_[*row].end()};
}

std::optional<int> VLQPriceTable::tierOfDollarPrice(float usDollars) const {
    const auto& dollars = rows_[0];
    // Exact float equality: 2.99f matches only a stored 2.99f, and when two tiers share a price
    // the lowest one wins.
    const auto found = std::find(dollars.begin(), dollars.end(), usDollars);
    if (found == dollars.end()) return std::nullopt;
    return static_cast<int>(found - dollars.begin()) + 1;
}

std::optional<float> VLQPriceTable::price(int tier, const std::string& currency) const {
    const auto row = currencyRow(currency);
    // An unknown currency or a tier outside 1..85 gives none; callers use this to test whether a
    // currency is in the table.
    if (!row || tier < 1 || tier > kTiers) return std::nullopt;
    return rows_[*row][static_cast<std::size_t>(tier - 1)];
}

}  // namespace mugzap
