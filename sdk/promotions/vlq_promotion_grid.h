#pragma once
// A grid promotion: a featured app (the record's own app fields) with a
// background and a headline, and the list of apps below it. Every app of the
// list carries the grid's promotion ID.

#include <memory>
#include <string>
#include <vector>

#include "sdk/promotions/vlq_promotion_app.h"

namespace mugzap {

class VLQPromotionGrid : public VLQPromotionApp {
public:
    using VLQPromotionApp::VLQPromotionApp;
    // Null for anything but a JSON object.
    static std::shared_ptr<VLQPromotionGrid> initWithDictionary(const nlohmann::json& dictionary,
                                                                VLQPromotionImages images = {});

    const std::string& backgroundURL() const { return backgroundURL_; }
    const std::string& headline() const { return headline_; }
    const std::vector<std::shared_ptr<VLQPromotionApp>>& apps() const { return apps_; }

    // Each app takes the grid's preload flags and its icon resolved in the grid's bundle.
    void updatePreloadedApps();
    void setBundlePath(const std::string& path) override;

    VLQPromotionKind kind() const override { return VLQPromotionKind::grid; }

private:
    std::string backgroundText_;
    std::string backgroundURL_;
    std::string headline_;
    std::vector<std::shared_ptr<VLQPromotionApp>> apps_;
};

}  // namespace mugzap
