/*
 * Checks the face-bombing editor through the EditorTest fixture: each test opens the editor on a
 * photo with a set list of detected faces, lets the queue play out animations, and then reads back
 * views, defaults, alerts, sounds and recorded URLs. A bombing pastes copies of one source face
 * over every other face, and the switch button moves the source on in left-to-right order. The
 * tests rely on shared fixture state (queue, defaults, host, dismissals, storePages, urls,
 * windowOverlay). They call waitForBombingToEnd or run the queue before checking anything the
 * animations settle.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <syslog.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <regex>

#include "app/photo_fit.h"
#include "editor/face_geometry.h"
#include "editor/zira_dorev_view_controller.h"
#include "imaging/rotation_methods.h"
#include "platform/views/gesture_dispatch.h"
#include "tests/editor/editor_fixture.h"
#include "tests/support/captured_console.h"
#include "tests/support/test_images.h"

namespace mugzap {
namespace {

using editor::angleTag;
using editor::zaraAngle;
using test::face;

// Plain one-colour photo for the tests where pixel content does not matter, only the 600 × 400
// size.
const Image kPhoto(test::solid(600, 400, {180, 140, 120, 255}));

TEST_F(EditorTest, BombingsCycleTheSourceAndCoverEveryOtherFace) {
    // Reported out of order; numbered left to right. Face 1 leans by 0.3 rad.
    const DetectedFace leaning = face(200, 120, 100, 0.3f);
    // The faces are passed unsorted: the one at x 20 becomes face 0, the leaning one at 200 face
    // 1, and the one at 400 face 2.
    auto editor = openEditor(kPhoto, {face(400, 100, 80), face(20, 150, 90), leaning});
    ASSERT_EQ(editor->totalNumberOfFaces(), 3);
    EXPECT_EQ(editor->faces()[0].place->frame(), Rect(20, 160, 90, 90));
    EXPECT_EQ(editor->faces()[1].inPlace->tag(),
              angleTag(zaraAngle(leaning.leftEyePosition, leaning.rightEyePosition)));
    // The tag stores the eye-line angle in thousandths of a radian, so a 0.3 rad lean gives about
    // 300; the rotation check further down divides by 1000 again.
    EXPECT_NEAR(editor->faces()[1].inPlace->tag(), 300, 1);

    // The first bombing ran by itself: face 0 over faces 1 and 2.
    EXPECT_EQ(copyTags(*editor), (std::vector<int>{10002, 10003}));
    // After one bombing from face 0 this holds 1, the next source. Four bombings from sources 0,
    // 1, 2, 0 bring it back to 1, so it wraps over the face count.
    EXPECT_EQ(editor->currentZaraIdx(), 1);
    // The count includes the automatic first bombing, not only button presses.
    EXPECT_EQ(editor->numberOfZuriPresses(), 1);
    EXPECT_TRUE(editor->zuriBtn().isUserInteractionEnabled());
    const auto& faces = editor->faces();
    EXPECT_TRUE(faces[0].inPlace->transform().isIdentity());
    // Covered faces shrink to 90% under their copies, while the source face keeps the identity
    // transform.
    EXPECT_EQ(faces[1].inPlace->transform(), AffineTransform::makeScale(0.9f, 0.9f));
    EXPECT_EQ(faces[2].inPlace->transform(), AffineTransform::makeScale(0.9f, 0.9f));

    // Each copy sits on its target, leaning like it (the 0.3 rad source is not level, so copies grow).
    const auto copies = editor->pastedCopies();
    // Copy j covers face j + 1 only because face 0 is the source here. Copy tags are 10001 plus
    // the index of the covered face, as the real-photo test also uses.
    for (std::size_t j = 0; j < copies.size(); ++j) {
        const View& target = *editor->faces()[j + 1].place;
        const int targetTag = faces[j + 1].inPlace->tag();
        // The copy's size comes from the source's angle tag together with the target's frame and
        // centre, not from the source's own size.
        EXPECT_EQ(copies[j]->bounds().size, editor::copyFrame(faces[0].angleTag, target.frame(), target.center()).size);
        EXPECT_NEAR(copies[j]->center().x, target.center().x, 1);
        EXPECT_NEAR(copies[j]->center().y, target.center().y, 1);
        // The copy is turned by the negated target tag over 1000, so it leans the same way as the
        // face it covers.
        EXPECT_EQ(copies[j]->transform(), AffineTransform::makeRotation(static_cast<float>(-targetTag / 1000.0)));
    }

    // Face 1 becomes the source, so the copies land on faces 0 and 2 (tags 10001 and 10003). Face
    // 1 returns to full size and face 0 shrinks.
    editor->onSwitchBtnTap();
    EXPECT_EQ(copyTags(*editor), (std::vector<int>{10001, 10003}));
    EXPECT_TRUE(faces[1].inPlace->transform().isIdentity());
    EXPECT_EQ(faces[0].inPlace->transform(), AffineTransform::makeScale(0.9f, 0.9f));
    // The leaning source now enlarges its copies by 10%: 90 becomes 99, rounded out to 100 over half points.
    EXPECT_EQ(editor->pastedCopies()[0]->bounds().size, (Size{100, 100}));
    editor->onSwitchBtnTap();
    EXPECT_EQ(copyTags(*editor), (std::vector<int>{10001, 10002}));
    // The third tap makes face 0 the source again, which is the fourth bombing overall.
    editor->onSwitchBtnTap();
    EXPECT_EQ(editor->currentZaraIdx(), 1);
    EXPECT_EQ(editor->numberOfZuriPresses(), 4);
    // Each bombing plays one system sound and starts one audio playback.
    EXPECT_EQ(host.audio().systemSoundsPlayed(), 4);  // a vibration each time
    EXPECT_EQ(host.audio().playsStarted(), 4);
    // Reloading the defaults shows the press count was written to storage and not only kept in
    // memory.
    reopenDefaults();
    EXPECT_EQ(defaults->integerForKey("numberOfZuriPresses"), 4);
}

// Blending is an option: a copy of a pale face over a dark one stays pale by
// default and takes on the dark face's colour when blended, keeping its oval.
TEST_F(EditorTest, BlendedCopiesTakeOnTheColourOfTheFaceTheyCover) {
    // Left half pale, right half dark, so face(60…) is pale and face(400…) dark, with red channels
    // of 230 and 110.
    Bitmap halves(600, 400);
    for (int y = 0; y < 400; ++y)
        for (int x = 0; x < 600; ++x)
            halves.setPixel(x, y, x < 300 ? Rgba{230, 200, 180, 255} : Rgba{110, 70, 50, 255});
    const Image photo(std::move(halves));
    // The same photo is opened twice, with the blend option off and then on, passed as
    // openEditor's fourth argument.
    for (bool blend : {false, true}) {
        SCOPED_TRACE(blend);
        auto editor = openEditor(photo, {face(60, 100, 120), face(400, 100, 120)}, nullptr, blend);
        ASSERT_EQ(editor->pastedCopies().size(), 1u);
        const auto copy = std::dynamic_pointer_cast<ImageView>(editor->pastedCopies()[0]);
        ASSERT_TRUE(copy);
        const Image& source = editor->faces()[0].upright;
        ASSERT_EQ(copy->image().pixelWidth(), source.pixelWidth());
        const int cx = source.pixelWidth() / 2, cy = source.pixelHeight() / 2;
        const Rgba middle = copy->image().bitmap().pixel(cx, cy);
        // Matching alpha at the centre and at the corner shows blending keeps the source's oval
        // mask.
        EXPECT_EQ(middle.a, source.bitmap().pixel(cx, cy).a);
        EXPECT_EQ(copy->image().bitmap().pixel(0, 0).a, source.bitmap().pixel(0, 0).a);
        if (blend) {
            // Blended, the centre's red lies within 6 of the dark face's 110.
            EXPECT_NEAR(middle.r, 110, 6);
        } else {
            EXPECT_EQ(middle, source.bitmap().pixel(cx, cy));
        }
    }
}

// The blend switched on the open editor pastes the copies again, matched or
// plain, where the user left them and as mirrored as they were.
TEST_F(EditorTest, SwitchingTheBlendRepastesTheCopiesWhereTheyAre) {
    // The pale half's red climbs from 150 at x 0 to 249 at x 299, so a mirrored copy differs pixel
    // by pixel from an unmirrored one.
    Bitmap halves(600, 400);
    for (int y = 0; y < 400; ++y)
        for (int x = 0; x < 600; ++x)
            // A pale face shaded left to right, so that a mirrored copy shows; a dark one to match.
            halves.setPixel(x, y,
                            x < 300 ? Rgba{static_cast<std::uint8_t>(150 + x / 3), 200, 180, 255}
                                    : Rgba{110, 70, 50, 255});
    auto editor = openEditor(Image(std::move(halves)), {face(60, 100, 120), face(400, 100, 120)});
    waitForBombingToEnd();
    EXPECT_FALSE(editor->blendCopies());
    const auto copy = std::dynamic_pointer_cast<ImageView>(editor->pastedCopies().at(0));
    ASSERT_TRUE(copy);
    const Bitmap& source = editor->faces()[0].upright.bitmap();
    // The copy is mirrored and moved before blending is switched, so the repaste has to keep both.
    editor->flipZara(*copy);
    copy->setCenter({300, 250});
    const Rect frame = copy->frame();

    // Turning blending on repaints the copy in place: its frame stays the same and its centre
    // takes the dark face's red.
    editor->setBlendCopies(true);
    const Bitmap blendedMirrored = copy->image().bitmap();
    EXPECT_NEAR(blendedMirrored.pixel(source.width() / 2, source.height() / 2).r, 110, 6);
    EXPECT_EQ(copy->frame(), frame);
    editor->setBlendCopies(false);
    // Switched back off, the copy is exactly the mirrored source with zero difference, so the
    // mirror state survives repasting.
    EXPECT_EQ(test::maxDifference(copy->image().bitmap(), imaging::flipImage(Image(source)).bitmap()), 0);
    editor->setBlendCopies(true);
    // Blending the same copy again gives identical pixels, so the blend result does not drift
    // between repastes.
    EXPECT_EQ(test::maxDifference(copy->image().bitmap(), blendedMirrored), 0);
    editor->flipZara(*copy);
    editor->setBlendCopies(false);
    EXPECT_EQ(test::maxDifference(copy->image().bitmap(), source), 0);
    EXPECT_EQ(copy->frame(), frame);
    // The next bombing keeps the setting.
    editor->setBlendCopies(true);
    // With blending still on, the next bombing makes the dark face 1 the source and pastes it over
    // the pale face. The blended copy must then differ from face 1's upright cutout by more than
    // 20.
    editor->onSwitchBtnTap();
    waitForBombingToEnd();
    const auto next = std::dynamic_pointer_cast<ImageView>(editor->pastedCopies().at(0));
    ASSERT_TRUE(next);
    EXPECT_GT(test::maxDifference(next->image().bitmap(), editor->faces()[1].upright.bitmap()), 20);
}

TEST_F(EditorTest, TheFlashCoversTheWholeWindowWithItsBarUntilTheBombingEnds) {
    auto editor = openEditor(kPhoto, {face(20, 100, 80), face(300, 100, 80)});
    ASSERT_EQ(windowOverlay->subviews().size(), 1u);
    const View& flash = *windowOverlay->subviews().back();
    // The flash overlay spans the whole 320 × 480 window, not just the editor's view.
    EXPECT_EQ(flash.frame(), Rect(0, 0, 320, 480));
    // Alpha already reads the animation's end value of 0 while the overlay is still present.
    EXPECT_EQ(flash.alpha(), 0);  // where the animation ends
    // The editor's view stays topmost among the window's subviews, so the flash lives only in the
    // separate overlay.
    EXPECT_EQ(host.window()->subviews().back(), editor->view());
    waitForBombingToEnd();
    EXPECT_TRUE(windowOverlay->subviews().empty());
}

TEST_F(EditorTest, WhileLoadingTheBarDoesNothingAndAClosedEditorDropsItsLateResult) {
    // FirstTimeUse is YES so that a finished load would show the instructions; the later check
    // that it is still YES shows the closed editor never acted on its result.
    defaults->setString("FirstTimeUse", "YES");
    // Two faces would bomb; one would bring up the "Error!" alert over whatever is shown by then.
    for (const auto& faces : {std::vector<DetectedFace>{face(20, 100, 80), face(300, 100, 80)},
                              std::vector<DetectedFace>{face(20, 100, 80)}}) {
        SCOPED_TRACE(faces.size());
        // The gate holds detection back until it is opened, keeping the editor in its loading
        // state.
        auto gate = std::make_shared<test::DetectionGate>();
        auto editor = openEditor(kPhoto, faces, gate);
        Screen screen = editor->screen();
        ASSERT_TRUE(screen.barInteraction);
        EXPECT_FALSE(screen.barInteraction->isEnabled());
        EXPECT_FALSE(editor->navigationBar().isUserInteractionEnabled());
        EXPECT_FALSE(editor->zuriBtn().isUserInteractionEnabled());
        // Back and Share are inert while the faces are being found.
        screen.close();
        ASSERT_EQ(screen.rightBarItems.size(), 1u);
        // The share item is put in a makeshift bar and dispatcher so that a real tap can be aimed
        // at its centre.
        auto bar = View::make(Rect(0, 0, 320, 44));
        const auto& share = screen.rightBarItems[0];
        share->setBounds(Rect(0, 0, 60, 30));  // whatever size its artwork has
        share->setCenter({160, 22});
        bar->addSubview(share);
        GestureDispatcher touches;
        touches.setRoot(bar);
        // The tap is taken by the dispatcher, yet nothing is shared.
        EXPECT_TRUE(touches.tap({160, 22}, 1));
        touches.flushPendingTap();
        EXPECT_EQ(dismissals, 0);
        EXPECT_TRUE(sharedPictures.empty());

        // Closed some other way, the editor ignores what detection finds after all.
        editor->done();
        EXPECT_TRUE(editor->isClosed());
        gate->open();
        ASSERT_TRUE(queue.runUntil([&] { return !editor->isLoading(); }, 30));
        // Extra time past the bombing duration lets any bombing the late result might start have
        // run.
        queue.runFor(ZiraDorevViewController::kBombingDuration + 0.05);
        EXPECT_EQ(editor->totalNumberOfFaces(), 0);
        EXPECT_TRUE(editor->pastedCopies().empty());
        EXPECT_EQ(editor->numberOfZuriPresses(), 0);
        EXPECT_EQ(defaults->integerForKey("numberOfZuriPresses"), 0);
        EXPECT_EQ(host.audio().systemSoundsPlayed(), 0);
        EXPECT_TRUE(host.alerts().visibleAlerts().empty());
        EXPECT_TRUE(windowOverlay->subviews().empty());
        EXPECT_EQ(defaults->stringForKey("FirstTimeUse"), "YES");
        EXPECT_EQ(dismissals, 1);
        // Reset for the second pass of the loop.
        dismissals = 0;
    }
}

TEST_F(EditorTest, SisterAppPromptAfterTheFifthBombingEver) {
    // Three earlier bombings are stored, so the automatic first bombing here is the fourth and the
    // button press is the fifth.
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
    // Tag 2 marks this as the sister-app alert.
    EXPECT_EQ(alert.tag, 2);

    // Without the sister app installed, "Sure!" leads to its store page.
    host.alerts().pressButton(1);
    EXPECT_EQ(storePages.size(), 1u);

    editor->onSwitchBtnTap();
    waitForBombingToEnd();
    // The prompt is tied to the fifth bombing exactly, so the sixth shows none.
    EXPECT_TRUE(host.alerts().visibleAlerts().empty());  // six is not five
}

TEST_F(EditorTest, UpgradeOpensTheSisterAppWhenInstalledAndItsStorePageOtherwise) {
    auto editor = openEditor(kPhoto, {face(20, 100, 80), face(300, 100, 80)});
    // With the default opener the sister app's scheme is not available, so upgrading records a
    // store page and opens no URL.
    editor->pressedUpgrade();
    EXPECT_EQ(storePages.size(), 1u);
    EXPECT_TRUE(urls.openedURLs().empty());

    // The opener now reports the "mugzaptrade" scheme as installed, so upgrading opens its root
    // URL and adds no store page.
    urls = RecordingUrlOpener({"mugzaptrade"});
    editor->pressedUpgrade();
    EXPECT_EQ(urls.openedURLs(), (std::vector<std::string>{"mugzaptrade://"}));
    EXPECT_EQ(storePages.size(), 1u);
}

TEST_F(EditorTest, FewerThanTwoFacesGiveTheAlertAndNoBombing) {
    // Both no faces and one face take the error path.
    for (const auto& faces : {std::vector<DetectedFace>{}, std::vector<DetectedFace>{face(20, 100, 80)}}) {
        auto editor = openEditor(kPhoto, faces);
        EXPECT_TRUE(editor->pastedCopies().empty());
        EXPECT_EQ(editor->numberOfZuriPresses(), 0);
        EXPECT_FALSE(editor->zuriBtn().isUserInteractionEnabled());
        EXPECT_FALSE(editor->barInteraction()->isEnabled());
        // The loading picture stays up until the editor closes, and with it the screen does not turn.
        EXPECT_FALSE(editor->shouldAutorotate());
        EXPECT_FALSE(editor->shouldAutorotateToInterfaceOrientation(InterfaceOrientation::LandscapeLeft));
        ASSERT_EQ(host.alerts().visibleAlerts().size(), 1u);
        const Alert alert = host.alerts().visibleAlerts()[0];
        EXPECT_EQ(alert.title, "Error!");
        EXPECT_EQ(alert.message, "Two or more faces needed for bombing");
        EXPECT_EQ(alert.buttonTitles(), (std::vector<std::string>{"OK"}));
        // Pressing OK on the error alert dismisses the editor.
        const int before = dismissals;
        host.alerts().pressButton(0);
        EXPECT_EQ(dismissals, before + 1);
    }
}

TEST_F(EditorTest, CutOutsAreOvalsEvenSizedAndUpright) {
    // A face without eyes is cut out upright (tag 0); odd sizes are cropped even.
    DetectedFace odd{Rect(101, 51, 201, 199), std::nullopt, std::nullopt};
    auto editor = openEditor(kPhoto, {odd, face(400, 100, 120, 0.5f)});
    EXPECT_EQ(editor->faces()[0].inPlace->tag(), 0);
    const auto* cutoutView = dynamic_cast<const ImageView*>(editor->faces()[0].inPlace->subviews()[0].get());
    ASSERT_NE(cutoutView, nullptr);
    // Each odd side loses one pixel: 201 × 199 becomes 200 × 198.
    EXPECT_EQ(cutoutView->image().size(), (Size{200, 198}));

    const Image& upright = editor->faces()[1].upright;
    ASSERT_EQ(upright.size(), (Size{120, 120}));
    const Bitmap& b = upright.bitmap();
    // Opposite corners are transparent and the centre opaque, which shows the cutout is an oval
    // mask.
    EXPECT_EQ(b.pixel(0, 0).a, 0);  // outside the oval
    EXPECT_EQ(b.pixel(119, 119).a, 0);
    EXPECT_EQ(b.pixel(60, 60).a, 255);  // the middle of the face
    // Again thousandths of a radian: 0.5 rad gives about 500.
    EXPECT_NEAR(editor->faces()[1].inPlace->tag(), 500, 1);
}

TEST_F(EditorTest, SnapshotsAreAtMost1024PixelsAndJpegCompressed) {
    struct Case {
        int w, h;
        Size out;
    };
    // 3000 × 2000 is scaled by 1024/3000, and 2000 × 0.3413 ≈ 682.7 rounds to 683. 800 × 600
    // already fits and is left unchanged.
    const Case cases[] = {{3000, 2000, {1024, 683}}, {800, 600, {800, 600}}};
    for (const Case& c : cases) {
        auto editor =
            openEditor(Image(test::solid(c.w, c.h, {90, 90, 200, 255})), {face(100, 100, 150), face(500, 100, 150)});
        const Image snapshot = editor->takeSnapShot();
        EXPECT_EQ(snapshot.size(), c.out) << c.w;
        // The JPEG form is only checked to be non-empty.
        EXPECT_FALSE(editor->takeSnapShotJpeg().empty());
    }
}

TEST_F(EditorTest, LogLinesBeginWithTheOperationAndItsLine) {
    // Console output goes to a file in the test folder for the rest of the test.
    test::CapturedConsole console(folder.path() / "console.txt");
    auto editor = openEditor(kPhoto, {face(20, 100, 80), face(300, 100, 80)});
    (void)editor->takeSnapShot();
    const auto lines = console.lines();
    for (const char* message :
         {"num of features: 2", "zaraFeature.bounds: ", "ANGLE: ", "iv.frame: ", "switchFaces: ", "IMGI SIZE: "}) {
        SCOPED_TRACE(message);
        const auto line = std::find_if(lines.begin(), lines.end(),
                                       [&](const std::string& l) { return l.find(message) != std::string::npos; });
        ASSERT_NE(line, lines.end());
        // Each message must follow ": ", an operation name in letters, and " [Line N] ".
        EXPECT_TRUE(std::regex_search(*line, std::regex(std::string(": [A-Za-z]+ \\[Line [0-9]+\\] ") + message)))
            << *line;
    }
}

// Uses the real face detector on a bundled photo instead of set face lists.
TEST_F(EditorTest, RealPhotoEveryFaceFoundAndEveryCopyOnItsFace) {
    auto detector = FaceDetector::shared();
    ASSERT_TRUE(detector.ok()) << detector.error().description;
    const Image photo = readPhotoForEditing(MUGZAP_ASSETS "/sample.jpg").value();
    // The services are built by hand so that detection calls the shared detector rather than the
    // fixture's fixed faces.
    EditorServices services;
    services.context() = host.screenContext(defaults.get(), &analytics);
    services.window = host.window();
    services.detectFaces = [d = detector.value()](const Image& image) { return d->facesInImage(image); };
    auto editor = ZiraDorevViewController::initWithImage(photo, std::move(services));
    // viewDidLoad starts detection. The wait allows up to 60, twice the set-face tests' 30.
    editor->viewDidLoad();
    ASSERT_TRUE(queue.runUntil([&] { return !editor->isLoading(); }, 60));

    ASSERT_EQ(editor->totalNumberOfFaces(), 3);
    for (int bombing = 0; bombing < 3; ++bombing) {
        const auto copies = editor->pastedCopies();
        ASSERT_EQ(copies.size(), 2u);
        for (const auto& copy : copies) {
            // Tag minus 10001 is the index of the face this copy covers.
            const View& target = *editor->faces()[static_cast<std::size_t>(copy->tag() - 10001)].place;
            const Rect face = target.frame();
            EXPECT_GE(copy->center().x, face.minX());
            EXPECT_LE(copy->center().x, face.maxX());
            EXPECT_GE(copy->center().y, face.minY());
            EXPECT_LE(copy->center().y, face.maxY());
        }
        // Three switches make each of the three faces the source once, and every copy's centre
        // must fall inside its target's frame.
        editor->onSwitchBtnTap();
    }
    const Image snapshot = editor->takeSnapShot();
    // The 1024-pixel cap also holds for the real photo.
    EXPECT_LE(std::max(snapshot.size().width, snapshot.size().height), 1024);
}

}  // namespace
}  // namespace mugzap
