/*
 * Builds an app's store links from its phone-store identifier, swapping in its AppStream ID where
 * one is mapped, and sends the user to the store. The affiliate click URL is fetched first, and
 * the destination is then opened from one of two places. If a redirect arrives from the store's
 * host, the redirect handler opens it and stops following. Otherwise the completion opens it,
 * whether the fetch failed or not. urlHost supplies the host used in that redirect test.
 */
#include "app/link_share_helper.h"

#include <algorithm>
#include <cctype>

#include "platform/runtime/console.h"
#include "platform/host/url_opening.h"
#include "sdk/core/vlq_networking.h"

namespace mugzap {

// Both suffixes are empty here, so each affiliate and store-page URL ends with the store
// identifier; two phone-store identifiers have AppStream IDs.
StoreLinks defaultStoreLinks() {
    return {
        "https://click.velqor-partners.com/fs-bin/click?id=vq7Hf2Kx9mA&offerid=146261.10&type=10&subid=mugzap"
        "&tmpid=3909&RD_PARM1=https%253A%252F%252Fflathub.org%252Fapps%252F",
        "",
        "https://flathub.org/apps/",
        "flathub.org",
        "",
        {{"651409410", "io.github.mugzap.Mugzap"}, {"651409413", "io.github.mugzap.MugTrade"}},
    };
}

std::string urlHost(const std::string& url) {
    auto start = url.find("://");
    if (start == std::string::npos) return {};
    start += 3;
    const auto end = url.find_first_of("/?#", start);
    std::string authority = url.substr(start, end == std::string::npos ? std::string::npos : end - start);
    if (const auto at = authority.rfind('@'); at != std::string::npos) authority = authority.substr(at + 1);
    std::string host = authority;
    // A bracketed IPv6 literal is kept whole, brackets included, so its colons are not taken for a
    // port separator.
    if (!host.empty() && host.front() == '[') host = host.substr(0, host.find(']') + 1);
    else host = host.substr(0, host.find(':'));
    std::transform(host.begin(), host.end(), host.begin(), [](unsigned char c) { return std::tolower(c); });
    return host;
}

linkShareHelper::linkShareHelper(UrlOpener& urls, VLQNetworking& networking, StoreLinks links)
    : urls_(urls), networking_(networking), links_(std::move(links)) {}

// Identifiers with no mapping pass through unchanged.
std::string linkShareHelper::storeIdentifier(const std::string& itunesId) const {
    const auto known = links_.appStreamIds.find(itunesId);
    return known == links_.appStreamIds.end() ? itunesId : known->second;
}

std::string linkShareHelper::affiliateURL(const std::string& itunesId) const {
    return links_.affiliatePrefix + storeIdentifier(itunesId) + links_.affiliateSuffix;
}

std::string linkShareHelper::storePageURL(const std::string& itunesId) const {
    return links_.storePagePrefix + storeIdentifier(itunesId) + links_.storePageSuffix;
}

std::string linkShareHelper::handOffURL(const std::string& itunesId) const {
    // GNOME Software and Discover take appstream:ID; the question is asked anew each time,
    // as one may be installed while the application runs.
    if (const auto known = links_.appStreamIds.find(itunesId); known != links_.appStreamIds.end())
        if (const std::string uri = "appstream:" + known->second; urls_.canOpenURL(uri)) return uri;
    // Unmapped identifiers, or a desktop that cannot open appstream: URIs, end at the web store
    // page.
    return storePageURL(itunesId);
}

void linkShareHelper::switchToAppStoreWithItunesID(const std::string& itunesId) {
    // The destination and suffix are worked out now and captured by value; the lambdas hold the
    // opener itself rather than this helper.
    const std::string storePage = handOffURL(itunesId);
    const std::string suffix = links_.storeHostSuffix;
    UrlOpener& urls = urls_;
    networking_.fetchRequest(
        VLQNetworkingRequest::requestWithURL(affiliateURL(itunesId)),
        [&urls, storePage](const VLQBody&, const HTTPURLResponse*, const Error* error) {
            // A failed fetch is only logged; the destination still opens.
            if (error) consoleLog("LINK SHARE: %s", error->description.c_str());
            urls.openURL(storePage);
        },
        [&urls, storePage, suffix](const HTTPURLResponse* redirect,
                                   const URLRequest& proposed) -> std::optional<URLRequest> {
            if (redirect && urlHost(redirect->url).ends_with(suffix)) {
                urls.openURL(storePage);
                return std::nullopt;
            }
            return proposed;
        });
}

}  // namespace mugzap
