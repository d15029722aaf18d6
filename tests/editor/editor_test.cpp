#include <gtest/gtest.h>

#include <cmath>

#include "app/photo_fit.h"
#include "editor/face_geometry.h"
#include "editor/zira_dorev_view_controller.h"
#include "tests/editor/editor_fixture.h"
#include "tests/support/test_images.h"

namespace mugzap {
namespace {

using editor::angleTag;
using editor::zaraAngle;
using test::face;

const Image kPhoto(test::solid(600, 400, {180, 140, 120, 255}));

TEST_F(EditorTest, BombingsCycleTheSourceAndCoverEveryOtherFace) {
    // Reported out of order; numbered left to right. Face 1 leans by 0.3 rad.
    const DetectedFace leaning = face(200, 120, 100, 0.3f);
    auto editor = openEditor(kPhoto, {face(400, 100, 80), face(20, 150, 90), leaning});
    ASSERT_EQ(editor->totalNumberOfFaces(), 3);
    EXPECT_EQ(editor->zaraViewArr()[0]->frame(), Rect(20, 160, 90, 90));
    EXPECT_EQ(editor->zaraImgViewArr()[1]->tag(), angleTag(zaraAngle(leaning.leftEyePosition, leaning.rightEyePosition)));
    EXPECT_NEAR(editor->zaraImgViewArr()[1]->tag(), 300, 1);

    // The first bombing ran by itself: face 0 over faces 1 and 2.
    EXPECT_EQ(copyTags(*editor), (std::vector<int>{10002, 10003}));
    EXPECT_EQ(editor->currentZaraIdx(), 1);
    EXPECT_EQ(editor->numberOfZuriPresses(), 1);
    EXPECT_TRUE(editor->zuriBtn().isUserInteractionEnabled());
    const auto& inPlace = editor->zaraImgViewArr();
    EXPECT_TRUE(inPlace[0]->transform().isIdentity());
    EXPECT_EQ(inPlace[1]->transform(), AffineTransform::makeScale(0.9f, 0.9f));
    EXPECT_EQ(inPlace[2]->transform(), AffineTransform::makeScale(0.9f, 0.9f));

    // Each copy sits on its target, leaning like it (the 0.3 rad source is not level, so copies grow).
    const auto copies = editor->pastedCopies();
    for (std::size_t j = 0; j < copies.size(); ++j) {
        const View& target = *editor->zaraViewArr()[j + 1];
        const int targetTag = inPlace[j + 1]->tag();
        EXPECT_EQ(copies[j]->bounds().size, editor::copyFrame(inPlace[0]->tag(), target.frame(), target.center()).size);
        EXPECT_NEAR(copies[j]->center().x, target.center().x, 1);
        EXPECT_NEAR(copies[j]->center().y, target.center().y, 1);
        EXPECT_EQ(copies[j]->transform(), AffineTransform::makeRotation(static_cast<float>(-targetTag / 1000.0)));
    }

    editor->onSwitchBtnTap();
    EXPECT_EQ(copyTags(*editor), (std::vector<int>{10001, 10003}));
    EXPECT_TRUE(inPlace[1]->transform().isIdentity());
    EXPECT_EQ(inPlace[0]->transform(), AffineTransform::makeScale(0.9f, 0.9f));
    // The leaning source now enlarges its copies by 10%: 90 becomes 99, rounded out to 100 over half points.
    EXPECT_EQ(editor->pastedCopies()[0]->bounds().size, (Size{100, 100}));
    editor->onSwitchBtnTap();
    EXPECT_EQ(copyTags(*editor), (std::vector<int>{10001, 10002}));
    editor->onSwitchBtnTap();
    EXPECT_EQ(editor->currentZaraIdx(), 1);
    EXPECT_EQ(editor->numberOfZuriPresses(), 4);
    EXPECT_EQ(host.audio().systemSoundsPlayed(), 4);  // a vibration each time
    EXPECT_EQ(host.audio().playsStarted(), 4);
    reopenDefaults();
    EXPECT_EQ(defaults->integerForKey("numberOfZuriPresses"), 4);
}

TEST_F(EditorTest, TheFlashCoversTheWindowUntilTheBombingEnds) {
    auto editor = openEditor(kPhoto, {face(20, 100, 80), face(300, 100, 80)});
    const View* flash = host.window()->subviews().back().get();
    EXPECT_EQ(flash->frame(), host.window()->bounds());
    EXPECT_EQ(flash->alpha(), 0);  // where the animation ends
    waitForBombingToEnd();
    EXPECT_EQ(host.window()->subviews().back(), editor->view());
}

TEST_F(EditorTest, SisterAppPromptAfterTheFifthBombingEver) {
    defaults->setInteger("numberOfZuriPresses", 3);
    ASSERT_FALSE(defaults->synchronize());
    auto editor = openEditor(kPhoto, {face(20, 100, 80), face(300, 100, 80)});
    EXPECT_EQ(editor->numberOfZuriPresses(), 4);
    waitForBombingToEnd();
    EXPECT_TRUE(host.alerts().visibleAlerts().empty());

    editor->onSwitchBtnTap();
    waitForBombingToEnd();
    ASSERT_EQ(host.alerts().visibleAlerts().size(), 1u);
    const Alert alert = host.alerts().visibleAlerts()[0];
    EXPECT_EQ(alert.title, "Want to swap faces instead?");
    EXPECT_EQ(alert.message, "Try out Mug Trade!");
    EXPECT_EQ(alert.buttonTitles(), (std::vector<std::string>{"No thanks", "Sure!"}));
    EXPECT_EQ(alert.tag, 2);

    // Without the sister app installed, "Sure!" leads to its store page.
    host.alerts().pressButton(1);
    EXPECT_EQ(storePages.size(), 1u);

    editor->onSwitchBtnTap();
    waitForBombingToEnd();
    EXPECT_TRUE(host.alerts().visibleAlerts().empty());  // six is not five
}

TEST_F(EditorTest, UpgradeOpensTheSisterAppWhenInstalledAndItsStorePageOtherwise) {
    auto editor = openEditor(kPhoto, {face(20, 100, 80), face(300, 100, 80)});
    editor->pressedUpgrade();
    EXPECT_EQ(storePages.size(), 1u);
    EXPECT_TRUE(urls.openedURLs().empty());

    urls = RecordingUrlOpener({"mugzaptrade"});
    editor->pressedUpgrade();
    EXPECT_EQ(urls.openedURLs(), (std::vector<std::string>{"mugzaptrade://"}));
    EXPECT_EQ(storePages.size(), 1u);
}

TEST_F(EditorTest, FewerThanTwoFacesGiveTheAlertAndNoBombing) {
    for (const auto& faces : {std::vector<DetectedFace>{}, std::vector<DetectedFace>{face(20, 100, 80)}}) {
        auto editor = openEditor(kPhoto, faces);
        EXPECT_TRUE(editor->pastedCopies().empty());
        EXPECT_EQ(editor->numberOfZuriPresses(), 0);
        EXPECT_FALSE(editor->zuriBtn().isUserInteractionEnabled());
        ASSERT_EQ(host.alerts().visibleAlerts().size(), 1u);
        const Alert alert = host.alerts().visibleAlerts()[0];
        EXPECT_EQ(alert.title, "Error!");
        EXPECT_EQ(alert.message, "Two or more faces needed for bombing");
        EXPECT_EQ(alert.buttonTitles(), (std::vector<std::string>{"OK"}));
        const int before = dismissals;
        host.alerts().pressButton(0);
        EXPECT_EQ(dismissals, before + 1);
    }
}

TEST_F(EditorTest, CutOutsAreOvalsEvenSizedAndUpright) {
    // A face without eyes is cut out upright (tag 0); odd sizes are cropped even.
    DetectedFace odd{Rect(101, 51, 201, 199), std::nullopt, std::nullopt};
    auto editor = openEditor(kPhoto, {odd, face(400, 100, 120, 0.5f)});
    EXPECT_EQ(editor->zaraImgViewArr()[0]->tag(), 0);
    const auto* cutoutView = dynamic_cast<const ImageView*>(editor->zaraImgViewArr()[0]->subviews()[0].get());
    ASSERT_NE(cutoutView, nullptr);
    EXPECT_EQ(cutoutView->image().size(), (Size{200, 198}));

    const Image& upright = editor->zaraImgArr()[1];
    ASSERT_EQ(upright.size(), (Size{120, 120}));
    const Bitmap& b = upright.bitmap();
    EXPECT_EQ(b.pixel(0, 0).a, 0);        // outside the oval
    EXPECT_EQ(b.pixel(119, 119).a, 0);
    EXPECT_EQ(b.pixel(60, 60).a, 255);    // the middle of the face
    EXPECT_NEAR(editor->zaraImgViewArr()[1]->tag(), 500, 1);
}

TEST_F(EditorTest, SnapshotsAreAtMost1024PixelsAndJpegCompressed) {
    struct Case { int w, h; Size out; };
    const Case cases[] = {{3000, 2000, {1024, 683}}, {800, 600, {800, 600}}};
    for (const Case& c : cases) {
        auto editor = openEditor(Image(test::solid(c.w, c.h, {90, 90, 200, 255})),
                                 {face(100, 100, 150), face(500, 100, 150)});
        const Image snapshot = editor->takeSnapShot();
        EXPECT_EQ(snapshot.size(), c.out) << c.w;
        EXPECT_FALSE(editor->takeSnapShotJpeg().empty());
    }
}

TEST_F(EditorTest, RealPhotoEveryFaceFoundAndEveryCopyOnItsFace) {
    auto detector = FaceDetector::shared();
    ASSERT_TRUE(detector.ok()) << detector.error().description;
    const Image photo = readPhotoForEditing(MUGZAP_ASSETS "/sample.jpg").value();
    EditorServices services;
    services.mainQueue = &queue;
    services.animator = &host.animator();
    services.alerts = &host.alerts();
    services.urls = &host.urls();
    services.audio = &host.audio();
    services.defaults = defaults.get();
    services.analytics = &analytics;
    services.window = host.window();
    services.detectFaces = [d = detector.value()](const Image& image) { return d->facesInImage(image); };
    auto editor = ZiraDorevViewController::initWithImage(photo, std::move(services));
    editor->viewDidLoad();
    ASSERT_TRUE(queue.runUntil([&] { return !editor->isLoading(); }, 60));

    ASSERT_EQ(editor->totalNumberOfFaces(), 3);
    for (int bombing = 0; bombing < 3; ++bombing) {
        const auto copies = editor->pastedCopies();
        ASSERT_EQ(copies.size(), 2u);
        for (const auto& copy : copies) {
            const View& target = *editor->zaraViewArr()[static_cast<std::size_t>(copy->tag() - 10001)];
            const Rect face = target.frame();
            EXPECT_GE(copy->center().x, face.minX());
            EXPECT_LE(copy->center().x, face.maxX());
            EXPECT_GE(copy->center().y, face.minY());
            EXPECT_LE(copy->center().y, face.maxY());
        }
        editor->onSwitchBtnTap();
    }
    const Image snapshot = editor->takeSnapShot();
    EXPECT_LE(std::max(snapshot.size().width, snapshot.size().height), 1024);
}

}  // namespace
}  // namespace mugzap
