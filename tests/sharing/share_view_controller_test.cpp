#include "sharing/share_view_controller.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <fstream>

#include "analytics/usage_analytics.h"
#include "app/rating_prompt.h"
#include "platform/audio.h"
#include "platform/graphics/image_codec.h"
#include "platform/main_queue.h"
#include "platform/photo_library.h"
#include "platform/resources.h"
#include "platform/timers.h"
#include "platform/url_opening.h"
#include "platform/user_defaults.h"
#include "platform/views/animator.h"
#include "platform/views/image_view.h"
#include "platform/views/label.h"
#include "platform/views/table_view.h"
#include "platform/xdg_dirs.h"
#include "sharing/desktop_sharing.h"
#include "sharing/share_texts.h"
#include "tests/support/temporary_directory.h"
#include "tests/support/test_images.h"
#include "ui/progress_overlay.h"

namespace mugzap {
namespace {

using State = ShareViewController::RowState;
constexpr std::size_t kFixedWord = 15;  // "Outstanding!", whose sound keeps its "!"

class ShareTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::remove_all(FolderPhotoLibrary::defaultFolder());
        defaults = std::move(UserDefaults::open(folder.path() / "prefs.sqlite")).value();
        RatingPromptConfiguration rating;
        rating.bundleVersion = "1.0";
        rating.reachability = [] { return std::optional<ReachabilityFlags>(); };  // offline: counts, never asks
        RatingPrompt::setSharedInstance(RatingPrompt::make(*defaults, alerts, urls, rating));
        savedPath = std::getenv("PATH") ? std::getenv("PATH") : "";
    }
    void TearDown() override {
        ::setenv("PATH", savedPath.c_str(), 1);
        RatingPrompt::setSharedInstance(nullptr);
    }

    std::shared_ptr<ShareViewController> makeScreen(Image picture = Image(test::solid(640, 480, {200, 40, 40, 255}))) {
        ShareServices s;
        s.mainQueue = &queue;
        s.animator = &animator;
        s.alerts = &alerts;
        s.urls = &urls;
        s.audio = &audio;
        s.analytics = &analytics;
        s.overlay = &overlay;
        s.navigator = &navigator;
        s.photoLibrary = library;
        s.mail = &mail;
        s.documents = &documents;
        s.background = [](std::function<void()> work) { work(); };
        s.randomIndex = [](std::size_t) { return kFixedWord; };
        s.applicationHome = folder.path() / "home";
        s.loginToFacebook = login;
        s.postPhotoToFacebook = post;
        s.logoutOfFacebook = [this] { ++logouts; };
        return makeShareScreen(s, std::move(picture));
    }

    // A stand-in for the desktop's xdg-email, first on the PATH, that records its arguments.
    void installMailClient(int exitCode) {
        const auto bin = folder.path() / "bin";
        std::filesystem::create_directories(bin);
        const auto script = bin / "xdg-email";
        std::ofstream(script) << "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" << mailArguments().string() << "'\nexit "
                              << exitCode << "\n";
        ::chmod(script.c_str(), 0755);
        ::setenv("PATH", (bin.string() + ":" + savedPath).c_str(), 1);
    }
    std::filesystem::path mailArguments() const { return folder.path() / "xdg-email-arguments"; }

    long significantEvents() {
        RatingPrompt::sharedInstance()->waitUntilIdle();
        return defaults->integerForKey("kRatingPromptSignificantEventCount");
    }
    std::vector<std::string> loggedNames() const {
        std::vector<std::string> names;
        std::ifstream in(analytics.logFile());
        for (std::string line; std::getline(in, line);) {
            const auto at = line.find("\"name\":\"");
            if (at != std::string::npos) names.push_back(line.substr(at + 8, line.find('"', at + 8) - at - 8));
        }
        return names;
    }
    Alert onlyAlert() {
        EXPECT_EQ(alerts.visibleAlerts().size(), 1u);
        return alerts.visibleAlerts().empty() ? Alert{} : alerts.visibleAlerts().front();
    }
    void expectDone(ShareViewController& screen, int row) {
        EXPECT_EQ(screen.rowState(row), State::Done);
        const auto& accessory = screen.cellForRow(row)->accessoryView();
        EXPECT_NE(accessory, screen.switchArray()[static_cast<std::size_t>(row)]);
        EXPECT_EQ(screen.encourageLabel()->text(), "Outstanding!");
    }

    test::TemporaryDirectory folder;
    MainQueue& queue = MainQueue::shared();
    Animator animator{queue};
    HeadlessAlertPresenter alerts;
    RecordingUrlOpener urls{{"http", "https", "mailto"}};
    SilentAudioServices audio;
    UsageAnalytics analytics{folder.path() / "analytics.log"};
    ManualTimerSource timers;
    ProgressOverlay overlay{[](std::function<void()> work) { work(); }, timers};
    RecordingNavigator navigator;
    FolderPhotoLibrary photos{queue, [](std::function<void()> work) { work(); }};
    PhotoLibrary* library = &photos;
    XdgEmailComposer mail{urls};
    RecordingDocumentInteraction documents;
    std::unique_ptr<UserDefaults> defaults;
    std::string savedPath;
    decltype(ShareServices::loginToFacebook) login;
    decltype(ShareServices::postPhotoToFacebook) post;
    int logouts = 0;
};

TEST_F(ShareTest, TheTableHasARowAndAButtonPerChannelAndTheFooterLabel) {
    auto screen = makeScreen();
    const auto& sections = screen->tableView()->sections();
    ASSERT_EQ(sections.size(), 2u);
    ASSERT_EQ(sections[0].cells.size(), 5u);
    EXPECT_TRUE(sections[1].cells.empty());
    EXPECT_EQ(sections[1].footer, screen->encourageLabel());
    EXPECT_EQ(sections[1].footerHeight, 60);
    const std::vector<std::string> titles = {"Facebook", "Twitter", "Instagram", "Email", "Save to Library"};
    ASSERT_EQ(screen->switchArray().size(), 5u);
    for (int row = 0; row < 5; ++row) {
        EXPECT_EQ(screen->cellForRow(row)->textLabel().text(), titles[static_cast<std::size_t>(row)]);
        const auto& button = screen->switchArray()[static_cast<std::size_t>(row)];
        EXPECT_EQ(button->tag(), row);
        EXPECT_EQ(button->bounds().size, (Size{95, 27}));
        EXPECT_EQ(screen->cellForRow(row)->accessoryView(), button);
        EXPECT_EQ(screen->rowState(row), State::Idle);
    }
    EXPECT_EQ(screen->encourageLabel()->fontName(), "HelveticaNeueLTStd-BdCn");
    EXPECT_EQ(screen->encourageLabel()->numberOfLines(), 0);
    EXPECT_EQ(screen->encourageLabel()->text(), "");
}

TEST_F(ShareTest, EveryWordHasItsSoundAndTheDrawnOneIsShownAndPlayed) {
    auto screen = makeScreen();
    ASSERT_EQ(screen->wordsOfEncouragement().size(), 36u);
    EXPECT_EQ(screen->wordsOfEncouragement()[13], "Stupendous!");
    EXPECT_EQ(screen->wordsOfEncouragement()[27], "Stupendous!");
    for (const std::string& sound : screen->soundsOfEncouragement())
        EXPECT_FALSE(pathForResource("sounds/" + sound, "mp3").empty()) << sound;
    screen->showCoolLabel();
    EXPECT_EQ(screen->encourageLabel()->text(), "Outstanding!");
    EXPECT_EQ(audio.playsStarted(), 1);
    EXPECT_TRUE(screen->audioPlayer());
}

TEST_F(ShareTest, SavingWritesANewDecodablePictureEachTimeAndMarksTheRowDone) {
    for (int save = 1; save <= 2; ++save) {
        auto screen = makeScreen();
        screen->pressedShareButton(ShareViewController::SaveToLibrary);
        EXPECT_EQ(screen->rowState(ShareViewController::SaveToLibrary), State::Busy);
        ASSERT_TRUE(queue.runUntil([&] { return screen->rowState(4) != State::Busy; }, 10));
        expectDone(*screen, ShareViewController::SaveToLibrary);
        // Done is final: the row has no button to press any more.
        screen->pressedShareButton(ShareViewController::SaveToLibrary);
        queue.runFor(0.05);
        std::vector<std::filesystem::path> files;
        for (const auto& entry : std::filesystem::directory_iterator(picturesDirectory() / "Mugzap"))
            files.push_back(entry.path());
        ASSERT_EQ(files.size(), static_cast<std::size_t>(save));
        for (const auto& file : files) {
            auto picture = readImageFile(file);
            ASSERT_TRUE(picture) << file;
            EXPECT_EQ(picture.value().size(), (Size{640, 480}));
        }
    }
    EXPECT_EQ(significantEvents(), 2);
    EXPECT_EQ(loggedNames(), (std::vector<std::string>{"Saved image to library", "Saved image to library"}));
}

TEST_F(ShareTest, AFailedSaveSaysSoAndPutsTheButtonBack) {
    // A library whose folder cannot be made: a file stands where a folder should be.
    std::ofstream(folder.path() / "not-a-folder") << "x";
    FolderPhotoLibrary blocked(queue, [](std::function<void()> work) { work(); },
                               folder.path() / "not-a-folder" / "Mugzap");
    library = &blocked;
    auto screen = makeScreen();
    screen->pressedShareButton(ShareViewController::SaveToLibrary);
    ASSERT_TRUE(queue.runUntil([&] { return screen->rowState(4) != State::Busy; }, 10));
    EXPECT_EQ(screen->rowState(ShareViewController::SaveToLibrary), State::Idle);
    EXPECT_EQ(overlay.status(), "Error saving! Try again.");
    EXPECT_EQ(loggedNames(), (std::vector<std::string>{"Error saving image"}));
    EXPECT_EQ(significantEvents(), 0);
}

}  // namespace
}  // namespace mugzap
