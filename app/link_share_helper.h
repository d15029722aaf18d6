#pragma once
// Every visit to an app's store page goes through here: first through the
// affiliate click-tracking link, so the visit is credited, then to the
// store page itself. On Linux the store is the desktop's software centre:
// an app known by its AppStream ID is handed to it as an appstream: URI when
// a handler is installed, else shown on the software site's page.

#include <map>
#include <string>

namespace mugzap {

class UrlOpener;
class VLQNetworking;

struct StoreLinks {
    // The click URL up to the store identifier: ends inside RD_PARM1 with the twice-encoded store page path.
    std::string affiliatePrefix;
    // Follows the identifier, encoded twice.
    std::string affiliateSuffix;
    // The store page: this, the identifier, storePageSuffix.
    std::string storePagePrefix;
    // A redirect answered from a host ending in this comes from the store.
    std::string storeHostSuffix;
    std::string storePageSuffix = "?mt=8";
    // The AppStream IDs of the apps the application knows by their phone store identifiers; the
    // store's identifier of an app is its AppStream ID when it has one.
    std::map<std::string, std::string> appStreamIds = {};
};

// The links of the maker's affiliate account and the Linux software site.
StoreLinks defaultStoreLinks();

class linkShareHelper {
public:
    linkShareHelper(UrlOpener& urls, VLQNetworking& networking, StoreLinks links = defaultStoreLinks());

    // Returns at once; the store page opens when the affiliate link has been visited.
    void switchToAppStoreWithItunesID(const std::string& itunesId);

    std::string affiliateURL(const std::string& itunesId) const;
    std::string storePageURL(const std::string& itunesId) const;
    // Where the hand-off ends: the software centre's appstream: URI when the desktop handles
    // those and the app has an AppStream ID, else the store page.
    std::string handOffURL(const std::string& itunesId) const;

private:
    // The app's identifier at the store: its AppStream ID, or the phone store's identifier.
    std::string storeIdentifier(const std::string& itunesId) const;

    UrlOpener& urls_;
    VLQNetworking& networking_;
    StoreLinks links_;
};

// The host of a URL ("a.b" of "https://a.b:8/x"), lower-cased; empty when it has none.
std::string urlHost(const std::string& url);

}  // namespace mugzap
