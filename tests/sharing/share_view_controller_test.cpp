/*
 * Drives the share screen end to end through the fixture: its table of five channel rows, its
 * drawing, its accessibility, and each channel's success and failure paths. Each test presses a
 * row's button, then drives the main queue until the row leaves its busy state or a recorder shows
 * the hand-off. It then checks the row state, the overlay or alert text, the analytics names and
 * the rating prompt's significant-event count. Tests that save pictures remove only the files they
 * added, judged against a snapshot of the folder taken before the screen was made.
 */
#include "tests/sharing/share_fixture.h"

#include "platform/views/gesture_dispatch.h"
#include "platform/views/keyboard_focus.h"
#include "tests/support/focus_table.h"
#include "ui/photo_sharing_store.h"

namespace mugzap {
namespace {

// The pictures saved so far in a library's folder.
std::set<std::filesystem::path> savedPictures(const std::filesystem::path& folder) {
    std::set<std::filesystem::path> files;
    // The error_code overload ends iteration instead of throwing when the folder does not exist
    // yet, so the snapshot before a first save is an empty set.
    std::error_code missing;
    for (const auto& entry : std::filesystem::directory_iterator(folder, missing)) files.insert(entry.path());
    return files;
}

TEST_F(ShareTest, TheTableHasARowAndAButtonPerChannelAndTheFooterLabel) {
    auto screen = makeScreen();
    const auto& sections = screen->tableView()->sections();
    ASSERT_EQ(sections.size(), 2u);
    // The first section holds the five channel rows. The second section has no cells and exists
    // only to carry the word label as its footer.
    ASSERT_EQ(sections[0].cells.size(), 5u);
    EXPECT_TRUE(sections[1].cells.empty());
    EXPECT_EQ(sections[1].footer, screen->encourageLabel());
    EXPECT_EQ(sections[1].footerHeight, 60);
    const std::vector<std::string> titles = {"Facebook", "Twitter", "Instagram", "Email", "Save to Library"};
    ASSERT_EQ(screen->switchArray().size(), 5u);
    for (int row = 0; row < 5; ++row) {
        EXPECT_EQ(screen->cellForRow(row)->textLabel().text(), titles[static_cast<std::size_t>(row)]);
        const auto& button = screen->switchArray()[static_cast<std::size_t>(row)];
        // For every row, the button's tag, the row index and its position in switchArray agree.
        EXPECT_EQ(button->tag(), row);
        EXPECT_EQ(button->bounds().size, (Size{95, 27}));
        EXPECT_EQ(screen->cellForRow(row)->accessoryView(), button);
        EXPECT_EQ(screen->rowState(row), State::Idle);
    }
    EXPECT_EQ(screen->encourageLabel()->fontName(), "HelveticaNeueLTStd-BdCn");
    EXPECT_EQ(screen->encourageLabel()->numberOfLines(), 0);
    // The word label starts empty, and showCoolLabel is what fills it.
    EXPECT_EQ(screen->encourageLabel()->text(), "");
}

TEST_F(ShareTest, TheScreenDrawsItsButtonsAndTheWord) {
    auto screen = makeScreen();
    const View& view = *screen->view();
    auto draw = [&] {
        // Renders the whole view into a fresh bitmap of the view's own size each time the lambda
        // is called.
        BitmapContext context = BitmapContext::imageContext(view.bounds().size);
        view.renderInContext(context);
        return context.makeImage();
    };
    // White text pixels inside the word's label.
    auto whitePixels = [&](const Image& drawn) {
        const Rect label = screen->encourageLabel()->frame();
        int count = 0;
        for (int y = static_cast<int>(label.minY()); y < static_cast<int>(label.maxY()); ++y)
            for (int x = static_cast<int>(label.minX()); x < static_cast<int>(label.maxX()); ++x) {
                const Rgba p = drawn.bitmap().pixel(x, y);
                // A pixel counts as text only if all three channels exceed 240. The label is empty
                // before showCoolLabel, so the first count is zero.
                count += p.r > 240 && p.g > 240 && p.b > 240;
            }
        return count;
    };
    EXPECT_EQ(whitePixels(draw()), 0);
    screen->showCoolLabel();
    const Image drawn = draw();
    EXPECT_GT(whitePixels(drawn), 200);
    // The Save button shows its blue artwork in its row.
    const Point middle = screen->switchArray()[4]->convertPointToView({47, 16}, &view);
    const Rgba button = drawn.bitmap().pixel(static_cast<int>(middle.x), static_cast<int>(middle.y));
    // Blue must exceed red by more than 60 for the pixel to count as the button's blue artwork.
    EXPECT_GT(button.b, button.r + 60);
}

TEST_F(ShareTest, EveryWordHasItsSoundAndTheDrawnOneIsShownAndPlayed) {
    auto screen = makeScreen();
    // The list holds thirty-six words with repeats: entries 13 and 27 are the same word.
    ASSERT_EQ(screen->wordsOfEncouragement().size(), 36u);
    EXPECT_EQ(screen->wordsOfEncouragement()[13], "Stupendous!");
    EXPECT_EQ(screen->wordsOfEncouragement()[27], "Stupendous!");
    for (const std::string& sound : screen->soundsOfEncouragement())
        EXPECT_FALSE(pathForResource("sounds/" + sound, "mp3").empty()) << sound;
    screen->showCoolLabel();
    // randomIndex is fixed at kFixedWord, so the drawn word is known in advance and exactly one
    // sound starts.
    EXPECT_EQ(screen->encourageLabel()->text(), "Outstanding!");
    EXPECT_EQ(audio.playsStarted(), 1);
    EXPECT_TRUE(screen->audioPlayer());
}

// Each channel is a named group holding its button; the keyboard meets the buttons top to bottom
// and, once a row is done, reads its mark instead of a button.
TEST_F(ShareTest, TheKeyboardMeetsTheChannelsButtonsAndADoneRowsMark) {
    using test::Control;
    // Snapshot of the pictures folder, so that only files this test adds are removed at the end.
    const auto before = savedPictures(photos.folder());
    auto screen = makeScreen();
    const std::vector<Control> buttons = {{AccessibleRole::Button, "Share"},
                                          {AccessibleRole::Button, "Share"},
                                          {AccessibleRole::Button, "Share"},
                                          {AccessibleRole::Button, "Share"},
                                          {AccessibleRole::Button, "Save"}};
    // Only the buttons are focusable, listed in row order: four Share buttons, then Save.
    EXPECT_EQ(test::focusTable(*screen->view()), buttons);
    const auto elements = test::elementTable(*screen->view());
    for (const char* channel : {"Facebook", "Twitter", "Instagram", "Email", "Save to Library"})
        EXPECT_NE(std::find(elements.begin(), elements.end(), Control{AccessibleRole::Group, channel}), elements.end())
            << channel;
    EXPECT_NE(std::find(elements.begin(), elements.end(), Control{AccessibleRole::Heading, "Sharing"}), elements.end());
    EXPECT_EQ(screen->switchArray()[0]->accessibility().description, "Facebook");

    // Shift+Tab from nothing is the last button: Save, pressed with Enter as a tap would.
    GestureDispatcher touches;
    touches.setRoot(screen->view());
    KeyboardFocus keys(touches);
    // Tab with the flag set is the Shift+Tab described above. With nothing focused, it lands on
    // the last button.
    ASSERT_TRUE(keys.handleKey({Key::Tab, true}));
    ASSERT_TRUE(keys.handleKey({Key::Enter}));
    // Saving completes through the queue, so the queue is driven until the row reaches Done.
    ASSERT_TRUE(queue.runUntil([&] { return screen->rowState(4) == State::Done; }, 10));
    // Once done, the Save button leaves the focus order, and an image element named Saved! takes
    // its place.
    EXPECT_EQ(test::focusTable(*screen->view()), std::vector<Control>(buttons.begin(), buttons.end() - 1));
    const auto done = test::elementTable(*screen->view());
    EXPECT_NE(std::find(done.begin(), done.end(), Control{AccessibleRole::Image, "Saved!"}), done.end());
    for (const auto& file : savedPictures(photos.folder()))
        if (!before.contains(file)) std::filesystem::remove(file);
}

TEST_F(ShareTest, SavingWritesANewDecodablePictureEachTimeAndMarksTheRowDone) {
    const auto before = savedPictures(photos.folder());
    for (int save = 1; save <= 2; ++save) {
        auto screen = makeScreen();
        screen->pressedShareButton(ShareViewController::SaveToLibrary);
        // The row turns Busy synchronously on the press, before the save completes on the queue.
        EXPECT_EQ(screen->rowState(ShareViewController::SaveToLibrary), State::Busy);
        ASSERT_TRUE(queue.runUntil([&] { return screen->rowState(4) != State::Busy; }, 10));
        expectDone(*screen, ShareViewController::SaveToLibrary);
        // Done is final: the row has no button to press any more.
        screen->pressedShareButton(ShareViewController::SaveToLibrary);
        // Gives a second press time to start any save it might trigger, so such a save would
        // appear in the file count below.
        queue.runFor(0.05);
        std::vector<std::filesystem::path> added;
        for (const auto& file : savedPictures(photos.folder()))
            if (!before.contains(file)) added.push_back(file);
        // Each round adds one file to the same folder, so after round n exactly n new files exist.
        ASSERT_EQ(added.size(), static_cast<std::size_t>(save));
        for (const auto& file : added) {
            auto picture = readImageFile(file);
            ASSERT_TRUE(picture) << file;
            // The saved file keeps the default picture's 640 × 480 size.
            EXPECT_EQ(picture.value().size(), (Size{640, 480}));
        }
    }
    // Each successful save adds one significant event and one log entry.
    EXPECT_EQ(significantEvents(), 2);
    EXPECT_EQ(loggedNames(), (std::vector<std::string>{"Saved image to library", "Saved image to library"}));
    for (const auto& file : savedPictures(photos.folder()))
        if (!before.contains(file)) std::filesystem::remove(file);
}

TEST_F(ShareTest, AFailedSaveSaysSoAndPutsTheButtonBack) {
    // A library whose folder cannot be made: a file stands where a folder should be.
    std::ofstream(folder.path() / "not-a-folder") << "x";
    FolderPhotoLibrary blocked(
        queue, [](std::function<void()> work) { work(); }, folder.path() / "not-a-folder" / "Mugzap");
    // Must be set before makeScreen, which reads library when it wires the services.
    library = &blocked;
    auto screen = makeScreen();
    screen->pressedShareButton(ShareViewController::SaveToLibrary);
    ASSERT_TRUE(queue.runUntil([&] { return screen->rowState(4) != State::Busy; }, 10));
    // A failed save returns the row to Idle, so the button can be pressed again, and counts no
    // significant event.
    EXPECT_EQ(screen->rowState(ShareViewController::SaveToLibrary), State::Idle);
    EXPECT_EQ(overlay.status(), "Error saving! Try again.");
    EXPECT_EQ(loggedNames(), (std::vector<std::string>{"Error saving image"}));
    EXPECT_EQ(significantEvents(), 0);
}

TEST_F(ShareTest, InstagramGetsTheSizedWatermarkedJpegAndTheCaption) {
    struct Case {
        int width, height;
        Size written;
    };
    // Only the instagram scheme is openable, so the press takes the Instagram path rather than
    // showing the download alert.
    urls = RecordingUrlOpener(std::set<std::string>{"instagram"});
    // Expected sizes: 1000 × 800 is kept as is, and 500 × 400 is scaled by 1.53 to 765 × 612. Both
    // portrait pictures become a 612 square.
    for (const Case& c : {Case{1000, 800, {1000, 800}}, Case{800, 1000, {612, 612}}, Case{500, 400, {765, 612}},
                          Case{500, 700, {612, 612}}}) {
        // Bands: red above row 194, green to row 806, blue below; a cut at y 194 leaves green on top.
        Bitmap bands = test::solid(c.width, c.height, {0, 200, 0, 255});
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < c.width; ++x)
                if (y < 194 || y >= 806) bands.setPixel(x, y, y < 194 ? Rgba{200, 0, 0, 255} : Rgba{0, 0, 200, 255});
        auto screen = makeScreen(Image(std::move(bands)));
        screen->pressedShareButton(ShareViewController::Instagram);
        // The Instagram path finishes during the press, so the file can be read without driving
        // the queue.
        EXPECT_EQ(screen->rowState(ShareViewController::Instagram), State::Idle);  // no busy state
        const auto file = folder.path() / "home" / "Documents" / "Share.ig";
        auto written = readImageFile(file);
        ASSERT_TRUE(written) << c.width << "x" << c.height;
        EXPECT_EQ(written.value().size(), c.written) << c.width << "x" << c.height;
        // Only the 800 × 1000 picture is this tall. Sampling near its top checks where the
        // square's cut began.
        if (c.height == 1000) {
            const Rgba top = written.value().bitmap().pixel(300, 2);
            EXPECT_GT(top.g, 150);
            EXPECT_LT(top.r, 60);
        }
        ASSERT_FALSE(documents.handedOff.empty());
        const DocumentHandOff& handOff = documents.handedOff.back();
        EXPECT_EQ(handOff.file, file);
        EXPECT_EQ(handOff.typeIdentifier, "com.instagram.photo");
        // The hand-off carries the caption under the InstagramCaption annotation key.
        EXPECT_EQ(handOff.annotation.at("InstagramCaption"), "This #mugzap app is absurd! Via @mugzap");
    }
    EXPECT_EQ(loggedNames().front(), "Clicked Instagram button");
}

// A departure that stays: the square of a small portrait picture is cut around the centre of
// the picture as scaled up, not at half its height before scaling (which would cut off-centre).
TEST_F(ShareTest, InstagramSquareOfASmallPortraitIsCutAroundTheCentreOfTheScaledPicture) {
    urls = RecordingUrlOpener(std::set<std::string>{"instagram"});
    // 500 × 700, scaled to 612 × 857: red and blue bands of 120 rows at the top and the bottom
    // become 147 rows, of which 25 lie in a square cut from the middle (rows 122 to 734).
    Bitmap bands = test::solid(500, 700, {0, 200, 0, 255});
    for (int y = 0; y < 700; ++y)
        for (int x = 0; x < 500; ++x)
            if (y < 120 || y >= 580) bands.setPixel(x, y, y < 120 ? Rgba{200, 0, 0, 255} : Rgba{0, 0, 200, 255});
    auto screen = makeScreen(Image(std::move(bands)));
    screen->pressedShareButton(ShareViewController::Instagram);
    auto written = readImageFile(folder.path() / "home" / "Documents" / "Share.ig");
    ASSERT_TRUE(written);
    ASSERT_EQ(written.value().size(), (Size{612, 612}));
    // Row 10 of the square is scaled row 132, inside the 147-row red band. Row 601 is scaled row
    // 723, past row 710 where the blue band begins.
    const Rgba top = written.value().bitmap().pixel(300, 10), bottom = written.value().bitmap().pixel(300, 601);
    EXPECT_GT(top.r, 150);
    EXPECT_LT(top.g, 60);
    // Under the watermark's shade.
    EXPECT_GT(bottom.b, 60);
    EXPECT_LT(bottom.g, 40);
}

// The picture about to leave shows above the rows, beside them on a low window, and follows the window.
TEST_F(ShareTest, ThePictureShowsAboveOrBesideTheRows) {
    auto screen = makeScreen();
    const Screen shown = screen->screen();
    ASSERT_TRUE(shown.didResize);
    // The bitmaps are compared by address, so the thumbnail must show the very bitmap that will be
    // posted.
    EXPECT_EQ(&screen->thumbnail()->image().bitmap(), &screen->imageToPost().bitmap());
    for (const Size size : {Size{360, 593}, Size{640, 313}}) {
        shown.didResize(size);
        EXPECT_EQ(screen->view()->bounds().size, size);
        const Rect picture = screen->thumbnail()->frame(), table = screen->tableView()->frame();
        EXPECT_FALSE(screen->thumbnail()->isHidden());
        // A window wider than it is tall puts the picture beside the table; otherwise the picture
        // sits above it.
        if (size.width > size.height) {
            EXPECT_LE(picture.maxX(), table.minX());
        } else {
            EXPECT_LE(picture.maxY(), table.minY());
        }
        // The rows' buttons follow the table's width, still at the cells' right edge.
        const View& button = *screen->cellForRow(ShareViewController::SaveToLibrary)->accessoryView();
        // The button's centre, in window coordinates, must lie within one point of the table's
        // right edge minus the group inset, the accessory margin and half of the 95-point button
        // width.
        EXPECT_NEAR(button.superview()->convertPointToView(button.center(), nullptr).x,
                    table.maxX() - TableView::kGroupInset - TableViewCell::kAccessoryMargin - 95.0f / 2, 1);
    }
}

// "Download" goes through the store hand-off, as every store visit does.
TEST_F(ShareTest, WithoutInstagramTheAlertOffersTheStorePage) {
    for (bool storeOpens : {true, false}) {
        storePages.clear();
        // With https openable, pressing Download reaches the store hand-off. With no schemes
        // openable, the overlay reports that the store cannot be opened.
        urls = RecordingUrlOpener(storeOpens ? std::set<std::string>{"https"} : std::set<std::string>{});
        auto screen = makeScreen();
        screen->pressedShareButton(ShareViewController::Instagram);
        const Alert alert = onlyAlert();
        EXPECT_EQ(alert.title, "");
        EXPECT_EQ(alert.message, "Please download and install Instagram to upload photos");
        EXPECT_EQ(alert.buttonTitles(), (std::vector<std::string>{"No thanks", "Download"}));
        EXPECT_EQ(alert.tag, 1);
        // Index 1 is Download. In neither case may the press open a URL directly or hand a
        // document off.
        alerts.pressButton(1);
        if (storeOpens) EXPECT_EQ(storePages, (std::vector<std::string>{kPhotoSharingAppItunesId}));
        else EXPECT_EQ(overlay.status(), "Can't open App Store");
        EXPECT_TRUE(urls.openedURLs().empty());
        EXPECT_TRUE(documents.handedOff.empty());
    }
}

TEST_F(ShareTest, WithoutMailTheAlertShowsAndTheRowNeverGetsBusy) {
    struct Case {
        bool mailClient, mailtoHandler;
    };
    for (const Case& c : {Case{false, true}, Case{true, false}}) {
        ::setenv("PATH", (folder.path() / "empty").c_str(), 1);
        // Each case lacks one of the two: either a mailto handler without the client, or the
        // client without a handler. Either way, the alert appears.
        if (c.mailClient) installMailClient(0);
        urls = RecordingUrlOpener(c.mailtoHandler ? std::set<std::string>{"mailto"} : std::set<std::string>{});
        auto screen = makeScreen();
        screen->pressedShareButton(ShareViewController::Email);
        EXPECT_EQ(screen->rowState(ShareViewController::Email), State::Idle);
        const Alert alert = onlyAlert();
        EXPECT_EQ(alert.title, "Error!");
        EXPECT_EQ(alert.message, "Email is not setup on theis device. Setup an account to email Mugzap pics");
        EXPECT_EQ(alert.buttonTitles(), (std::vector<std::string>{"OK"}));
        alerts.pressButton(0);
        EXPECT_FALSE(std::filesystem::exists(mailArguments()));
    }
}

TEST_F(ShareTest, MailGoesToXdgEmailWithTheWatermarkedPngAttached) {
    installMailClient(0);
    auto screen = makeScreen();
    screen->pressedShareButton(ShareViewController::Email);
    // Mail turns Busy on the press and finishes once the script exits, so the queue is driven
    // until the row leaves Busy.
    EXPECT_EQ(screen->rowState(ShareViewController::Email), State::Busy);
    ASSERT_TRUE(queue.runUntil([&] { return screen->rowState(3) != State::Busy; }, 10));
    expectDone(*screen, ShareViewController::Email);
    std::vector<std::string> args;
    std::ifstream in(mailArguments());
    for (std::string line; std::getline(in, line);) args.push_back(line);
    // Seven lines: six fixed options and their values, followed by the attachment's path.
    ASSERT_EQ(args.size(), 7u);
    EXPECT_EQ(std::vector<std::string>(args.begin(), args.begin() + 6),
              (std::vector<std::string>{"--utf8", "--subject", "This app is hilarious!", "--body", emailBody(),
                                        "--attach"}));
    const std::filesystem::path attachment = args[6];
    EXPECT_EQ(attachment.filename(), "Mugzapped.png");
    // The attachment sits one folder below the composer's attachments folder.
    EXPECT_EQ(attachment.parent_path().parent_path(), XdgEmailComposer::attachmentsFolder());
    auto picture = readImageFile(attachment);
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture.value().size(), (Size{640, 480}));
    EXPECT_EQ(loggedNames(), (std::vector<std::string>{"Sent email"}));
    // Exit code 0 counts as a sent mail, giving one log entry and one significant event.
    EXPECT_EQ(significantEvents(), 1);
}

TEST_F(ShareTest, RecipientsThatCarryMoreThanAnAddressAreRefused) {
    installMailClient(0);
    // Refused inputs: a mailto link, a query part, an ampersand parameter, a leading dash, a line
    // break followed by an extra header, and an empty string.
    for (const char* recipient : {"mailto:x@y?attach=/etc/passwd", "x@y?attach=/etc/passwd", "x@y&attach=/etc/passwd",
                                  "-x@y", "x@y\nBcc: z@w", ""}) {
        std::optional<MailComposeResult> result;
        std::optional<Error> error;
        MailMessage message;
        message.toRecipients = {recipient};
        // compose is called directly here, not through the screen, and its result arrives on the
        // queue.
        mail.compose(message, [&](MailComposeResult r, std::optional<Error> e) {
            result = r;
            error = e;
        });
        ASSERT_TRUE(queue.runUntil([&] { return result.has_value(); }, 10));
        EXPECT_EQ(*result, MailComposeResult::Failed) << recipient;
        ASSERT_TRUE(error) << recipient;
        EXPECT_EQ(error->code, EINVAL) << recipient;
        EXPECT_FALSE(std::filesystem::exists(mailArguments())) << recipient;
    }
    std::optional<MailComposeResult> result;
    MailMessage message;
    message.toRecipients = {"friend@example.com"};
    mail.compose(message, [&](MailComposeResult r, auto) { result = r; });
    ASSERT_TRUE(queue.runUntil([&] { return result.has_value(); }, 10));
    // A plain address passes the same check, and the script's exit code 0 gives Sent.
    EXPECT_EQ(*result, MailComposeResult::Sent);
}

TEST_F(ShareTest, AFailedMailPutsTheButtonBackAndSaysSo) {
    installMailClient(3);
    auto screen = makeScreen();
    screen->pressedShareButton(ShareViewController::Email);
    ASSERT_TRUE(queue.runUntil([&] { return screen->rowState(3) != State::Busy; }, 10));
    EXPECT_EQ(screen->rowState(ShareViewController::Email), State::Idle);
    EXPECT_EQ(overlay.status(), "Error sending email. Please try again.");
    EXPECT_EQ(loggedNames(), (std::vector<std::string>{"Error sending email"}));
    // A failed send counts no significant event.
    EXPECT_EQ(significantEvents(), 0);
}

TEST_F(ShareTest, FacebookAsksForACaptionAndPostsTheWatermarkedPicture) {
    std::vector<std::pair<std::string, Size>> posted;
    login = [](const std::vector<std::string>& perms, std::function<void()> onSuccess, auto) {
        // The application's one list, the same the home screen asks for.
        EXPECT_EQ(perms, facebookPermissions());
        onSuccess();
    };
    post = [&](const std::string& message, const Image& picture, std::function<void()> onSuccess, auto) {
        posted.emplace_back(message, picture.size());
        onSuccess();
    };
    auto screen = makeScreen();
    screen->pressedShareButton(ShareViewController::Facebook);
    // Busy starts with the press and lasts while the caption alert is open.
    EXPECT_EQ(screen->rowState(ShareViewController::Facebook), State::Busy);
    const Alert caption = onlyAlert();
    EXPECT_EQ(caption.title, "Enter Facebook Caption");
    EXPECT_EQ(caption.buttonTitles(), (std::vector<std::string>{"Cancel", "Post"}));
    EXPECT_EQ(caption.tag, 2);
    // The alert's text field is prefilled with facebookText(). The test replaces that text before
    // pressing Post.
    EXPECT_EQ(caption.textFieldText, facebookText());
    alerts.setTextFieldText("Look at us");
    alerts.pressButton(1);
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].first, "Look at us");
    // The posted picture keeps the 640 × 480 size of the default picture.
    EXPECT_EQ(posted[0].second, (Size{640, 480}));
    expectDone(*screen, ShareViewController::Facebook);
    EXPECT_EQ(loggedNames(), (std::vector<std::string>{"Posted Image to Facebook"}));
    EXPECT_EQ(significantEvents(), 1);
}

// Every way a channel can end without success puts its row's button back, with the channel's own message.
TEST_F(ShareTest, CancelsAndFailuresReturnTheRowToItsButton) {
    struct Case {
        const char* name;
        int row;
        bool loginWorks;
        int captionButton;  // -1: no caption alert
        const char* title;
        const char* message;
        const char* button;
    };
    const Case cases[] = {
        {"no login", 0, false, -1, "Error!", "Could not sign in with Facebook. Please try again.", "OK"},
        {"caption cancelled", 0, true, 0, nullptr, nullptr, nullptr},
        {"post failed", 0, true, 1, "Error!", "Could not post to Facebook. Please try again.", "OK"},
        {"no twitter", 1, true, -1, "Error", "Twitter is not accessible or the user has not setup an account", "Ok"},
    };
    for (const Case& c : cases) {
        // An empty login function is the no-login case. A working login calls its success callback
        // at once.
        login = c.loginWorks ? decltype(login)([](const auto&, std::function<void()> ok, auto) { ok(); })
                             : decltype(login)();
        // post is always empty in this test, so pressing Post in the post-failed case fails.
        post = {};
        const int before = logouts;
        auto screen = makeScreen();
        screen->pressedShareButton(c.row);
        // On the caption alert, index 0 is Cancel and index 1 is Post.
        if (c.captionButton >= 0) alerts.pressButton(c.captionButton);
        // Lets any queued completion settle before the row is checked.
        queue.runFor(0.02);
        EXPECT_EQ(screen->rowState(c.row), State::Idle) << c.name;
        EXPECT_EQ(screen->cellForRow(c.row)->accessoryView(), screen->switchArray()[static_cast<std::size_t>(c.row)]);
        if (c.title) {
            const Alert alert = onlyAlert();
            EXPECT_EQ(alert.title, c.title) << c.name;
            EXPECT_EQ(alert.message, c.message) << c.name;
            EXPECT_EQ(alert.buttonTitles(), (std::vector<std::string>{c.button})) << c.name;
            alerts.pressButton(0);
        }
        EXPECT_TRUE(alerts.visibleAlerts().empty()) << c.name;
        // Only a failed post is followed by a logout. A sign-in failure, a cancelled caption and
        // the Twitter case do not log out.
        EXPECT_EQ(logouts - before, c.captionButton == 1 ? 1 : 0) << c.name;
    }
    // Of the four cases, only the failed post logs an event.
    EXPECT_EQ(loggedNames(), (std::vector<std::string>{"Facebook posting error"}));
    EXPECT_EQ(significantEvents(), 0);
}

TEST_F(ShareTest, TwitterTweetsTheWatermarkedPictureThroughTheSheetAndFollowsTheProduct) {
    test::TwitterStandIn server;
    TwitterAccountStore accounts(*defaults, alerts);
    twitter = test::standInTwitter(server, *defaults, alerts, overlay, accounts);
    const auto [key, secret] = server.issueAccessToken();
    accounts.saveAccount({"tester", "1", key, secret});
    // A saved account holding a server-issued token, plus the consent flag, are in place before
    // any screen presses Twitter.
    defaults->setBool(TwitterAccountStore::kConsentKey, true);
    const Image picture(test::solid(640, 480, {200, 40, 40, 255}));

    auto cancelled = makeScreen(picture);
    cancelled->pressedShareButton(ShareViewController::Twitter);
    ASSERT_TRUE(queue.runUntil([&] { return sheets.size() == 1; }, 20));
    // Cancelling the first sheet returns that row to Idle and logs Cancelled Tweet.
    sheets.back()->cancel();
    EXPECT_EQ(cancelled->rowState(ShareViewController::Twitter), State::Idle);

    auto screen = makeScreen(picture);
    screen->pressedShareButton(ShareViewController::Twitter);
    EXPECT_EQ(screen->rowState(ShareViewController::Twitter), State::Busy);
    // sheets counts every sheet presented so far, so the second screen's sheet is the second
    // entry.
    ASSERT_TRUE(queue.runUntil([&] { return sheets.size() == 2; }, 20));
    const auto sheet = sheets.back();
    EXPECT_EQ(sheet->text(), tweetText());
    sheet->send();
    ASSERT_TRUE(queue.runUntil([&] { return screen->rowState(ShareViewController::Twitter) == State::Done; }, 20));
    expectDone(*screen, ShareViewController::Twitter);
    ASSERT_TRUE(queue.runUntil([&] { return server.follows().size() == 1; }, 20));
    // After a sent tweet, the screen follows the product's account on the server.
    EXPECT_EQ(server.follows(), std::vector<std::string>{"mugzapapp"});

    const auto uploads = server.uploads();
    ASSERT_EQ(uploads.size(), 1u);
    EXPECT_EQ(uploads[0].status, tweetText());
    const auto posted = decodeImage(std::vector<std::uint8_t>(uploads[0].media.begin(), uploads[0].media.end()));
    ASSERT_TRUE(posted.ok());
    // The uploaded media decodes to exactly the sheet's picture yet differs from the original,
    // which shows the watermark was applied before sending.
    EXPECT_EQ(test::maxDifference(posted.value().bitmap(), sheet->picture().bitmap()), 0);
    EXPECT_GT(test::maxDifference(posted.value().bitmap(), picture.bitmap()), 0);  // the watermark is on it
    EXPECT_EQ(significantEvents(), 1);
    EXPECT_EQ(loggedNames(), (std::vector<std::string>{"Cancelled Tweet", "Tweeted Image"}));
    queue.runFor(0.3);  // the silent follow's answer, which shows nothing
    EXPECT_TRUE(alerts.visibleAlerts().empty());
}

}  // namespace
}  // namespace mugzap
