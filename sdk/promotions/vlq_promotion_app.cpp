/*
 * Fills a promotion record from one JSON object and resolves its links. Preload keys are read
 * before app keys, so the preloaded flag and bundle folder are already set when the icon text is
 * turned into a URL. A preloaded record's image text is joined to its bundle folder and decrypted
 * through the record's images; a fetched record's text is kept as it is.
 */
#include "sdk/promotions/vlq_promotion_app.h"

#include <system_error>

#include "platform/host/url_opening.h"
#include "sdk/promotions/vlq_json_fields.h"
#include "sdk/promotions/vlq_localized_price.h"

namespace mugzap {

using namespace vlq_json;

std::shared_ptr<VLQPromotionApp> VLQPromotionApp::initWithDictionary(const nlohmann::json& dictionary,
                                                                     VLQPromotionImages images) {
    if (!dictionary.is_object()) return nullptr;
    auto app = std::make_shared<VLQPromotionApp>(std::move(images));
    // The order inside readKeys matters: reading the app keys first would resolve the icon as
    // though the record were fetched.
    app->readKeys(dictionary);
    return app;
}

void VLQPromotionApp::readPreloadKeys(const nlohmann::json& dictionary) {
    preloaded_ = readBool(dictionary, "preloaded");
    // A record that is not preloaded keeps its bundle path and origin as they were.
    if (!preloaded_) return;
    setBundlePath(readString(dictionary, "bundle_path"));
    preloadedFromApp_ = readBool(dictionary, "preloaded_from_app");
}

void VLQPromotionApp::readAppKeys(const nlohmann::json& dictionary) {
    ID_ = readLong(dictionary, "promotion_id");
    iTunesID_ = readLong(dictionary, "itunes_id");
    name_ = readString(dictionary, "name");
    URLScheme_ = readString(dictionary, "url_scheme");
    setIconURLFromText(readString(dictionary, "icon_url"));
    price_ = readFloat(dictionary, "price");
    rating_ = readFloat(dictionary, "rating");
}

void VLQPromotionApp::setBundlePath(const std::string& path) {
    bundlePath_ = path;
    // Resolves again from the saved icon text, so moving a record to another bundle updates its
    // icon.
    iconURL_ = createURL(iconText_);
}

std::string VLQPromotionApp::createURL(const std::string& text) const {
    if (!preloaded_) return text;
    std::error_code error;
    // The error_code overload keeps a filesystem error from throwing; such an error counts as a
    // missing folder.
    if (text.empty() || bundlePath_.empty() || !std::filesystem::exists(bundlePath_, error)) return {};
    return decryptedImageURL(vlqFileURL(std::filesystem::path(bundlePath_) / text));
}

std::string VLQPromotionApp::decryptedImageURL(const std::string& encryptedFileURL) const {
    return images_.decryptedImageURL(encryptedFileURL);
}

bool VLQPromotionApp::isURLSchemeRegistered(const UrlOpener& urls) const {
    return !URLScheme_.empty() && urls.canOpenURL(URLScheme_ + "://");
}

std::string VLQPromotionApp::URL(const UrlOpener& urls) const {
    if (isURLSchemeRegistered(urls)) return URLScheme_ + "://";
    // A missing or zero store ID gives no URL; ID 123 gives a store page ending in
    // "/us/app/id123?mt=8".
    return iTunesID_ >= 1 ? vlqStorePageURL(iTunesID_) : std::string();
}

std::string VLQPromotionApp::localizedPrice(const std::string& localeIdentifier) const {
    return vlqLocalizedPrice(price_, localeIdentifier);
}

std::string vlqStorePageURL(long iTunesID) {
    return std::string("https://") + kVLQAppStoreHost + "/us/app/id" + std::to_string(iTunesID) + "?mt=8";
}

}  // namespace mugzap
