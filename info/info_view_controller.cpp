/*
 * InfoViewController builds a table of other apps, follow links and bug reports, and routes each
 * row's tap through didSelectRow by section and row. Its screen's Share button opens an action
 * sheet; the button index picks Facebook, Twitter, a text message or email, each handled through
 * the given services and each ending in an overlay picture, an alert or nothing. Every
 * asynchronous callback holds only a weak reference and does nothing once the controller is gone,
 * so the controller must be owned by a shared_ptr, as init provides. viewDidLoad must run before
 * screen().
 */
#include "info/info_view_controller.h"

#include "analytics/usage_analytics.h"
#include "platform/host/url_opening.h"
#include "platform/resources/named_image.h"
#include "platform/runtime/console.h"
#include "platform/runtime/main_queue.h"
#include "platform/views/gesture_recognizer.h"
#include "platform/views/image_view.h"
#include "platform/views/table_view.h"
#include "sharing/share_texts.h"
#include "sharing/tweet_sheet.h"
#include "social/graph/facebook_permissions.h"
#include "social/graph/kt_facebook.h"
#include "ui/photo_sharing_store.h"
#include "ui/progress_overlay.h"
#include "ui/section_header.h"

namespace mugzap {

namespace {

constexpr const char* kShareSheetTitle = "Share Mugzap";
constexpr const char* kFeedLinkName = "Mugzap for iPhone";
constexpr const char* kFeedActionName = "Get Mugzap";
constexpr const char* kRecommendationSubject = "This app is hilarious!";
constexpr const char* kBugReportSubject = "Bug Report";
constexpr const char* kBugReportBody = "Below is a description of the bug or my suggestion:";
constexpr const char* kTryAgain = "Failed. Please try again.";

// Row order matters: didSelectRow treats Follow row 0 as Facebook, row 1 as Twitter and row 2 as
// Instagram.
struct FollowRow {
    const char* title;
    const char* thumbnail;
};
constexpr FollowRow kFollowRows[] = {{"Facebook", "FBThumb"},
                                     {"Twitter", "TwitterThumb"},
                                     {"Instagram", "InstagramThumb"}};

// The fields follow the order the Instagram alert in didSelectRow also uses; the last one is the
// tag, here 0.
Alert errorAlert(const std::string& message) { return {"Error!", message, "OK", {}, 0}; }

}  // namespace

// The tweet and message texts each end with the short link written without its scheme.
std::string infoTweetText() {
    return std::string("Wow. @mugzapapp is hilarious. A must have: ") + kShortLinkWithoutScheme;
}

std::string infoMessageBody() {
    return std::string("You guys have to check out Mug Zap! for iPhone. Hilarious app: ") + kShortLinkWithoutScheme;
}

// The mail client gets plain text, so the link follows its text written out.
std::string infoEmailBody() {
    return std::string("This Mug Zap! (") + kShortLink +
           ") app is absurd. You gotta check it out: " + kShortLinkWithoutScheme;
}

// The list order is the OtherApps section's row order. The "More..." row comes right after it, at
// row apps.size(), and each storeId is what a tap passes to switchToAppStoreWithItunesID. The list
// is built once, on first use.
const std::vector<MakerApp>& InfoViewController::makerApps() {
    static const std::vector<MakerApp> apps = {
        {"Mugzap - Trade", "MugTradeThumb", "651409413"},
        {"Moustache Bash", "MoustacheBashThumb", "651409417"},
        {"Bobble Me", "BobbleMeThumb", "651409421"},
    };
    return apps;
}

// Controllers are made here and owned by a shared_ptr, which the weak_from_this and
// shared_from_this calls in the other methods need.
std::shared_ptr<InfoViewController> InfoViewController::init(InfoServices services) {
    return std::shared_ptr<InfoViewController>(new InfoViewController(std::move(services)));
}

InfoViewController::InfoViewController(InfoServices services) : services_(std::move(services)) {}

void InfoViewController::logEvent(const std::string& name) const {
    if (services_.analytics) services_.analytics->logEvent(name);
}

void InfoViewController::significantEvent() const {
    if (services_.userDidSignificantEvent) services_.userDidSignificantEvent();
}

// The alert goes to the alerts service along with a weak reference to this controller. The service
// is used without a check, so it must be set.
void InfoViewController::showAlert(const Alert& alert) { services_.alerts->show(alert, weak_from_this()); }

// Without an overlay nothing is shown. Otherwise the success or error picture shows with the
// status for kProgressOverlayPictureDuration.
void InfoViewController::showOverlayPicture(bool success, const std::string& status) const {
    if (!services_.overlay) return;
    services_.overlay->showPicture(success ? ProgressOverlay::Picture::Success : ProgressOverlay::Picture::Error, {},
                                   status, kProgressOverlayPictureDuration);
}

void InfoViewController::viewDidLoad() {
    // window_ comes from the navigator and hosts view_, which hosts the table. screen() hands on
    // window_, so this method has to come first.
    fbPerms_ = facebookPermissions();
    window_ = services_.navigator->makeScreenWindow();
    view_ = View::make(window_->bounds());
    window_->addSubview(view_);
    tableView_ = TableView::make(view_->bounds());
    auto background = ImageView::make({}, imageNamed("BackgroundEdited"));
    background->setUserInteractionEnabled(false);
    tableView_->setBackgroundView(background);
    view_->addSubview(tableView_);

    const float cellWidth = tableView_->bounds().width() - 2 * TableView::kGroupInset;
    // The cell lambda captures by reference and is only used within this method. Each tap handler
    // copies weak, section and row, so the table never keeps the controller alive.
    std::weak_ptr<InfoViewController> weak = weak_from_this();
    auto cell = [&](const std::string& title, const char* thumbnail, int section, int row) {
        auto made = TableViewCell::make(title, cellWidth);
        if (thumbnail) made->setImage(imageNamed(thumbnail));
        made->addGestureRecognizer(std::make_shared<TapGestureRecognizer>([weak, section, row](GestureRecognizer&) {
            if (auto self = weak.lock()) self->didSelectRow(section, row);
        }));
        return made;
    };
    TableViewSection apps;
    apps.header = sectionHeader("Other Awesome Apps");
    int row = 0;
    for (const MakerApp& app : makerApps()) apps.cells.push_back(cell(app.name, app.thumbnail, OtherApps, row++));
    // With three maker apps the rows are 0 to 2 and "More..." is row 3, which didSelectRow treats
    // as the catalogue row.
    apps.cells.push_back(cell("More...", nullptr, OtherApps, row));
    TableViewSection follow;
    follow.header = sectionHeader("Follow Mugzap!");
    row = 0;
    for (const FollowRow& f : kFollowRows) follow.cells.push_back(cell(f.title, f.thumbnail, Follow, row++));
    TableViewSection bugs;
    bugs.header = sectionHeader("Bug Reports");
    // The bug report row is titled with the support address and is its section's only row.
    bugs.cells.push_back(cell(kSupportAddress, nullptr, BugReports, 0));
    tableView_->setSections({apps, follow, bugs});
}

Screen InfoViewController::screen() {
    std::weak_ptr<InfoViewController> weak = weak_from_this();
    Screen s;
    s.title = "Info";
    s.window = window_;
    s.closeButtonTitle = "Done";
    s.closeButtonAtEnd = true;
    s.close = [weak] {
        if (auto self = weak.lock()) self->pressedDone();
    };
    s.leftBarButtons.push_back({"Share", [weak] {
                                    if (auto self = weak.lock()) self->pressedShare();
                                }});
    // owner keeps the controller alive for as long as the screen is held. The close and Share
    // handlers hold only weak references, so they create no cycle back through owner.
    s.owner = shared_from_this();
    return s;
}

void InfoViewController::pressedDone() { services_.navigator->dismissModal(true); }

// A sheet counts only while it is both alive and visible, so once the old one closes, pressedShare
// can show a new one.
std::shared_ptr<ActionSheet> InfoViewController::shareSheet() const {
    auto sheet = shareSheet_.lock();
    return sheet && sheet->isVisible() ? sheet : nullptr;
}

void InfoViewController::pressedShare() {
    logEvent("Clicked to share app");
    // The press is logged before this check, so pressing while a sheet is up is logged but opens
    // nothing.
    if (shareSheet()) return;
    auto sheet =
        ActionSheet::make(kShareSheetTitle, "Cancel", {"Facebook", "Twitter", "Message", "Email"}, weak_from_this());
    sheet->setActionSheetStyle(ActionSheetStyle::BlackTranslucent);
    sheet->setTag(kShareSheetTag);
    sheet->showInView(*view_);
    shareSheet_ = sheet;
}

// Indices are matched against the Share constants; any other index, Cancel's included, does
// nothing.
void InfoViewController::actionSheetClickedButtonAtIndex(const ActionSheet&, int buttonIndex) {
    switch (buttonIndex) {
        case ShareFacebook: shareOnFacebook(); break;
        case ShareTwitter: shareOnTwitter(); break;
        case ShareMessage: shareByMessage(); break;
        case ShareEmail: shareByEmail(); break;
        default: break;  // Cancel
    }
}

void InfoViewController::shareOnFacebook() {
    // The overlay goes up before login. Every error path, a missing client included, goes through
    // onError, which takes the overlay down and shows an alert.
    services_.overlay->showWithStatusMaskType("Posting...", ProgressOverlayMaskType::None);
    std::weak_ptr<InfoViewController> weak = weak_from_this();
    auto onError = [weak](const Error& error) {
        auto self = weak.lock();
        if (!self) return;
        MUGZAP_LOG("Error while posting app to Facebook: %s", error.description.c_str());
        self->services_.overlay->dismissOverlay();
        self->showAlert(errorAlert("Could not sign in with Facebook. Please try again."));
    };
    KTFacebook* facebook = services_.facebook;
    // A missing client is turned into an Error so that it follows the same path as a failed login.
    if (!facebook) return onError(Error{"com.ktlabs.ktfacebook", 0, "no social-network client"});
    facebook->loginWithPermissions(
        fbPerms_,
        [weak] {
            if (auto self = weak.lock()) self->postToFacebookFeed();
        },
        onError);
}

void InfoViewController::postToFacebookFeed() {
    // Only reached after shareOnFacebook's login succeeds, and that method has already checked
    // that the client is set.
    KTFacebook& facebook = *services_.facebook;
    // The token is passed on only when both a receiver and a token exist, and this happens before
    // the post is sent.
    if (services_.registerFacebookToken && facebook.accessToken())
        services_.registerFacebookToken(*facebook.accessToken());
    auto request = KTFacebookRequest::requestWithGraphPath("/me/feed");
    request.setHttpMethod("POST");
    request.addParameter("message", facebookText());
    // The actions parameter is one JSON object holding a name and a link; the other parameters are
    // strings.
    request.addParameter("actions", nlohmann::json{{"name", kFeedActionName}, {"link", kShortLink}});
    request.addParameter("link", std::string(kShortLink));
    request.addParameter("name", std::string(kFeedLinkName));
    std::weak_ptr<InfoViewController> weak = weak_from_this();
    // Success logs the share and shows "Nice!"; failure logs the error and shows the error
    // picture.
    facebook.fetchRequest(
        request,
        [weak](const nlohmann::json&) {
            auto self = weak.lock();
            if (!self) return;
            self->logEvent("Shared app on FB");
            self->showOverlayPicture(true, "Nice!");
        },
        [weak](const Error& error) {
            auto self = weak.lock();
            if (!self) return;
            MUGZAP_LOG("Error while posting app to Facebook: %s", error.description.c_str());
            self->showOverlayPicture(false, "Error! Please try again.");
        });
}

// Our own tweet sheet stands in for the system's: it exists where the application has a
// Twitter consumer, an account store and a host to show it; it can send once an account is there.
void InfoViewController::shareOnTwitter() {
    const TwitterUtilServices& twitter = services_.twitter;
    std::weak_ptr<InfoViewController> weak = weak_from_this();
    auto notAccessible = [weak] {
        if (auto self = weak.lock())
            self->showAlert(
                errorAlert("Twitter is not accessible. Please allow access to Twitter or setup a valid "
                           "Twitter account in order to tweet Mugzap pictures"));
    };
    // Any missing piece of this setup gives the same alert as having no account, before any
    // account lookup starts.
    if (twitter.consumer.key.empty() || !twitter.accounts || !services_.presentTweetSheet) return notAccessible();
    // The account lookup answers asynchronously; no account gives the not-accessible alert.
    TwitterUtil::firstAccount(twitter, [weak, notAccessible](std::optional<TwitterAccount> account) {
        auto self = weak.lock();
        if (!self) return;
        if (!account) return notAccessible();
        // The sheet gets the info tweet text and an empty image. Only a Done result shows "Nice!",
        // counts a significant event and logs the share.
        auto sheet = TweetSheet::make(self->services_.twitter, *account, infoTweetText(), Image(),
                                      [weak](TweetSheet::Result result) {
                                          auto me = weak.lock();
                                          if (!me || result != TweetSheet::Result::Done) return;
                                          me->showOverlayPicture(true, "Nice!");
                                          me->significantEvent();
                                          me->logEvent("Shared app on Twitter");
                                      });
        self->services_.presentTweetSheet(sheet);
    });
}

void InfoViewController::shareByMessage() {
    // A missing composer, or one that cannot send, gives an alert and nothing is composed.
    if (!services_.messages || !services_.messages->canSendText())
        return showAlert(errorAlert("Messages is not accessible."));
    std::weak_ptr<InfoViewController> weak = weak_from_this();
    services_.messages->compose(infoMessageBody(), [weak](MessageComposeResult result) {
        if (auto self = weak.lock()) self->messageComposeViewControllerDidFinish(result);
    });
}

// Sent shows "Sent!" and counts a significant event, Failed shows the try-again picture, and any
// other result shows nothing.
void InfoViewController::messageComposeViewControllerDidFinish(MessageComposeResult result) {
    if (result == MessageComposeResult::Sent) {
        showOverlayPicture(true, "Sent!");
        significantEvent();
    } else if (result == MessageComposeResult::Failed) {
        showOverlayPicture(false, kTryAgain);
    }
}

void InfoViewController::shareByEmail() {
    // Unlike sendBugReport, a missing or unable mail composer here is reported with an alert.
    if (!services_.mail || !services_.mail->canSendMail()) return showAlert(errorAlert("Email is not accessible."));
    MailMessage message;
    message.subject = kRecommendationSubject;
    message.body = infoEmailBody();
    composeMail(message);
}

void InfoViewController::sendBugReport() {
    // Without mail the bug report quietly does nothing.
    if (!services_.mail || !services_.mail->canSendMail()) return;
    MailMessage message;
    // The report goes to the support address, with a fixed subject and a body for the user to
    // complete.
    message.toRecipients = {kSupportAddress};
    message.subject = kBugReportSubject;
    message.body = kBugReportBody;
    composeMail(message);
}

// services_.mail must be set, and both callers check it first. The result reaches
// mailComposeControllerDidFinish only while the controller is alive.
void InfoViewController::composeMail(const MailMessage& message) {
    std::weak_ptr<InfoViewController> weak = weak_from_this();
    services_.mail->compose(message, [weak](MailComposeResult result, std::optional<Error> error) {
        if (auto self = weak.lock()) self->mailComposeControllerDidFinish(result, error);
    });
}

// Sent logs the share, shows thanks and counts a significant event. A result that is neither Sent
// nor Cancelled but carries an error logs it and shows the try-again picture. Any other case shows
// nothing.
void InfoViewController::mailComposeControllerDidFinish(MailComposeResult result, const std::optional<Error>& error) {
    if (result == MailComposeResult::Sent) {
        logEvent("Shared app via email");
        showOverlayPicture(true, "Thanks!");
        significantEvent();
    } else if (result != MailComposeResult::Cancelled && error) {
        MUGZAP_LOG("Error sending email: %s", error->description.c_str());
        showOverlayPicture(false, kTryAgain);
    }
}

void InfoViewController::didSelectRow(int section, int row) {
    // The cell is looked up only for its title, which names the event, such as "Pressed Twitter in
    // info". With no table or no cell at that position the tap ends here.
    TableViewCell* cell =
        tableView_ ? tableView_->cellForRow(static_cast<std::size_t>(section), static_cast<std::size_t>(row)) : nullptr;
    if (!cell) return;
    logEvent("Pressed " + cell->textLabel().text() + " in info");
    // services_.urls is used without a check, so it must be set.
    UrlOpener& urls = *services_.urls;
    const auto& apps = makerApps();
    // OtherApps rows below the app count open that app's store page. The row after them opens the
    // catalogue in the store app when that URL can be opened, and otherwise goes through the store
    // switch with kCatalogueAddress.
    if (section == OtherApps && row < static_cast<int>(apps.size())) {
        if (services_.switchToAppStoreWithItunesID)
            services_.switchToAppStoreWithItunesID(apps[static_cast<std::size_t>(row)].storeId);
    } else if (section == OtherApps) {
        if (urls.canOpenURL(kCatalogueInStoreApp)) urls.openURL(kCatalogueInStoreApp);
        else if (services_.switchToAppStoreWithItunesID) services_.switchToAppStoreWithItunesID(kCatalogueAddress);
    } else if (section == Follow && row == 0) {
        // The page opens in the Facebook app when its profile URL can be opened, and otherwise at
        // the page's web address.
        const std::string profile = std::string("fb://profile/") + kFacebookPageId;
        urls.openURL(urls.canOpenURL(profile) ? profile : kFacebookPageWebAddress);
    } else if (section == Follow && row == 1) {
        if (services_.followOnTwitter) services_.followOnTwitter(kProductTwitterAccount);
    } else if (section == Follow && row == 2) {
        // The follow link opens only when it can be opened. Otherwise an alert tagged
        // kInstagramAlertTag offers a Download button, which alertViewDidDismissWithButtonIndex
        // handles.
        if (urls.canOpenURL(kInstagramFollowUrl)) urls.openURL(kInstagramFollowUrl);
        else
            showAlert({"",
                       "Please download and install Instagram to upload photos",
                       "No thanks",
                       {"Download"},
                       kInstagramAlertTag});
    } else if (section == BugReports) {
        // Any row in BugReports starts a bug report.
        sendBugReport();
    }
}

void InfoViewController::alertViewDidDismissWithButtonIndex(const Alert& alert, int buttonIndex) {
    // Only button index 1 of the Instagram alert does anything: it opens the photo-sharing app's
    // store page using the overlay. Every other alert and button is ignored.
    if (alert.tag != kInstagramAlertTag || buttonIndex != 1) return;
    openPhotoSharingAppStorePage(services_, services_.overlay);
}

}  // namespace mugzap
