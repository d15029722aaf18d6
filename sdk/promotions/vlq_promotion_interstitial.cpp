/*
 * Builds an interstitial record from a JSON object: the shared app keys, a description, and a
 * screenshot list per orientation. Each screenshot's source text is kept alongside it. A new
 * bundle path can then resolve every screenshot URL again and drop images that were loaded from
 * the old place.
 */
#include "sdk/promotions/vlq_promotion_interstitial.h"

#include "sdk/promotions/vlq_json_fields.h"

namespace mugzap {

using namespace vlq_json;

std::shared_ptr<VLQPromotionInterstitial> VLQPromotionInterstitial::initWithDictionary(const nlohmann::json& dictionary,
                                                                                       VLQPromotionImages images) {
    if (!dictionary.is_object()) return nullptr;
    auto promotion = std::make_shared<VLQPromotionInterstitial>(std::move(images));
    promotion->readKeys(dictionary);
    promotion->description_ = readString(dictionary, "description");
    if (const auto* screenshots = field(dictionary, "screenshots"))
        promotion->extractScreenshotsFromDictionary(*screenshots);
    return promotion;
}

const std::vector<VLQPromotionScreenshot>& VLQPromotionInterstitial::screenshotsFor(
    const std::string& orientation) const {
    // A static empty list, so the returned reference stays valid for an orientation that is not
    // present.
    static const std::vector<VLQPromotionScreenshot> none;
    const auto found = screenshots_.find(orientation);
    return found == screenshots_.end() ? none : found->second;
}

void VLQPromotionInterstitial::extractScreenshotsFromDictionary(const nlohmann::json& screenshots) {
    screenshots_.clear();
    screenshotTexts_.clear();
    for (const char* orientation : {kVLQPortrait, kVLQLandscape}) {
        const auto* list = field(screenshots, orientation);
        if (!list || !list->is_array()) continue;
        auto& shots = screenshots_[orientation];
        auto& texts = screenshotTexts_[orientation];
        for (const auto& element : *list) {
            if (!element.is_object()) continue;
            const std::string text = readString(element, "image_url");
            // Texts and screenshots are appended together, so index i of one list matches index i
            // of the other.
            texts.push_back(text);
            shots.push_back({createURL(text), {readFloat(element, "width"), readFloat(element, "height")}, nullptr});
        }
    }
    const auto landscape = screenshots_.find(kVLQLandscape);
    const auto portrait = screenshots_.find(kVLQPortrait);
    // A portrait array, even an empty one, is copied to landscape. Its texts are copied too, so
    // both maps stay parallel.
    if ((landscape == screenshots_.end() || landscape->second.empty()) && portrait != screenshots_.end()) {
        screenshots_[kVLQLandscape] = portrait->second;
        screenshotTexts_[kVLQLandscape] = screenshotTexts_[kVLQPortrait];
    }
}

void VLQPromotionInterstitial::updatePreloadedScreenshots() {
    for (auto& [orientation, shots] : screenshots_) {
        // operator[] adds an empty text list for an orientation that has none, and then none of
        // its URLs are resolved.
        const auto& texts = screenshotTexts_[orientation];
        for (std::size_t i = 0; i < shots.size() && i < texts.size(); ++i) {
            std::string url = createURL(texts[i]);
            // A picture loaded from the old place is not the new place's.
            if (url != shots[i].imageURL) shots[i].image.reset();
            shots[i].imageURL = std::move(url);
        }
    }
}

void VLQPromotionInterstitial::setBundlePath(const std::string& path) {
    // The base class takes the new path first, so createURL below resolves against it.
    VLQPromotionApp::setBundlePath(path);
    updatePreloadedScreenshots();
}

}  // namespace mugzap
