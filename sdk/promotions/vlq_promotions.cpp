/*
 * Builds the application's promotions handle around a promotion manager created from the SDK, URL
 * opener, presenter and options.
 */
#include "sdk/promotions/vlq_promotions.h"

namespace mugzap {

VLQPromotions VLQPromotions::make(VLQSdk& sdk, UrlOpener& urls, VLQPromotionPresenter& presenter,
                                  VLQPromotionManagerOptions options) {
    return VLQPromotions(VLQPromotionManager::create(sdk, urls, presenter, std::move(options)));
}

}  // namespace mugzap
