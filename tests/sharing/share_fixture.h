/*
 * Builds the share screen for tests with services that run headless. Background work runs inline,
 * the random word is fixed, the photo library writes inside the test's temporary directory, and
 * Facebook, Twitter, mail and store hand-offs are replaced by recorders or by functions the test
 * assigns. SetUp opens preferences in the temporary folder and installs a shared rating prompt
 * over them. TearDown restores PATH and drains that prompt before removing it. Tests set fields
 * such as login, post, library or urls before calling makeScreen, which reads them when it wires
 * the services. Helpers read back the rating prompt's significant-event count, the logged
 * analytics names, the single visible alert and a row's finished state.
 */
#pragma once
// The share screen's test fixture: the screen with headless services, a
// rating prompt that counts without asking, and scripted Facebook services.
#include <gtest/gtest.h>

#include "sharing/share_view_controller.h"
#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <set>

#include "analytics/usage_analytics.h"
#include "app/rating_prompt.h"
#include "platform/host/audio.h"
#include "platform/graphics/image_codec.h"
#include "platform/runtime/main_queue.h"
#include "platform/host/photo_library.h"
#include "platform/resources/resources.h"
#include "platform/runtime/timers.h"
#include "platform/host/url_opening.h"
#include "platform/storage/user_defaults.h"
#include "platform/views/animator.h"
#include "platform/views/image_view.h"
#include "platform/views/label.h"
#include "platform/views/table_view.h"
#include "platform/storage/xdg_dirs.h"
#include "sharing/desktop_sharing.h"
#include "sharing/share_texts.h"
#include "sharing/tweet_sheet.h"
#include "social/graph/facebook_permissions.h"
#include "tests/support/logged_events.h"
#include "tests/support/temporary_directory.h"
#include "tests/support/test_images.h"
#include "tests/support/twitter_util_setup.h"
#include "ui/progress_overlay.h"

namespace mugzap {

using State = ShareViewController::RowState;

// randomIndex always returns this value, so every showCoolLabel picks the same entry of the word
// list.
constexpr std::size_t kFixedWord = 15;  // "Outstanding!", whose sound keeps its "!"

class ShareTest : public ::testing::Test {
protected:
    void SetUp() override {
        // value() assumes opening succeeds. The rating prompt created below keeps using these
        // defaults until TearDown waits for it.
        defaults = std::move(UserDefaults::open(folder.path() / "prefs.sqlite")).value();
        RatingPromptConfiguration rating;
        rating.bundleVersion = "1.0";
        // An empty optional stands for no reachability, so the prompt only counts significant
        // events and never shows its request.
        rating.reachability = [] { return std::optional<ReachabilityFlags>(); };  // offline: counts, never asks
        RatingPrompt::setSharedInstance(RatingPrompt::make(*defaults, alerts, urls, rating));
        // Saved so that TearDown can undo installMailClient and the tests that point PATH
        // elsewhere. An unset PATH is saved as an empty string.
        savedPath = std::getenv("PATH") ? std::getenv("PATH") : "";
    }
    void TearDown() override {
        ::setenv("PATH", savedPath.c_str(), 1);
        // The counting still queued uses this fixture's defaults.
        RatingPrompt::sharedInstance()->waitUntilIdle();
        // Cleared last, so a later test never reaches a prompt that still holds this fixture's
        // defaults after the fixture is gone.
        RatingPrompt::setSharedInstance(nullptr);
    }

    // The default picture is a solid 640 × 480 fill. That is the size later tests expect for
    // saved, mailed and posted pictures.
    std::shared_ptr<ShareViewController> makeScreen(Image picture = Image(test::solid(640, 480, {200, 40, 40, 255}))) {
        ShareServices s;
        s.context() = ScreenContext::of(queue, animator, alerts, urls, &audio, nullptr, &analytics);
        s.switchToAppStoreWithItunesID = [this](const std::string& id) { storePages.push_back(id); };
        s.overlay = &overlay;
        s.navigator = &navigator;
        s.photoLibrary = library;
        s.mail = &mail;
        s.documents = &documents;
        // Runs work inline, so saving and rendering happen on the calling thread rather than on a
        // worker.
        s.background = [](std::function<void()> work) { work(); };
        s.randomIndex = [](std::size_t) { return kFixedWord; };
        s.applicationHome = folder.path() / "home";
        s.loginToFacebook = login;
        s.postPhotoToFacebook = post;
        // Counts every logout, including when no logout function is set, so tests can compare the
        // count before and after each case.
        s.logoutOfFacebook = [this] {
            ++logouts;
            if (logout) logout();
        };
        // Routes the screen's significant event to the shared prompt. significantEvents reads back
        // the count the prompt stores.
        s.userDidSignificantEvent = [] { RatingPrompt::userDidSignificantEvent(true); };
        s.twitter = twitter;
        s.presentTweetSheet = [this](std::shared_ptr<TweetSheet> sheet) { sheets.push_back(std::move(sheet)); };
        return makeShareScreen(s, std::move(picture));
    }

    // A stand-in for the desktop's xdg-email, first on the PATH, that records its arguments.
    void installMailClient(int exitCode) {
        const auto bin = folder.path() / "bin";
        std::filesystem::create_directories(bin);
        const auto script = bin / "xdg-email";
        // The script prints each argument on its own line into mailArguments, so that file exists
        // only once the script has run. It then exits with exitCode, which lets a non-zero value
        // simulate a failed send.
        std::ofstream(script) << "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" << mailArguments().string() << "'\nexit "
                              << exitCode << "\n";
        ::chmod(script.c_str(), 0755);
        ::setenv("PATH", (bin.string() + ":" + savedPath).c_str(), 1);
    }
    std::filesystem::path mailArguments() const { return folder.path() / "xdg-email-arguments"; }

    // Waits for queued counting first, because the prompt may update the stored count after the
    // event is reported.
    long significantEvents() {
        RatingPrompt::sharedInstance()->waitUntilIdle();
        return defaults->integerForKey("kRatingPromptSignificantEventCount");
    }
    std::vector<std::string> loggedNames() const { return test::loggedEventNames(analytics); }
    Alert onlyAlert() {
        EXPECT_EQ(alerts.visibleAlerts().size(), 1u);
        // Returns an empty Alert when none is showing. The caller's later checks then fail instead
        // of reading from an empty list.
        return alerts.visibleAlerts().empty() ? Alert{} : alerts.visibleAlerts().front();
    }
    void expectDone(ShareViewController& screen, int row) {
        EXPECT_EQ(screen.rowState(row), State::Done);
        const auto& accessory = screen.cellForRow(row)->accessoryView();
        // A done row swaps its button for another accessory, so the accessory must no longer be
        // that row's button.
        EXPECT_NE(accessory, screen.switchArray()[static_cast<std::size_t>(row)]);
        EXPECT_EQ(screen.encourageLabel()->text(), "Outstanding!");
    }

    test::TemporaryDirectory folder;
    MainQueue& queue = MainQueue::shared();
    Animator animator{queue};
    HeadlessAlertPresenter alerts;
    RecordingUrlOpener urls{{"http", "https", "mailto"}};
    std::vector<std::string> storePages;  // the store hand-offs asked for
    SilentAudioServices audio;
    UsageAnalytics analytics{folder.path() / "analytics.log"};
    ManualTimerSource timers;
    ProgressOverlay overlay{[](std::function<void()> work) { work(); }, timers};
    RecordingNavigator navigator;
    // A pictures folder of the test's own: tests running side by side save within the same second.
    FolderPhotoLibrary photos{queue, [](std::function<void()> work) { work(); }, folder.path() / "Pictures" / "Mugzap"};
    // Points at photos unless a test redirects it before makeScreen, as the failed-save test does.
    PhotoLibrary* library = &photos;
    XdgEmailComposer mail{urls};
    RecordingDocumentInteraction documents;
    std::unique_ptr<UserDefaults> defaults;
    std::string savedPath;
    // Both stay empty unless a test assigns them before makeScreen. The cancel-and-failure test
    // uses an empty login as a sign-in that does not succeed.
    decltype(ShareServices::loginToFacebook) login;
    decltype(ShareServices::postPhotoToFacebook) post;
    std::function<void()> logout;
    int logouts = 0;
    TwitterUtilServices twitter;
    std::vector<std::shared_ptr<TweetSheet>> sheets;
};

}  // namespace mugzap
