#pragma once
// The share screen: where the finished picture leaves the application. A
// grouped table with one row per channel (Facebook, Twitter, Instagram, Email,
// Save to Library); each row's button starts its channel. Every picture sent
// carries the watermark strip. A success replaces the row's button by a done
// mark, plays a word of encouragement and counts for the rating prompt.

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "platform/host/alerts.h"
#include "platform/host/document_interaction.h"
#include "platform/runtime/error.h"
#include "platform/graphics/image.h"
#include "platform/host/mail_composer.h"
#include "platform/views/image_view.h"
#include "platform/views/navigation.h"
#include "sharing/twitter_util.h"
#include "ui/screen_context.h"

namespace mugzap {

class Animator;
class AudioPlayer;
class AudioServices;
class ImageView;
class Label;
class MainQueue;
class PhotoLibrary;
class ProgressOverlay;
class TableView;
class TableViewCell;
class TweetSheet;
class UrlOpener;
class UsageAnalytics;
class View;

struct ShareServices : ScreenContext {
    ProgressOverlay* overlay = nullptr;
    Navigator* navigator = nullptr;
    PhotoLibrary* photoLibrary = nullptr;
    MailComposer* mail = nullptr;
    DocumentInteraction* documents = nullptr;
    // Runs work on a background queue.
    std::function<void(std::function<void()>)> background;
    // A number below count; uniformly random when absent.
    std::function<std::size_t(std::size_t count)> randomIndex;
    // The application's home folder (Documents/ lives there); the data folder when empty.
    std::filesystem::path applicationHome;
    // Social-network login with the permissions: calls exactly one of the two on the main thread. Absent: login fails.
    std::function<void(const std::vector<std::string>& permissions, std::function<void()> onSuccess,
                       std::function<void(const std::string& reason)> onError)>
        loginToFacebook;
    // Posts the picture with the caption to the user's album: one call on the main thread. Absent: posting fails.
    std::function<void(const std::string& message, const Image& picture, std::function<void()> onSuccess,
                       std::function<void(const std::string& reason)> onError)>
        postPhotoToFacebook;
    // Logs the social-network client out.
    std::function<void()> logoutOfFacebook;
    // Counts a significant event for the rating prompt (a picture sent on). Absent: not counted.
    std::function<void()> userDidSignificantEvent;
    // The Twitter accounts and signed requests; without a consumer key or an account store
    // Twitter is not accessible.
    TwitterUtilServices twitter;
    // Shows the tweet sheet and closes it once its completion has run. Absent: there is no sheet.
    std::function<void(std::shared_ptr<TweetSheet>)> presentTweetSheet;
};

class ShareViewController : public AlertViewDelegate, public std::enable_shared_from_this<ShareViewController> {
public:
    enum Row : int { Facebook = 0, Twitter = 1, Instagram = 2, Email = 3, SaveToLibrary = 4 };
    enum class RowState { Idle, Busy, Done };
    static constexpr int kRowCount = 5;
    static constexpr int kInstagramAlertTag = 1;
    static constexpr int kFacebookCaptionAlertTag = 2;
    static constexpr const char* kFontName = "HelveticaNeueLTStd-BdCn";

    static std::shared_ptr<ShareViewController> init(ShareServices services);
    ~ShareViewController() override;

    void setImageToPost(Image image) { imageToPost_ = std::move(image); }
    const Image& imageToPost() const { return imageToPost_; }

    // Builds the table, the label and the lists.
    void viewDidLoad();
    // The screen as the navigator shows it, after viewDidLoad.
    Screen screen();

    // A row button's action; the tag is the row.
    void pressedShareButton(int tag);
    // Plays one word of encouragement with its sound.
    void showCoolLabel();

    void alertViewDidDismissWithButtonIndex(const Alert& alert, int buttonIndex) override;
    void mailComposeControllerDidFinish(MailComposeResult result, const std::optional<Error>& error);
    void imageDidFinishSaving(const std::optional<Error>& error, int buttonTag);

    // State, for hosts and tests.
    const std::shared_ptr<View>& view() const { return view_; }
    const std::shared_ptr<TableView>& tableView() const { return tableView_; }
    // The picture shown above (or beside) the rows.
    const std::shared_ptr<ImageView>& thumbnail() const { return thumbnail_; }
    const std::vector<std::shared_ptr<ImageView>>& switchArray() const { return switchArray_; }
    const std::shared_ptr<Label>& encourageLabel() const { return encourageLabel_; }
    const std::vector<std::string>& wordsOfEncouragement() const { return wordsOfEncouragement_; }
    const std::vector<std::string>& soundsOfEncouragement() const { return soundsOfEncouragement_; }
    const std::vector<std::string>& fbPerms() const { return fbPerms_; }
    const AudioPlayer* audioPlayer() const { return audioPlayer_.get(); }
    const std::optional<DocumentHandOff>& documentController() const { return documentController_; }
    TableViewCell* cellForRow(int row) const;
    RowState rowState(int row) const;

private:
    explicit ShareViewController(ShareServices services);
    void logEvent(const std::string& name) const;
    void significantEvent() const;
    Image watermarkedPicture() const;
    void showAlert(const Alert& alert);
    // Places the picture and the table for the content area's size.
    void layOut(Size area);

    void startBusy(int row);
    void restoreButton(int row);
    void markDone(int row, const char* logo);
    void succeeded(int row, const char* logo);

    void shareOnFacebook();
    void postToFacebook(const std::string& caption);
    void shareOnTwitter();
    void tweetSheetFinished(bool sent);
    void shareOnInstagram();
    void shareByEmail();
    void saveToLibrary();

    ShareServices services_;
    Image imageToPost_;
    std::shared_ptr<View> window_, view_;
    std::shared_ptr<TableView> tableView_;
    std::shared_ptr<ImageView> wholePaper_, thumbnail_;
    std::vector<std::shared_ptr<ImageView>> switchArray_;
    std::shared_ptr<Label> encourageLabel_;
    std::unique_ptr<AudioPlayer> audioPlayer_;
    std::optional<DocumentHandOff> documentController_;
    std::vector<std::string> wordsOfEncouragement_, soundsOfEncouragement_, fbPerms_;
    std::mt19937 random_{std::random_device{}()};
};

}  // namespace mugzap
