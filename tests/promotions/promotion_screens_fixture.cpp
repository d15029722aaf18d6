/*
 * Builds JSON records in the backend's shape for the promotion screen tests. One is a grid
 * promotion with a featured app and numbered listed apps, and the other is an interstitial app
 * with portrait screenshots.
 */
#include "tests/promotions/promotion_screens_fixture.h"

namespace mugzap::test {

nlohmann::json gridJson(int count, const std::string& iconURL) {
    nlohmann::json apps = nlohmann::json::array();
    // Numbering starts at 1, so a count of 3 gives "App 1" to "App 3", promotion ids 901 to 903,
    // iTunes ids 1001 to 1003 and schemes app1 to app3. The fixture's URL opener accepts app3.
    for (int i = 1; i <= count; ++i)
        apps.push_back({{"promotion_id", 900 + i},
                        {"itunes_id", 1000 + i},
                        {"name", "App " + std::to_string(i)},
                        {"url_scheme", "app" + std::to_string(i)},
                        {"icon_url", iconURL},
                        {"price", 0.99},
                        {"rating", 4.5}});
    // The top-level promotion_id 77 is what the drawer test expects every listed app to report as
    // its ID.
    return {{"promotion_id", 77},
            {"featured",
             {{"promotion_id", 5},
              {"itunes_id", 2000},
              {"name", "Featured"},
              {"url_scheme", "featured"},
              {"icon_url", iconURL},
              {"price", 1.99},
              {"rating", 3.7},
              {"background_url", iconURL},
              {"headline", "The best of the week"}}},
            {"grid", apps}};
}

nlohmann::json interstitialJson(float price, const std::string& description, int portraitShots) {
    nlohmann::json shots = nlohmann::json::array();
    // The screenshot files do not exist, and a portraitShots of 0 leaves the portrait list empty.
    for (int i = 0; i < portraitShots; ++i)
        shots.push_back(
            {{"image_url", "file:///nowhere/shot" + std::to_string(i) + ".png"}, {"width", 320}, {"height", 480}});
    return {{"promotion_id", 12},
            {"itunes_id", 3000},
            {"name", "Interstitial App"},
            {"url_scheme", "inter"},
            {"price", price},
            {"rating", 4.2},
            {"description", description},
            {"screenshots", {{"portrait", shots}}}};
}

}  // namespace mugzap::test
