#pragma once
// The info screen: the maker's other apps, the product's accounts to follow
// and the bug-report address, in a grouped table; its Share button
// recommends the application by Facebook, Twitter, a text message or mail.
// A recommendation that went out counts for the rating prompt.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/host/alerts.h"
#include "platform/host/mail_composer.h"
#include "platform/host/text_messages.h"
#include "platform/runtime/error.h"
#include "platform/views/action_sheet.h"
#include "platform/views/navigation.h"
#include "sharing/facebook_sharing.h"
#include "sharing/twitter_util.h"
#include "ui/screen_context.h"

namespace mugzap {

class KTFacebook;
class ProgressOverlay;
class TableView;
class TweetSheet;

struct InfoServices : ScreenContext {
    ProgressOverlay* overlay = nullptr;
    Navigator* navigator = nullptr;
    MailComposer* mail = nullptr;         // none: mail is not accessible
    MessageComposer* messages = nullptr;  // none: messages are not accessible
    // The Graph client, configured; none: signing in fails.
    KTFacebook* facebook = nullptr;
    // Hands a fresh login's token to the maker SDK.
    FacebookTokenHandOff registerFacebookToken;
    // Follows an account on Twitter, with feedback.
    std::function<void(const std::string& user)> followOnTwitter;
    // Counts a significant event for the rating prompt. Absent: not counted.
    std::function<void()> userDidSignificantEvent;
    // The Twitter accounts and signed requests; without a consumer key, an account store or a
    // tweet sheet Twitter is not accessible.
    TwitterUtilServices twitter;
    // Shows the tweet sheet and closes it once its completion has run.
    std::function<void(std::shared_ptr<TweetSheet>)> presentTweetSheet;
};

// One of the maker's other apps, as the info screen lists it.
struct MakerApp {
    const char* name;
    const char* thumbnail;  // artwork name
    const char* storeId;
};

class InfoViewController : public AlertViewDelegate,
                           public ActionSheetDelegate,
                           public std::enable_shared_from_this<InfoViewController> {
public:
    enum Section : int { OtherApps = 0, Follow = 1, BugReports = 2 };
    enum ShareButton : int { ShareFacebook = 0, ShareTwitter = 1, ShareMessage = 2, ShareEmail = 3 };
    static constexpr int kShareSheetTag = 0;
    static constexpr int kInstagramAlertTag = 1;

    static std::shared_ptr<InfoViewController> init(InfoServices services);

    // Builds the table and the bar's buttons.
    void viewDidLoad();
    // The screen as the navigator shows it (modally), after viewDidLoad.
    Screen screen();

    // Actions.
    void pressedShare();
    void pressedDone();
    void didSelectRow(int section, int row);

    void alertViewDidDismissWithButtonIndex(const Alert& alert, int buttonIndex) override;
    void actionSheetClickedButtonAtIndex(const ActionSheet& sheet, int buttonIndex) override;
    void mailComposeControllerDidFinish(MailComposeResult result, const std::optional<Error>& error);
    void messageComposeViewControllerDidFinish(MessageComposeResult result);

    // State, for hosts and tests.
    const std::shared_ptr<View>& view() const { return view_; }
    const std::shared_ptr<TableView>& tableView() const { return tableView_; }
    const std::vector<std::string>& fbPerms() const { return fbPerms_; }
    // The share sheet while it is up.
    std::shared_ptr<ActionSheet> shareSheet() const;

    // The listed apps and the fixed addresses.
    static const std::vector<MakerApp>& makerApps();
    static constexpr const char* kSupportAddress = "support@mugzap.github.io";
    // The maker's catalogue in a store app (phones have one; a desktop that handles the scheme
    // gets it), and on the software site: given to the store hand-off in place of a store
    // identifier, it makes the site's search page.
    static constexpr const char* kCatalogueInStoreApp = "itms-apps://itunes.apple.com/developer/velqor/id651409400";
    static constexpr const char* kCatalogueAddress = "search?q=velqor";

private:
    explicit InfoViewController(InfoServices services);
    void logEvent(const std::string& name) const;
    void significantEvent() const;
    void showAlert(const Alert& alert);
    void showOverlayPicture(bool success, const std::string& status) const;

    void shareOnFacebook();
    void postToFacebookFeed();
    void shareOnTwitter();
    void shareByMessage();
    void shareByEmail();
    void sendBugReport();
    void composeMail(const MailMessage& message);

    InfoServices services_;
    std::shared_ptr<View> window_, view_;
    std::shared_ptr<TableView> tableView_;
    std::weak_ptr<ActionSheet> shareSheet_;
    std::vector<std::string> fbPerms_;
};

// The recommendations' texts.
std::string infoTweetText();
std::string infoMessageBody();
std::string infoEmailBody();

}  // namespace mugzap
