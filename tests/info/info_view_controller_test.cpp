// The info screen on headless services: its table and rows, and the
// recommendation by Facebook (the real Graph client against its stand-in),
// Twitter (the tweet sheet against the stand-in Twitter), text message and mail.
#include "info/info_view_controller.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <set>

#include "platform/host/url_opening.h"
#include "platform/runtime/main_queue.h"
#include "platform/views/animator.h"
#include "platform/views/gesture_dispatch.h"
#include "platform/views/keyboard_focus.h"
#include "platform/views/label.h"
#include "platform/views/table_view.h"
#include "sharing/share_texts.h"
#include "sharing/tweet_sheet.h"
#include "social/graph/kt_facebook.h"
#include "tests/app/shell_fixture.h"
#include "tests/support/focus_table.h"
#include "tests/support/graph_stand_in.h"
#include "tests/support/twitter_util_setup.h"
#include "ui/photo_sharing_store.h"
#include "ui/progress_overlay.h"

namespace mugzap {
namespace {

using Picture = ProgressOverlay::Picture;

// A mail client that keeps each message and answers as told.
class FakeMail : public MailComposer {
public:
    // canSendMail's answer. False makes the screen report that mail is unavailable.
    bool available = true;
    // The result each compose call reports straight back, together with error.
    MailComposeResult answer = MailComposeResult::Sent;
    std::optional<Error> error;
    // Every message handed to compose, in order, including ones answered as cancelled or failed.
    std::vector<MailMessage> composed;

    bool canSendMail() const override { return available; }
    void compose(const MailMessage& message,
                 std::function<void(MailComposeResult, std::optional<Error>)> completion) override {
        composed.push_back(message);
        // The completion runs before compose returns, so the screen's reaction is visible as soon
        // as the call that opened mail returns.
        completion(answer, error);
    }
};

// The shell's headless services (queue, animator, alerts, URLs, defaults, analytics, overlay,
// navigator, the store pages and follows asked for) with the info screen's own beside them.
class InfoTest : public ::testing::Test, protected test::ShellFixture {
protected:
    // The Facebook client points at graph's base URL and the fixture's defaults, with the app ID
    // that graph expects.
    void SetUp() override {
        KTFacebookEnvironment environment;
        environment.defaults = defaults.get();
        environment.graphBaseURL = graph.baseURL();
        facebook = std::make_unique<KTFacebook>(environment);
        facebook->setFacebookAppID(test::GraphStandIn::Options().appID);
    }

    // Builds the screen with the fixture's services. Token hand-off, Twitter follows, significant
    // events and tweet sheets are routed into fields here so tests can inspect them.
    std::shared_ptr<InfoViewController> makeScreen() {
        InfoServices s;
        s.context() = screenContext();
        s.overlay = &overlay;
        s.navigator = &navigator;
        s.mail = &mail;
        s.messages = &messages;
        s.facebook = facebook.get();
        s.registerFacebookToken = [this](const std::string& token) { handedOff.push_back(token); };
        s.followOnTwitter = [this](const std::string& user) { follows.push_back(user); };
        s.userDidSignificantEvent = [this] { ++significantEvents; };
        // Copied at this point, so a test that reassigns twitter must do it before calling
        // makeScreen.
        s.twitter = twitter;
        s.presentTweetSheet = [this](std::shared_ptr<TweetSheet> sheet) { sheets.push_back(std::move(sheet)); };
        auto screen = InfoViewController::init(s);
        // viewDidLoad must run before the screen is presented or its table is read.
        screen->viewDidLoad();
        // Presenting modally is what puts the screen in navigator.modals(), where the first test
        // finds its title and close button.
        navigator.presentModally(screen->screen(), ModalTransitionStyle::CoverVertical, true);
        return screen;
    }
    void signIn() {
        // A token graph knows, valid for an hour, so posting goes ahead without a sign-in step.
        facebook->setAccessToken(test::GraphStandIn::kFirstToken);
        facebook->setAccessTokenExpiryDate(std::chrono::system_clock::now() + std::chrono::hours(1));
    }
    // Presses Share, then the sheet's button with this title.
    void share(InfoViewController& screen, const std::string& button) {
        screen.pressedShare();
        auto sheet = screen.shareSheet();
        // ASSERT inside a void helper only returns from the helper. The calling test carries on,
        // with the failure recorded.
        ASSERT_TRUE(sheet);
        const auto titles = sheet->buttonTitles();
        const auto at = std::find(titles.begin(), titles.end(), button);
        ASSERT_NE(at, titles.end()) << button;
        sheet->pressButton(static_cast<int>(at - titles.begin()));
        // Pressing any button must take the sheet down.
        EXPECT_FALSE(screen.shareSheet());
    }
    Alert onlyAlert() const {
        EXPECT_EQ(alerts.visibleAlerts().size(), 1u);
        // Returns an empty Alert when none is shown, so callers can read fields after the count
        // check has already failed.
        return alerts.visibleAlerts().empty() ? Alert{} : alerts.visibleAlerts().front();
    }
    void expectOverlay(Picture picture, const std::string& status) const {
        EXPECT_EQ(overlay.picture(), picture);
        EXPECT_EQ(overlay.status(), status);
    }

    FakeMail mail;
    // The text-message composer goes through the fixture's urls, so it works only when urls
    // handles the sms scheme.
    SmsUriComposer messages{urls};
    test::GraphStandIn graph;
    std::unique_ptr<KTFacebook> facebook;
    TwitterUtilServices twitter;
    std::vector<std::shared_ptr<TweetSheet>> sheets;
    std::vector<std::string> handedOff;
    int significantEvents = 0;
};

// Rows, headers and pictures are read from the table itself. Only the first three app rows and the
// three account rows carry a picture.
TEST_F(InfoTest, TheTableListsTheAppsTheAccountsAndTheSupportAddressUnderTheBarsButtons) {
    auto screen = makeScreen();
    const Screen& shown = navigator.modals().back();
    EXPECT_EQ(shown.title, "Info");
    EXPECT_EQ(shown.closeButtonTitle, "Done");
    EXPECT_TRUE(shown.closeButtonAtEnd);
    ASSERT_EQ(shown.leftBarButtons.size(), 1u);
    EXPECT_EQ(shown.leftBarButtons[0].title, "Share");

    const std::vector<std::vector<std::string>> rows = {{"Mugzap - Trade", "Moustache Bash", "Bobble Me", "More..."},
                                                        {"Facebook", "Twitter", "Instagram"},
                                                        {InfoViewController::kSupportAddress}};
    const std::vector<std::string> headers = {"Other Awesome Apps", "Follow Mugzap!", "Bug Reports"};
    const auto& sections = screen->tableView()->sections();
    ASSERT_EQ(sections.size(), rows.size());
    for (std::size_t s = 0; s < rows.size(); ++s) {
        ASSERT_EQ(sections[s].cells.size(), rows[s].size());
        // Each header is a view whose first subview is the Label holding the heading text.
        const auto* header = dynamic_cast<const Label*>(sections[s].header->subviews().front().get());
        ASSERT_TRUE(header);
        EXPECT_EQ(header->text(), headers[s]);
        for (std::size_t r = 0; r < rows[s].size(); ++r) {
            const TableViewCell& cell = *sections[s].cells[r];
            EXPECT_EQ(cell.textLabel().text(), rows[s][r]);
            // Every app and account row shows its picture, drawn by the build.
            const bool pictured = (s == 0 && r < 3) || s == 1;
            EXPECT_EQ(cell.imageView() && !cell.imageView()->image().isNull(), pictured) << rows[s][r];
        }
    }
    // Done takes the screen away.
    shown.close();
    EXPECT_TRUE(navigator.modals().empty());
}

// For each row and set of URL schemes the desktop handles, this checks which URLs were opened,
// which store pages and follows were asked for, and whether an alert appeared. Facebook prefers
// its own scheme and otherwise falls back to the web page. More uses the store app when it can,
// else the site. A missing Instagram handler raises an alert whose Download button asks for a
// store page.
TEST_F(InfoTest, EachRowGoesWhereItSaysAndLogsItsTitle) {
    struct Case {
        const char* name;
        int section, row;
        std::set<std::string> handled;  // URL schemes the desktop handles
        std::vector<std::string> opened, storePages, follows;
        std::optional<std::string> alert;
    };
    const std::string profile = std::string("fb://profile/") + kFacebookPageId;
    const std::vector<Case> cases = {
        {"an app", 0, 1, {"http", "https"}, {}, {"651409417"}, {}, {}},
        {"more, on the site", 0, 3, {"https"}, {}, {InfoViewController::kCatalogueAddress}, {}, {}},
        {"more, in the store app", 0, 3, {"itms-apps"}, {InfoViewController::kCatalogueInStoreApp}, {}, {}, {}},
        {"the page in the app", 1, 0, {"fb", "https"}, {profile}, {}, {}, {}},
        {"the page on the web", 1, 0, {"https"}, {kFacebookPageWebAddress}, {}, {}, {}},
        {"twitter", 1, 1, {}, {}, {}, {"mugzapapp"}, {}},
        {"instagram", 1, 2, {"instagram"}, {kInstagramFollowUrl}, {}, {}, {}},
        {"no instagram", 1, 2, {"https"}, {}, {}, {}, "Please download and install Instagram to upload photos"},
    };
    for (const Case& c : cases) {
        // A fresh opener, store list and follow list for each case keep results from carrying
        // over. The log is not reset, so it runs across all cases.
        urls = RecordingUrlOpener(c.handled);
        storePages.clear();
        follows.clear();
        auto screen = makeScreen();
        screen->didSelectRow(c.section, c.row);
        EXPECT_EQ(urls.openedURLs(), c.opened) << c.name;
        EXPECT_EQ(storePages, c.storePages) << c.name;
        EXPECT_EQ(follows, c.follows) << c.name;
        EXPECT_EQ(alerts.visibleAlerts().empty(), !c.alert) << c.name;
        if (c.alert) {
            EXPECT_EQ(onlyAlert().message, *c.alert);
            EXPECT_EQ(onlyAlert().tag, InfoViewController::kInstagramAlertTag);
            alerts.pressButton(1);  // Download
            EXPECT_EQ(storePages, std::vector<std::string>{kPhotoSharingAppItunesId}) << c.name;
        }
    }
    // The first case pressed row 1 of the apps and the last pressed Instagram, so the accumulated
    // log starts and ends with those titles.
    EXPECT_EQ(loggedNames().front(), "Pressed Moustache Bash in info");
    EXPECT_EQ(loggedNames().back(), "Pressed Instagram in info");
}

TEST_F(InfoTest, InstagramsDownloadWithoutABrowserSaysTheStoreCannotOpen) {
    // No scheme at all is handled, so neither Instagram nor the store can be opened.
    urls = RecordingUrlOpener(std::set<std::string>{});
    auto screen = makeScreen();
    screen->didSelectRow(InfoViewController::Follow, 2);
    // Button 1 is Download, which reports through the overlay when the store cannot open.
    alerts.pressButton(1);
    expectOverlay(Picture::Error, "Can't open App Store");
    // "No thanks" does nothing.
    screen->didSelectRow(InfoViewController::Follow, 2);
    alerts.pressButton(0);
    EXPECT_TRUE(urls.openedURLs().empty());
}

// Cancel is last, at index 4. The sheet is added to the screen's own view.
TEST_F(InfoTest, TheShareSheetOffersTheFourWaysAndCancelDoesNothing) {
    auto screen = makeScreen();
    screen->pressedShare();
    auto sheet = screen->shareSheet();
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->title(), "Share Mugzap");
    EXPECT_EQ(sheet->actionSheetStyle(), ActionSheetStyle::BlackTranslucent);
    EXPECT_EQ(sheet->buttonTitles(), (std::vector<std::string>{"Facebook", "Twitter", "Message", "Email", "Cancel"}));
    EXPECT_EQ(sheet->cancelButtonIndex(), 4);
    EXPECT_EQ(sheet->superview(), screen->view().get());
    sheet->pressButton(sheet->cancelButtonIndex());
    EXPECT_FALSE(screen->shareSheet());
    EXPECT_TRUE(alerts.visibleAlerts().empty());
    EXPECT_FALSE(overlay.hasBox());
    // Only the press of Share is logged. Cancel adds no entry, alert or overlay.
    EXPECT_EQ(loggedNames(), std::vector<std::string>{"Clicked to share app"});
}

// The rows are met by their titles under their headings; while the share sheet is up the keyboard
// meets only its buttons, and Escape backs out of it as Cancel does.
TEST_F(InfoTest, TheKeyboardMeetsTheRowsThenOnlyTheSheetWhichEscapeCloses) {
    using test::Control;
    auto screen = makeScreen();
    const std::vector<Control> rows = {{AccessibleRole::Row, "Mugzap - Trade"}, {AccessibleRole::Row, "Moustache Bash"},
                                       {AccessibleRole::Row, "Bobble Me"},      {AccessibleRole::Row, "More..."},
                                       {AccessibleRole::Row, "Facebook"},       {AccessibleRole::Row, "Twitter"},
                                       {AccessibleRole::Row, "Instagram"}};
    // The focus table starts with the seven app and account rows. Anything after them, such as the
    // support row, is not compared here.
    const auto table = test::focusTable(*screen->view());
    ASSERT_GE(table.size(), rows.size());
    EXPECT_EQ(std::vector<Control>(table.begin(), table.begin() + static_cast<long>(rows.size())), rows);
    const auto elements = test::elementTable(*screen->view());
    for (const char* heading : {"Other Awesome Apps", "Follow Mugzap!", "Bug Reports"})
        EXPECT_NE(std::find(elements.begin(), elements.end(), Control{AccessibleRole::Heading, heading}),
                  elements.end());

    screen->pressedShare();
    // While the sheet is up it is all the keyboard can reach.
    EXPECT_EQ(test::focusTable(*screen->view()), (std::vector<Control>{{AccessibleRole::Button, "Facebook"},
                                                                       {AccessibleRole::Button, "Twitter"},
                                                                       {AccessibleRole::Button, "Message"},
                                                                       {AccessibleRole::Button, "Email"},
                                                                       {AccessibleRole::Button, "Cancel"}}));
    GestureDispatcher touches;
    touches.setRoot(screen->view());
    KeyboardFocus keys(touches);
    ASSERT_TRUE(keys.handleKey({Key::Escape}));
    EXPECT_FALSE(screen->shareSheet());
    EXPECT_TRUE(alerts.visibleAlerts().empty());
    // With nothing left to close, Escape is not consumed.
    EXPECT_FALSE(keys.handleKey({Key::Escape}));
    // Arrows walk the rows; Enter opens the one reached, as a tap on it does.
    ASSERT_TRUE(keys.handleKey({Key::Tab}));
    ASSERT_TRUE(keys.handleKey({Key::Down}));
    ASSERT_TRUE(keys.handleKey({Key::Down}));
    EXPECT_EQ(keys.focusedElement()->accessibility.label, "Bobble Me");
    ASSERT_TRUE(keys.handleKey({Key::Up}));
    EXPECT_EQ(keys.focusedElement()->accessibility.label, "Moustache Bash");
}

// The table is taller than the screen: the rows below it are reached by the keyboard and by a
// drag, the table scrolling under a background that stays put.
TEST_F(InfoTest, RowsBelowTheScreenScrollIntoSight) {
    auto screen = makeScreen();
    TableView& table = *screen->tableView();
    // The visible area, used below to decide whether a row is in sight.
    const Rect sight = table.bounds();
    ASSERT_GT(table.contentSize().height, sight.height());
    // Section 2, row 0 is the support address row, the last in the table.
    auto lastRow = [&] { return table.cellForRow(2, 0); };
    // A view's top and bottom in the screen's view.
    auto span = [&](const View& view) {
        const Rect f = view.frame();
        const View& parent = *view.superview();
        return std::pair{parent.convertPointToView({f.minX(), f.minY()}, screen->view().get()).y,
                         parent.convertPointToView({f.minX(), f.maxY()}, screen->view().get()).y};
    };
    auto onScreen = [&](const View& view) {
        const auto [top, bottom] = span(view);
        // In sight only if the whole row lies between 0 and the visible height, not merely part of
        // it.
        return top >= 0 && bottom <= sight.height();
    };
    EXPECT_FALSE(onScreen(*lastRow()));

    GestureDispatcher touches;
    touches.setRoot(screen->view());
    KeyboardFocus keys(touches);
    ASSERT_TRUE(keys.handleKey({Key::Tab}));
    // At most ten Downs, so a focus that never reaches the support row fails rather than looping.
    for (int step = 0; step < 10 && keys.focusedElement()->accessibility.label != InfoViewController::kSupportAddress;
         ++step)
        ASSERT_TRUE(keys.handleKey({Key::Down}));
    EXPECT_EQ(keys.focusedElement()->accessibility.label, InfoViewController::kSupportAddress);
    EXPECT_TRUE(onScreen(*lastRow()));
    // The background view's frame tracks the scrolled bounds, so it stays put while the rows move.
    EXPECT_EQ(table.backgroundView()->frame(), table.bounds());
    // Tab too: past the last row in sight, the table scrolls to the next one before the focus moves on.
    table.setContentOffset({0, 0});
    for (int step = 0;
         step < 10 && (!keys.focusedElement() || keys.focusedElement()->accessibility.label != "Instagram"); ++step)
        ASSERT_TRUE(keys.handleKey({Key::Tab}));
    // Holds the precondition: the next Tab is what has to bring the last row into sight.
    ASSERT_FALSE(onScreen(*lastRow()));
    ASSERT_TRUE(keys.handleKey({Key::Tab}));
    EXPECT_EQ(keys.focusedElement()->accessibility.label, InfoViewController::kSupportAddress);
    EXPECT_TRUE(onScreen(*lastRow()));

    // Back at the top, a drag upwards brings the last row up as far as the content's end.
    table.setContentOffset({0, 0});
    // The drag starts 20 points above the bottom of the visible area.
    const Point from{sight.midX(), sight.maxY() - 20};
    ASSERT_TRUE(touches.panBegan(from));
    touches.panChanged({from.x, from.y - 300}, {0, -300});
    touches.panEnded({from.x, from.y - 300}, {0, -300});
    // A 300-point drag is more than is needed, and the offset stops at the content's end: content
    // height minus visible height.
    EXPECT_FLOAT_EQ(table.contentOffset().y, table.contentSize().height - sight.height());
    EXPECT_TRUE(onScreen(*lastRow()));
    // Tapped where it now shows, it opens the mail to support, as ever.
    const auto [top, bottom] = span(*lastRow());
    // The tap goes to the row's middle as it is now shown, checking that hit-testing follows the
    // scroll.
    ASSERT_TRUE(touches.tap({sight.midX(), (top + bottom) / 2}));
    ASSERT_EQ(mail.composed.size(), 1u);
    EXPECT_EQ(mail.composed[0].toRecipients, std::vector<std::string>{InfoViewController::kSupportAddress});
}

// Signed in, Share then Facebook posts one feed entry. The token is handed off, and the overlay
// goes from Posting... to Nice!
TEST_F(InfoTest, FacebookPostsTheRecommendationToTheFeed) {
    signIn();
    auto screen = makeScreen();
    share(*screen, "Facebook");
    EXPECT_EQ(overlay.status(), "Posting...");
    // Posting finishes asynchronously, so the queue runs until the overlay shows a result, giving
    // up at the limit of 30.
    ASSERT_TRUE(queue.runUntil([&] { return overlay.picture() != Picture::None; }, 30));
    expectOverlay(Picture::Success, "Nice!");
    EXPECT_EQ(handedOff, std::vector<std::string>{test::GraphStandIn::kFirstToken});
    const auto posts = graph.posts();
    ASSERT_EQ(posts.size(), 1u);
    EXPECT_EQ(posts[0].path, "/me/feed");
    EXPECT_EQ(posts[0].fields.at("message"),
              "This is my new favorite app. Go Mugzap your pics now! " + std::string(kShortLink));
    EXPECT_EQ(posts[0].fields.at("link"), kShortLink);
    EXPECT_EQ(posts[0].fields.at("name"), "Mugzap for iPhone");
    // actions is a JSON string, so it is parsed and compared as JSON rather than as text.
    EXPECT_EQ(nlohmann::json::parse(posts[0].fields.at("actions")),
              (nlohmann::json{{"name", "Get Mugzap"}, {"link", kShortLink}}));
    EXPECT_EQ(loggedNames(), (std::vector<std::string>{"Clicked to share app", "Shared app on FB"}));
}

TEST_F(InfoTest, AFailedPostAndAFailedSignInSayTheirOwnWords) {
    signIn();
    // A revoked token makes the feed post fail, which is shown in the overlay without an alert.
    graph.revokeToken(test::GraphStandIn::kFirstToken);
    auto screen = makeScreen();
    share(*screen, "Facebook");
    ASSERT_TRUE(queue.runUntil([&] { return overlay.picture() != Picture::None; }, 30));
    expectOverlay(Picture::Error, "Error! Please try again.");
    EXPECT_TRUE(alerts.visibleAlerts().empty());

    // No session and no way to sign in: the overlay goes before the alert comes.
    facebook->logout();
    overlay.dismissOverlay();
    share(*screen, "Facebook");
    EXPECT_FALSE(overlay.visible());
    EXPECT_EQ(onlyAlert().title, "Error!");
    EXPECT_EQ(onlyAlert().message, "Could not sign in with Facebook. Please try again.");
    EXPECT_TRUE(graph.posts().empty());
    // Neither failure counts as a significant event.
    EXPECT_EQ(significantEvents, 0);
}

TEST_F(InfoTest, UnavailableServicesAreReportedButTheBugReportStaysQuiet) {
    mail.available = false;
    // Together with unavailable mail and an unconfigured twitter, this leaves each of the three
    // services unable to send.
    urls = RecordingUrlOpener({"https"});  // no sms: handler
    auto screen = makeScreen();
    struct Case {
        const char* button;
        const char* message;
    };
    for (const Case& c : {Case{"Twitter",
                               "Twitter is not accessible. Please allow access to Twitter or setup a valid Twitter "
                               "account in order to tweet Mugzap pictures"},
                          Case{"Message", "Messages is not accessible."}, Case{"Email", "Email is not accessible."}}) {
        share(*screen, c.button);
        EXPECT_EQ(onlyAlert().title, "Error!") << c.button;
        EXPECT_EQ(onlyAlert().message, c.message) << c.button;
        // Dismissing each alert keeps onlyAlert's single-alert check true for the next button.
        alerts.pressButton(0);
    }
    // The bug-report row also needs mail, yet it shows no alert and composes nothing.
    screen->didSelectRow(InfoViewController::BugReports, 0);
    EXPECT_TRUE(alerts.visibleAlerts().empty());
    EXPECT_TRUE(mail.composed.empty());
}

TEST_F(InfoTest, ATextMessageGoesToTheSmsHandlerAndCountsOnceTaken) {
    urls = RecordingUrlOpener({"sms"});
    auto screen = makeScreen();
    share(*screen, "Message");
    ASSERT_EQ(urls.openedURLs().size(), 1u);
    // The whole message body is sent as one sms URI through the opener.
    EXPECT_EQ(urls.openedURLs()[0], smsURI(infoMessageBody()));
    EXPECT_EQ(infoMessageBody(), "You guys have to check out Mug Zap! for iPhone. Hilarious app: mugzap.github.io");
    expectOverlay(Picture::Success, "Sent!");
    // Opening the handler counts as sent: one significant event and a Sent! overlay.
    EXPECT_EQ(significantEvents, 1);
    // A handler that fails: nothing counted.
    screen->messageComposeViewControllerDidFinish(MessageComposeResult::Failed);
    expectOverlay(Picture::Error, "Failed. Please try again.");
    overlay.dismissOverlay();
    screen->messageComposeViewControllerDidFinish(MessageComposeResult::Cancelled);
    EXPECT_FALSE(overlay.visible());
    // Neither failure nor cancel adds an event, so the count stays at one.
    EXPECT_EQ(significantEvents, 1);
}

// With FakeMail answering Sent, the recommendation (no recipient) and the bug report (to support)
// each count once and log the same name.
TEST_F(InfoTest, MailRecommendsAndReportsBugsAndEitherCountsWhenSent) {
    auto screen = makeScreen();
    share(*screen, "Email");
    screen->didSelectRow(InfoViewController::BugReports, 0);
    ASSERT_EQ(mail.composed.size(), 2u);
    EXPECT_TRUE(mail.composed[0].toRecipients.empty());
    EXPECT_EQ(mail.composed[0].subject, "This app is hilarious!");
    EXPECT_EQ(mail.composed[0].body, infoEmailBody());
    EXPECT_EQ(mail.composed[1].toRecipients, std::vector<std::string>{InfoViewController::kSupportAddress});
    EXPECT_EQ(mail.composed[1].subject, "Bug Report");
    EXPECT_EQ(mail.composed[1].body, "Below is a description of the bug or my suggestion:");
    expectOverlay(Picture::Success, "Thanks!");
    EXPECT_EQ(significantEvents, 2);
    const auto names = loggedNames();
    EXPECT_EQ(std::count(names.begin(), names.end(), "Shared app via email"), 2);

    struct Case {
        MailComposeResult result;
        std::optional<Error> error;
        bool failureShown;
    };
    for (const Case& c :
         {Case{MailComposeResult::Cancelled, std::nullopt, false}, Case{MailComposeResult::Saved, std::nullopt, false},
          Case{MailComposeResult::Failed, Error{kMailErrorDomain, 1, "xdg-email failed"}, true}}) {
        // Setting the overlay first means an untouched overlay still reads before, so only the
        // failure case may replace it.
        overlay.showWithStatusMaskType("before", ProgressOverlayMaskType::None);
        mail.answer = c.result;
        mail.error = c.error;
        share(*screen, "Email");
        EXPECT_EQ(overlay.status(), c.failureShown ? "Failed. Please try again." : "before");
        EXPECT_EQ(overlay.picture() == Picture::Error, c.failureShown);
    }
    // Cancelled, saved and failed mail add no significant events.
    EXPECT_EQ(significantEvents, 2);
}

TEST_F(InfoTest, TwitterTweetsTheRecommendationWithoutAPictureThroughTheSheet) {
    test::TwitterStandIn server;
    TwitterAccountStore accounts(*defaults, alerts);
    // twitter is replaced before makeScreen, which copies it. The saved account holds the issued
    // token, so the sheet can post.
    twitter = test::standInTwitter(server, *defaults, alerts, overlay, accounts);
    const auto [key, secret] = server.issueAccessToken();
    accounts.saveAccount({"tester", "1", key, secret});
    auto screen = makeScreen();

    share(*screen, "Twitter");
    ASSERT_EQ(sheets.size(), 1u);
    // A cancelled sheet leaves no overlay box.
    sheets[0]->cancel();
    EXPECT_FALSE(overlay.hasBox());

    share(*screen, "Twitter");
    ASSERT_EQ(sheets.size(), 2u);
    EXPECT_EQ(sheets[1]->text(), "Wow. @mugzapapp is hilarious. A must have: mugzap.github.io");
    // The recommendation tweet has no picture, so the server should record a status and no upload.
    EXPECT_TRUE(sheets[1]->picture().isNull());
    sheets[1]->send();
    // Sending is asynchronous: the queue runs until the sheet finishes or reports an error, giving
    // up at the limit of 20.
    ASSERT_TRUE(queue.runUntil([&] { return sheets[1]->isFinished() || sheets[1]->errorText(); }, 20));
    EXPECT_FALSE(sheets[1]->errorText());
    EXPECT_EQ(server.statuses(), std::vector<std::string>{infoTweetText()});
    EXPECT_TRUE(server.uploads().empty());
    expectOverlay(Picture::Success, "Nice!");
    EXPECT_EQ(significantEvents, 1);
    EXPECT_EQ(loggedNames().back(), "Shared app on Twitter");
}

}  // namespace
}  // namespace mugzap
