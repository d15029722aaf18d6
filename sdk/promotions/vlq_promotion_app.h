#pragma once
// One promoted app of the maker's, from the backend's JSON or from a bundle
// shipped with the application ("preloaded"). It knows how to open its app
// (by URL scheme when installed, else its store page) and how to show its
// price in the user's currency. Records are shared between the manager and
// the screens that show them, so they are made as shared objects.
//
// URLs are texts; an empty text is no URL. Images of a preloaded record are
// file URLs of decrypted copies in the image cache.

#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "sdk/promotions/vlq_promotion_images.h"

namespace mugzap {

class UrlOpener;

enum class VLQPromotionKind { interstitial, grid };

class VLQPromotionApp {
public:
    VLQPromotionApp() = default;
    explicit VLQPromotionApp(VLQPromotionImages images) : images_(std::move(images)) {}
    virtual ~VLQPromotionApp() = default;

    // Null for anything but a JSON object.
    static std::shared_ptr<VLQPromotionApp> initWithDictionary(const nlohmann::json& dictionary,
                                                               VLQPromotionImages images = {});

    long ID() const { return ID_; }
    void setID(long id) { ID_ = id; }
    long iTunesID() const { return iTunesID_; }
    const std::string& name() const { return name_; }
    // Without "://".
    const std::string& URLScheme() const { return URLScheme_; }
    const std::string& iconURL() const { return iconURL_; }
    void setIconURL(std::string url) { iconURL_ = std::move(url); }
    // "icon_url" as the JSON gave it, to resolve again in another bundle.
    const std::string& iconText() const { return iconText_; }
    // US dollars.
    float price() const { return price_; }
    float rating() const { return rating_; }
    bool preloaded() const { return preloaded_; }
    void setPreloaded(bool preloaded) { preloaded_ = preloaded; }
    const std::string& bundlePath() const { return bundlePath_; }
    // Also resolves the record's image URLs again against the new folder.
    virtual void setBundlePath(const std::string& path);
    // The bundle lies in the application (true) or in the SDK's resources (false).
    bool preloadedFromApp() const { return preloadedFromApp_; }
    void setPreloadedFromApp(bool fromApp) { preloadedFromApp_ = fromApp; }
    const VLQPromotionImages& images() const { return images_; }

    // A fetched record's text as it is; a preloaded one's file in its bundle, decrypted
    // into the cache (empty when the bundle folder is missing).
    std::string createURL(const std::string& text) const;
    // The file URL of the decrypted copy of an encrypted file (see VLQPromotionImages).
    std::string decryptedImageURL(const std::string& encryptedFileURL) const;

    bool isURLSchemeRegistered(const UrlOpener& urls) const;
    // "scheme://" when the app is installed, else its store page; empty without either.
    std::string URL(const UrlOpener& urls) const;
    // The price in the currency of the locale ("de_DE", "en_US.UTF-8"); empty for 0.1 or less.
    std::string localizedPrice(const std::string& localeIdentifier) const;

    virtual VLQPromotionKind kind() const { return VLQPromotionKind::interstitial; }

protected:
    // The preload keys, then the app keys, of one JSON object.
    void readKeys(const nlohmann::json& dictionary) { readPreloadKeys(dictionary), readAppKeys(dictionary); }
    // Reads the app keys of one JSON object, in the order the records define.
    void readAppKeys(const nlohmann::json& dictionary);
    void readPreloadKeys(const nlohmann::json& dictionary);
    void setIconURLFromText(const std::string& text) { iconText_ = text, iconURL_ = createURL(text); }

private:
    VLQPromotionImages images_;
    long ID_ = 0;
    long iTunesID_ = 0;
    std::string name_;
    std::string URLScheme_;
    std::string iconText_;
    std::string iconURL_;
    float price_ = 0;
    float rating_ = 0;
    bool preloaded_ = false;
    std::string bundlePath_;
    bool preloadedFromApp_ = false;
};

// The store's web page of an app: https://<store host>/us/app/id<ID>?mt=8.
std::string vlqStorePageURL(long iTunesID);
// The store the promoted apps are found in; its pages keep the phone store's path form.
inline constexpr const char* kVLQAppStoreHost = "flathub.org";

}  // namespace mugzap
