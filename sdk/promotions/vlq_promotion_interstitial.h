#pragma once
// An interstitial promotion: one app with a description and screenshots for
// each orientation ("portrait" and "landscape").

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "sdk/promotions/vlq_promotion_app.h"
#include "sdk/promotions/vlq_promotion_screenshot.h"

namespace mugzap {

inline constexpr const char* kVLQPortrait = "portrait";
inline constexpr const char* kVLQLandscape = "landscape";

class VLQPromotionInterstitial : public VLQPromotionApp {
public:
    using Screenshots = std::map<std::string, std::vector<VLQPromotionScreenshot>>;

    using VLQPromotionApp::VLQPromotionApp;
    // Null for anything but a JSON object.
    static std::shared_ptr<VLQPromotionInterstitial> initWithDictionary(const nlohmann::json& dictionary,
                                                                        VLQPromotionImages images = {});

    const std::string& description() const { return description_; }
    // Orientation → its screenshots; landscape falls back on the portrait list.
    const Screenshots& screenshots() const { return screenshots_; }
    Screenshots& screenshots() { return screenshots_; }
    // The list of one orientation, empty when it has none.
    const std::vector<VLQPromotionScreenshot>& screenshotsFor(const std::string& orientation) const;

    void extractScreenshotsFromDictionary(const nlohmann::json& screenshots);
    // Resolves every screenshot URL again with createURL.
    void updatePreloadedScreenshots();
    void setBundlePath(const std::string& path) override;

    VLQPromotionKind kind() const override { return VLQPromotionKind::interstitial; }

private:
    std::string description_;
    Screenshots screenshots_;
    // The screenshots' URLs as the JSON gave them, to resolve again against a new bundle.
    std::map<std::string, std::vector<std::string>> screenshotTexts_;
};

}  // namespace mugzap
