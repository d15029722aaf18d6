#pragma once
// Every visit to an app's store page goes through here: first through the
// affiliate click-tracking link, so the visit is credited, then to the
// store page itself.

#include <string>

namespace mugzap {

class UrlOpener;
class VLQNetworking;

struct StoreLinks {
    // The click URL up to the store identifier: ends inside RD_PARM1 with the twice-encoded "/app/id".
    std::string affiliatePrefix;
    // Follows the identifier: "?mt=8&uo=4&partnerId=30" encoded twice.
    std::string affiliateSuffix;
    // The store page: this, the identifier, "?mt=8".
    std::string storePagePrefix;
    // A redirect answered from a host ending in this comes from the store.
    std::string storeHostSuffix;
};

// The links of the maker's affiliate account and the store.
StoreLinks defaultStoreLinks();

class linkShareHelper {
public:
    linkShareHelper(UrlOpener& urls, VLQNetworking& networking, StoreLinks links = defaultStoreLinks());

    // Returns at once; the store page opens when the affiliate link has been visited.
    void switchToAppStoreWithItunesID(const std::string& itunesId);

    std::string affiliateURL(const std::string& itunesId) const;
    std::string storePageURL(const std::string& itunesId) const;

private:
    UrlOpener& urls_;
    VLQNetworking& networking_;
    StoreLinks links_;
};

// The host of a URL ("a.b" of "https://a.b:8/x"), lower-cased; empty when it has none.
std::string urlHost(const std::string& url);

}  // namespace mugzap
