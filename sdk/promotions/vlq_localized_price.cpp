/*
 * Turns a US-dollar price into text in the currency of a POSIX locale name. The name is cut down
 * to the form ICU takes, and ICU gives that locale's currency. When the price table has that
 * currency, the dollar price's tier is priced in it; otherwise the price stays in dollars and is
 * written as "en_US" writes it. The chosen amount is then formatted by an ICU currency formatter
 * and returned as UTF-8.
 */
#include "sdk/promotions/vlq_localized_price.h"

#include <unicode/ucurr.h>
#include <unicode/unum.h>
#include <unicode/ustring.h>

#include <memory>

#include "sdk/promotions/vlq_price_table.h"

namespace mugzap {

namespace {

// "de_DE" of "de_DE.UTF-8@euro": ICU takes the POSIX name without its encoding.
std::string icuLocale(const std::string& identifier) {
    std::string locale = identifier.substr(0, identifier.find_first_of(".@"));
    // A name with no locale part, or the "C" and "POSIX" locales, falls back to "en_US", so ICU
    // always gets a real locale.
    return locale.empty() || locale == "C" || locale == "POSIX" ? "en_US" : locale;
}

std::string currencyOfLocale(const std::string& locale) {
    UChar code[4] = {};
    UErrorCode status = U_ZERO_ERROR;
    const int32_t length = ucurr_forLocale(locale.c_str(), code, 4, &status);
    // Empty when ICU fails or gives no three-letter code; the price table then has no row for it.
    if (U_FAILURE(status) || length != 3) return {};
    char text[4] = {};
    u_UCharsToChars(code, text, 3);
    return text;
}

struct NumberFormatCloser {
    void operator()(UNumberFormat* format) const { unum_close(format); }
};

std::string formatCurrency(double amount, const std::string& locale, const std::string& currency) {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<UNumberFormat, NumberFormatCloser> format(
        unum_open(UNUM_CURRENCY, nullptr, 0, locale.c_str(), nullptr, &status));
    // A formatter that cannot open, or any later ICU failure, gives empty text rather than a
    // partial price.
    if (U_FAILURE(status)) return {};
    UChar code[4] = {};
    u_charsToUChars(currency.c_str(), code, 3);
    unum_setTextAttribute(format.get(), UNUM_CURRENCY_CODE, code, 3, &status);
    UChar text[64] = {};
    const int32_t length = unum_formatDoubleCurrency(format.get(), amount, code, text, 64, nullptr, &status);
    if (U_FAILURE(status) || length < 0) return {};
    char utf8[256] = {};
    int32_t utf8Length = 0;
    u_strToUTF8(utf8, sizeof utf8, &utf8Length, text, length, &status);
    if (U_FAILURE(status)) return {};
    return std::string(utf8, static_cast<std::size_t>(utf8Length));
}

}  // namespace

std::string vlqLocalizedPrice(float usDollars, const std::string& localeIdentifier) {
    // The negated test also rejects NaN, which compares false with everything.
    if (!(usDollars > 0.1f)) return {};
    const VLQPriceTable& table = VLQPriceTable::shared();
    std::string locale = icuLocale(localeIdentifier);
    std::string currency = currencyOfLocale(locale);
    // to_string keeps six decimals, so 2.99f (stored as 2.9900000095...) prints "2.990000" and
    // reads back as the double 2.99.
    float amount = usDollars;
    // Tier 1 has a price for every currency of the table, so this only asks whether the locale's
    // currency has a row.
    if (table.price(1, currency)) {
        if (const auto tier = table.tierOfDollarPrice(usDollars)) amount = *table.price(*tier, currency);
    } else {
        locale = "en_US";
    }
    // The table's prices are single-precision: print them as the short decimals they were written as.
    return formatCurrency(std::stod(std::to_string(amount)), locale, table.price(1, currency) ? currency : "USD");
}

}  // namespace mugzap
