#pragma once
// The store's price tiers: one row of 85 prices per currency, in the order
// USD, AUD, JPY, EUR, GBP, CNY. The numbers live in price_tiers.txt, compiled
// into the library.

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace mugzap {

class VLQPriceTable {
public:
    static constexpr int kTiers = 85;
    static constexpr std::array<const char*, 6> kCurrencies = {"USD", "AUD", "JPY", "EUR", "GBP", "CNY"};

    // The compiled-in table.
    static const VLQPriceTable& shared();
    // Parses the tier file's text: a tier number and six prices a line, '#' comments.
    // None when a line is malformed or a tier is missing.
    static std::optional<VLQPriceTable> parse(const std::string& text);

    // One currency's 85 prices (arrayFromFloats of that row); empty for a currency not in the table.
    std::vector<float> arrayFromFloats(const std::string& currency) const;
    // The tier (1-85) whose US-dollar price is exactly this; none when no tier has it.
    std::optional<int> tierOfDollarPrice(float usDollars) const;
    // The price of a tier in a currency of the table.
    std::optional<float> price(int tier, const std::string& currency) const;

private:
    std::array<std::array<float, kTiers>, kCurrencies.size()> rows_{};
};

}  // namespace mugzap
