/*
 * Builds a grid record from a fetched or preloaded JSON object. The "featured" object supplies the
 * grid's own app fields, its background and its headline, the top level supplies the preload flags
 * and the promotion ID, and "grid" supplies the list of apps. Each app in the list takes the
 * grid's ID. When the grid is preloaded, each app also takes the preload flags and an icon
 * resolved in the bundle. setBundlePath resolves the background and every app's icon again.
 */
#include "sdk/promotions/vlq_promotion_grid.h"

#include "sdk/promotions/vlq_json_fields.h"

namespace mugzap {

using namespace vlq_json;

std::shared_ptr<VLQPromotionGrid> VLQPromotionGrid::initWithDictionary(const nlohmann::json& dictionary,
                                                                       VLQPromotionImages images) {
    if (!dictionary.is_object()) return nullptr;
    auto grid = std::make_shared<VLQPromotionGrid>(images);
    static const nlohmann::json kNoObject = nlohmann::json::object();
    const auto* featuredField = field(dictionary, "featured");
    // A missing or non-object "featured" is read as an empty object, so every featured field comes
    // from nothing.
    const nlohmann::json& featured = featuredField && featuredField->is_object() ? *featuredField : kNoObject;
    grid->readAppKeys(featured);
    // The top level says whether the grid is preloaded; its promotion ID replaces the featured app's.
    grid->readPreloadKeys(dictionary);
    grid->setID(readLong(dictionary, "promotion_id"));
    grid->backgroundText_ = readString(featured, "background_url");
    grid->backgroundURL_ = grid->createURL(grid->backgroundText_);
    grid->headline_ = readString(featured, "headline");
    // The featured app's icon is resolved in the bundle now known.
    grid->setIconURL(grid->createURL(grid->iconText()));
    if (const auto* list = field(dictionary, "grid"); list && list->is_array()) {
        for (const auto& element : *list) {
            auto app = VLQPromotionApp::initWithDictionary(element, images);
            // An element that makes no record is skipped, so an app's position in apps_ can differ
            // from its position in the JSON list.
            if (!app) continue;
            app->setID(grid->ID());
            grid->apps_.push_back(std::move(app));
        }
    }
    if (grid->preloaded()) grid->updatePreloadedApps();
    return grid;
}

void VLQPromotionGrid::updatePreloadedApps() {
    for (auto& app : apps_) {
        app->setPreloaded(preloaded());
        app->setPreloadedFromApp(preloadedFromApp());
        app->setIconURL(createURL(app->iconText()));
    }
}

void VLQPromotionGrid::setBundlePath(const std::string& path) {
    VLQPromotionApp::setBundlePath(path);
    backgroundURL_ = createURL(backgroundText_);
    updatePreloadedApps();
}

}  // namespace mugzap
