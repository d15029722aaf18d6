#pragma once
// Prices in the user's currency: a US-dollar price that is one of the
// store's 85 price tiers shows as the same tier in the locale's currency
// when the table has that currency, else as dollars in "en_US" form.

#include <string>

namespace mugzap {

// "2,39 €" for 2.99 under "de_DE", "$2.99" under "en_US" or "de_CH"; empty for 0.1 or less.
std::string vlqLocalizedPrice(float usDollars, const std::string& localeIdentifier);

}  // namespace mugzap
