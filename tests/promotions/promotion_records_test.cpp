/*
 * Tests the promotion records and the bundle and price helpers without a manager. It covers how
 * app, grid and interstitial records read their dictionaries, how a preloaded bundle's images are
 * decrypted into a cache keyed by the container they came from, and how one decrypt pass shares
 * derived keys. Bundles are built by the fixture in a temporary folder and then corrupted,
 * re-encrypted, copied or pointed away to show what readers do with each change. The last tests
 * cover the price tier table, its file parser and locale formatting of prices.
 */
#include <gtest/gtest.h>

#include <set>

#include "crypto/decryptor.h"
#include "crypto/encryptor.h"
#include "platform/graphics/image.h"
#include "platform/host/url_opening.h"
#include "platform/storage/files.h"
#include "sdk/promotions/vlq_localized_price.h"
#include "sdk/promotions/vlq_price_table.h"
#include "sdk/promotions/vlq_promotion_grid.h"
#include "sdk/promotions/vlq_promotion_interstitial.h"
#include "tests/promotions/promotion_bundle_fixture.h"
#include "tests/support/temporary_directory.h"

namespace mugzap::test {
namespace {

// Keys read as given, a text price reads as 0, and a non-object or null dictionary gives no
// record.
TEST(PromotionRecords, AppReadsItsKeysAndMissingOnesStayZero) {
    auto app = VLQPromotionApp::initWithDictionary({{"promotion_id", 12},
                                                    {"itunes_id", 345},
                                                    {"name", "Mug Paint"},
                                                    {"url_scheme", "mugpaint"},
                                                    {"icon_url", "https://cdn.example/icon.png"},
                                                    {"price", "free"},
                                                    {"rating", 3.5}});
    ASSERT_TRUE(app);
    EXPECT_EQ(app->ID(), 12);
    EXPECT_EQ(app->iTunesID(), 345);
    EXPECT_EQ(app->name(), "Mug Paint");
    EXPECT_EQ(app->iconURL(), "https://cdn.example/icon.png");
    EXPECT_EQ(app->price(), 0.0f);  // a text is no price
    EXPECT_EQ(app->rating(), 3.5f);
    EXPECT_FALSE(app->preloaded());
    EXPECT_FALSE(VLQPromotionApp::initWithDictionary(nlohmann::json::array()));
    EXPECT_FALSE(VLQPromotionGrid::initWithDictionary(nullptr));
}

// An empty landscape list falls back to the portrait shots, keeping the portrait size of 320 by
// 480.
TEST(PromotionRecords, InterstitialWithOnlyPortraitShotsUsesThemForLandscape) {
    auto promotion = VLQPromotionInterstitial::initWithDictionary(
        {{"promotion_id", 3},
         {"description", "Paint on mugs"},
         {"screenshots",
          {{"portrait", {{{"image_url", "https://cdn.example/1.png"}, {"width", 320}, {"height", 480}}}},
           {"landscape", nlohmann::json::array()}}}});
    ASSERT_TRUE(promotion);
    EXPECT_EQ(promotion->description(), "Paint on mugs");
    const auto& landscape = promotion->screenshotsFor(kVLQLandscape);
    ASSERT_EQ(landscape.size(), 1u);
    EXPECT_EQ(landscape[0].imageURL, "https://cdn.example/1.png");
    EXPECT_EQ(landscape[0].size, (Size{320, 480}));
}

// A loaded screenshot belongs to the place it came from: moved to a bundle that is not there, it is gone.
TEST(PromotionRecords, AScreenshotsPictureGoesWithItsPlace) {
    TemporaryDirectory folder;
    std::filesystem::create_directories(folder.path() / "bundle");
    auto promotion = VLQPromotionInterstitial::initWithDictionary(
        {{"preloaded", true},
         {"bundle_path", (folder.path() / "bundle").string()},
         {"screenshots", {{"portrait", {{{"image_url", "shot.png"}, {"width", 320}, {"height", 480}}}}}}},
        VLQPromotionImages{folder.path() / "cache"});
    // This is a reference into the record, so bundle path changes below act on this same shot.
    auto& shot = promotion->screenshots()[kVLQPortrait][0];
    ASSERT_FALSE(shot.imageURL.empty());
    // The picture is set by hand so the test can see whether a path change keeps or drops it.
    shot.image = std::make_shared<const Image>(Bitmap(2, 2));
    promotion->setBundlePath((folder.path() / "bundle").string());
    EXPECT_TRUE(shot.image);  // the same place keeps it
    // A folder that does not exist clears both the URL and the picture.
    promotion->setBundlePath((folder.path() / "gone").string());
    EXPECT_EQ(shot.imageURL, "");
    EXPECT_FALSE(shot.image);
}

// The top-level 77 overrides the featured app's 5 and each grid app's own 6 and 7. Name and
// headline come from the featured entry.
TEST(PromotionRecords, EveryGridAppCarriesTheGridsPromotionID) {
    auto grid = VLQPromotionGrid::initWithDictionary(gridJSON());
    ASSERT_TRUE(grid);
    EXPECT_EQ(grid->ID(), 77);  // the top level's, not the featured app's 5
    EXPECT_EQ(grid->name(), "Mug Trade");
    EXPECT_EQ(grid->headline(), "More from us");
    EXPECT_EQ(grid->backgroundURL(), "background.png");
    ASSERT_EQ(grid->apps().size(), 2u);
    for (const auto& app : grid->apps()) EXPECT_EQ(app->ID(), 77);
    EXPECT_EQ(grid->apps()[1]->name(), "Mug Tune");
}

// Each test gets its own folder with a bundle from makeGridBundle and an image cache beside it.
// read() decrypts the promotion and marks it as preloaded from the app at that bundle before
// building the grid, so the grid's image URLs name decrypted copies.
struct PreloadedGrid : ::testing::Test {
    TemporaryDirectory folder;
    std::filesystem::path bundle = makeGridBundle(folder.path());
    VLQPromotionImages images{folder.path() / "cache"};

    std::shared_ptr<VLQPromotionGrid> read() {
        auto json = vlqReadBundlePromotion(bundle, kVLQBundlePassword);
        // An unreadable bundle gives no grid.
        if (!json) return nullptr;
        json.value()["preloaded"] = true;
        json.value()["bundle_path"] = bundle.string();
        json.value()["preloaded_from_app"] = true;
        return VLQPromotionGrid::initWithDictionary(json.value(), images);
    }
};

// The copies sit two levels under cache and keep their file names. They hold the fixture's bytes:
// seed 4 for the background, 3 for the tune icon and 1 for the featured trade icon.
TEST_F(PreloadedGrid, ImagesAreDecryptedIntoTheCacheUnderTheirNames) {
    ASSERT_FALSE(bundle.empty());
    auto grid = read();
    ASSERT_TRUE(grid);
    const auto background = vlqFilePath(grid->backgroundURL());
    EXPECT_EQ(background.filename(), "background.png");
    EXPECT_EQ(background.parent_path().parent_path(), folder.path() / "cache");
    EXPECT_EQ(readFile(vlqFilePath(grid->backgroundURL())).value(), pngBytes(4));
    ASSERT_EQ(grid->apps().size(), 2u);
    EXPECT_TRUE(grid->apps()[0]->preloaded());
    EXPECT_TRUE(grid->apps()[0]->preloadedFromApp());
    EXPECT_EQ(readFile(vlqFilePath(grid->apps()[1]->iconURL())).value(), pngBytes(3));
    EXPECT_EQ(readFile(vlqFilePath(grid->iconURL())).value(), pngBytes(1));
}

// The bundle's files, each encrypted again as every container used to be: with salts of its own.
void giveEveryFileItsOwnSalts(const std::filesystem::path& bundle) {
    for (const auto& entry : std::filesystem::recursive_directory_iterator(bundle)) {
        if (!entry.is_regular_file()) continue;
        // Decrypting with the password and encrypting again draws new salts, so each file ends up
        // with a pair of its own.
        auto plain = CWDecryptor::decryptData(readFile(entry.path()).value(), kVLQBundlePassword).value();
        auto own = CWEncryptor::encryptData(plain, kCWCryptorAES256Settings, kVLQBundlePassword).value();
        ASSERT_FALSE(writeFileAtomically(entry.path(), own));
    }
}

// Takes the 16 bytes after the first two of each file as its salt pair. The number of distinct
// pairs tells shared salts (1) from per-file salts (5).
std::set<std::vector<std::uint8_t>> saltPairsOf(const std::filesystem::path& bundle) {
    std::set<std::vector<std::uint8_t>> pairs;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(bundle))
        if (entry.is_regular_file()) {
            const auto bytes = readFile(entry.path()).value();
            pairs.insert(std::vector<std::uint8_t>(bytes.begin() + 2, bytes.begin() + 18));
        }
    return pairs;
}

// The tool's bundles share one salt pair and read with one derivation; older ones, with salts per
// file, read and check as before. Every image comes out whole either way.
TEST_F(PreloadedGrid, OnePassReadsBundlesWithSharedOrOwnSalts) {
    struct Case {
        bool ownSalts;
        std::size_t pairs;  // five files: the promotion, three icons and the background
    };
    for (const Case& c : {Case{false, 1}, Case{true, 5}}) {
        SCOPED_TRACE(c.ownSalts ? "salts per file" : "shared salts");
        // Emptying the cache makes each case decrypt afresh.
        std::filesystem::remove_all(folder.path() / "cache");
        if (c.ownSalts) giveEveryFileItsOwnSalts(bundle);
        EXPECT_EQ(saltPairsOf(bundle).size(), c.pairs);
        EXPECT_TRUE(vlqCheckBundle(bundle, kVLQBundlePassword).empty());
        // The pass holds the keys derived while it lives. The promotion, the images and the record
        // all go through it, and its salt pair count matches the files' distinct pairs.
        const VLQBundleDecryptPass pass(images);
        auto json = vlqReadBundlePromotion(bundle, pass.images());
        ASSERT_TRUE(json);
        // Side by side, before the record: it then finds every copy made.
        vlqDecryptBundleImages(bundle, json.value(), pass);
        for (const char* name : {"background.png", "icons/trade.png", "icons/paint.png", "icons/tune.png"})
            EXPECT_TRUE(std::filesystem::exists(images.copyPath(bundle / name))) << name;
        json.value()["preloaded"] = true;
        json.value()["bundle_path"] = bundle.string();
        auto grid = VLQPromotionGrid::initWithDictionary(json.value(), pass.images());
        EXPECT_EQ(pass.keys().saltPairCount(), c.pairs);
        EXPECT_EQ(readFile(vlqFilePath(grid->backgroundURL())).value(), pngBytes(4));
        EXPECT_EQ(readFile(vlqFilePath(grid->iconURL())).value(), pngBytes(1));
        EXPECT_EQ(readFile(vlqFilePath(grid->apps()[1]->iconURL())).value(), pngBytes(3));
    }
}

// The record keeps no keys beyond the pass: a later re-resolution decrypts with the password.
TEST_F(PreloadedGrid, TheKeysGoWithThePass) {
    std::shared_ptr<VLQPromotionGrid> grid;
    {
        const VLQBundleDecryptPass pass(images);
        grid = VLQPromotionGrid::initWithDictionary(gridJSON(), pass.images());
    }
    EXPECT_TRUE(grid->images().passKeys.expired());
    grid->setPreloaded(true);
    grid->setBundlePath(bundle.string());
    EXPECT_EQ(readFile(vlqFilePath(grid->backgroundURL())).value(), pngBytes(4));
}

// Each version of the promotion leaves one decrypted- copy in the cache. Two reads of the first
// bundle make one, the rebuilt bundle with its new headline adds another, two in all.
TEST_F(PreloadedGrid, ThePromotionIsDecryptedOnceUntilTheBundleChanges) {
    ASSERT_EQ(vlqReadBundlePromotion(bundle, images).value(), gridJSON());
    ASSERT_EQ(vlqReadBundlePromotion(bundle, images).value(), gridJSON());
    auto changed = gridJSON();
    changed["featured"]["headline"] = "Newer";
    writeGridImages(folder.path() / "images");
    ASSERT_FALSE(vlqBuildBundle(changed, folder.path() / "images", bundle, kVLQBundlePassword));
    EXPECT_EQ(vlqReadBundlePromotion(bundle, images).value()["featured"]["headline"], "Newer");
    int copies = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder.path() / "cache"))
        copies += entry.path().filename().string().starts_with("decrypted-");
    EXPECT_EQ(copies, 2);
}

// A copy belongs to the container it came from: a newer bundle whose images keep their
// names, or another bundle with an image of the same name, is not shown the old picture.
TEST_F(PreloadedGrid, ANewerBundleOrAnotherBundleGetsCopiesOfItsOwnImages) {
    ASSERT_EQ(readFile(vlqFilePath(read()->backgroundURL())).value(), pngBytes(4));
    const auto other = folder.path() / "other.bundle";
    std::filesystem::copy(bundle, other, std::filesystem::copy_options::recursive);
    const auto newer = CWEncryptor::encryptData(pngBytes(9), kCWCryptorAES256Settings, kVLQBundlePassword).value();
    ASSERT_FALSE(writeFileAtomically(bundle / "background.png", newer));
    EXPECT_EQ(readFile(vlqFilePath(read()->backgroundURL())).value(), pngBytes(9));
    EXPECT_EQ(readFile(vlqFilePath(images.decryptedImageURL(vlqFileURL(other / "background.png")))).value(),
              pngBytes(4));
}

// Flipping one bit in the middle of the encrypted paint icon leaves its URL on the expected copy
// path, but no file is there, and vlqCheckBundle reports exactly that one problem.
TEST_F(PreloadedGrid, ACorruptImageLeavesAURLToNoFile) {
    const auto icon = bundle / "icons/paint.png";
    auto bytes = readFile(icon).value();
    bytes[bytes.size() / 2] ^= 0x40;
    ASSERT_FALSE(writeFileAtomically(icon, bytes));
    auto grid = read();
    ASSERT_TRUE(grid);
    const auto path = vlqFilePath(grid->apps()[0]->iconURL());
    EXPECT_EQ(path, images.copyPath(icon));
    EXPECT_FALSE(std::filesystem::exists(path));
    // Nothing half written is left in the cache beside it.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder.path() / "cache"))
        EXPECT_FALSE(entry.path().filename().string().starts_with(".")) << entry.path();
    EXPECT_EQ(vlqCheckBundle(bundle, kVLQBundlePassword).size(), 1u);
}

// With bundle_path on a missing folder, image URLs come out empty instead of naming files that
// cannot exist.
TEST_F(PreloadedGrid, AMissingBundleFolderGivesNoImageURLs) {
    std::filesystem::remove_all(bundle / "icons");
    auto json = vlqReadBundlePromotion(bundle, kVLQBundlePassword).value();
    json["preloaded"] = true;
    json["bundle_path"] = (folder.path() / "gone").string();
    auto grid = VLQPromotionGrid::initWithDictionary(json, images);
    EXPECT_EQ(grid->backgroundURL(), "");
    EXPECT_EQ(grid->apps()[0]->iconURL(), "");
}

// Plain PNG bytes as promotion.enc, or a folder that does not exist, read as no promotion, and the
// check reports problems.
TEST_F(PreloadedGrid, ABundleThatIsNoContainerReadsAsNone) {
    ASSERT_FALSE(writeFileAtomically(bundle / "promotion.enc", pngBytes(9)));
    EXPECT_FALSE(vlqReadBundlePromotion(bundle, kVLQBundlePassword));
    EXPECT_FALSE(vlqReadBundlePromotion(folder.path() / "nothing", kVLQBundlePassword));
    EXPECT_FALSE(vlqCheckBundle(bundle, kVLQBundlePassword).empty());
}

// A background path climbing out with .. makes the build return an error. No partial out.bundle is
// left, so the folder holds only images.
TEST(PromotionBundle, AnImagePathLeavingTheBundleIsRefusedAndNothingIsLeft) {
    TemporaryDirectory folder;
    auto json = gridJSON();
    json["featured"]["background_url"] = "../secret.png";
    writeGridImages(folder.path() / "images");
    const auto bundle = folder.path() / "out.bundle";
    EXPECT_TRUE(vlqBuildBundle(json, folder.path() / "images", bundle, kVLQBundlePassword));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), {}), 1);  // only images/
}

// The scheme is used when the opener can open it, otherwise the store page built from itunes_id.
// With neither key the URL is empty.
TEST(PromotionURL, SchemeWhenInstalledElseStorePage) {
    auto app = VLQPromotionApp::initWithDictionary({{"url_scheme", "mugpaint"}, {"itunes_id", 42}});
    RecordingUrlOpener withApp({"mugpaint"}), without;
    EXPECT_EQ(app->URL(withApp), "mugpaint://");
    EXPECT_EQ(app->URL(without), "https://flathub.org/us/app/id42?mt=8");
    EXPECT_EQ(VLQPromotionApp::initWithDictionary(nlohmann::json::object())->URL(without), "");
}

// The table has 85 tiers for each currency, and each row ascends. CHF has no column and yields an
// empty row.
TEST(PriceTable, HoldsEveryTierAndTheStoresColumns) {
    const auto& table = VLQPriceTable::shared();
    const auto dollars = table.arrayFromFloats("USD");
    ASSERT_EQ(dollars.size(), 85u);
    EXPECT_FLOAT_EQ(dollars[49], 49.99f);
    EXPECT_FLOAT_EQ(dollars[50], 54.99f);
    EXPECT_FLOAT_EQ(dollars[60], 109.99f);
    EXPECT_FLOAT_EQ(dollars[75], 299.99f);
    EXPECT_FLOAT_EQ(dollars[80], 599.99f);
    EXPECT_EQ(table.price(4, "AUD"), 4.49f);
    EXPECT_EQ(table.price(85, "CNY"), 6498.0f);
    EXPECT_EQ(table.price(1, "JPY"), 85.0f);
    EXPECT_TRUE(table.arrayFromFloats("CHF").empty());
    for (const char* currency : VLQPriceTable::kCurrencies) {
        const auto row = table.arrayFromFloats(currency);
        EXPECT_TRUE(std::is_sorted(row.begin(), row.end())) << currency;
    }
}

// The parser accepts a comment line followed by 85 lines of a tier and six fields. It refuses text
// without tier 85, text with a second tier 3 line, and a first line with seven fields.
TEST(PriceTable, RefusesAFileWithATierMissingOrAFieldTooMany) {
    std::string text;
    for (int tier = 1; tier <= 85; ++tier) text += std::to_string(tier) + " 1 2 3 4 5 6\n";
    EXPECT_TRUE(VLQPriceTable::parse("# prices\n" + text));
    EXPECT_FALSE(VLQPriceTable::parse(text.substr(0, text.rfind("85 "))));
    EXPECT_FALSE(VLQPriceTable::parse(text + "3 1 2 3 4 5 6\n"));
    EXPECT_FALSE(VLQPriceTable::parse("1 1 2 3 4 5 6 7\n" + text.substr(text.find('\n') + 1)));
}

// Each case formats a dollar price for a locale. The empty results for 0 and 0.1 show that such
// prices are not formatted at all.
TEST(LocalizedPrice, InTheLocalesCurrencyByTier) {
    const struct {
        float price;
        const char* locale;
        const char* expected;
    } cases[] = {
        {2.99f, "de_DE", "2,39\u00a0€"},        // tier 3 in euro
        {2.99f, "de_DE.UTF-8", "2,39\u00a0€"},  // the encoding is no part of the locale
        {2.50f, "de_DE", "2,50\u00a0€"},        // no tier: the dollar amount in euro form
        {2.99f, "en_US", "$2.99"},
        {2.99f, "de_CH", "$2.99"},  // francs are not in the table: dollars for en_US
        {0.99f, "en_GB", "£0.69"},
        {999.99f, "ja_JP", "￥85,000"},
        {0.0f, "de_DE", ""},
        {0.1f, "en_US", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(vlqLocalizedPrice(c.price, c.locale), c.expected) << c.price << c.locale;
}

}  // namespace
}  // namespace mugzap::test
