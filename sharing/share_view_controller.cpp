/*
 * Runs the share screen. It builds a table of five channel rows, each row with a button, above or
 * beside a thumbnail, and lays them out again on every resize. A press routes by row to one
 * channel, which swaps the button for a spinner and works through the injected services. Success
 * shows a done mark, a random word with its sound, and a significant event; failure puts the
 * button back. Each row's state is read only from its accessory view. Callbacks hold the screen
 * weakly. viewDidLoad must run after the picture is set and before screen() or any press.
 */
#include "sharing/share_view_controller.h"

#include <algorithm>

#include "analytics/usage_analytics.h"
#include "platform/host/audio.h"
#include "platform/runtime/console.h"
#include "platform/storage/files.h"
#include "platform/graphics/image_codec.h"
#include "platform/runtime/main_queue.h"
#include "platform/resources/named_image.h"
#include "platform/host/photo_library.h"
#include "platform/resources/resources.h"
#include "platform/host/url_opening.h"
#include "platform/views/activity_indicator_view.h"
#include "platform/views/animator.h"
#include "platform/views/font_names.h"
#include "platform/views/gesture_recognizer.h"
#include "platform/views/image_view.h"
#include "platform/views/table_view.h"
#include "platform/storage/xdg_dirs.h"
#include "ui/appearance.h"
#include "ui/photo_sharing_store.h"
#include "sharing/share_layout.h"
#include "sharing/share_pictures.h"
#include "sharing/share_texts.h"
#include "sharing/tweet_sheet.h"
#include "social/graph/facebook_permissions.h"
#include "ui/progress_overlay.h"
#include "ui/section_header.h"

namespace mugzap {

namespace {

// The resource name of the watermark drawn over every picture this screen sends.
constexpr const char* kWatermark = "8";
constexpr const char* kSharedLogo = "CellSharedLogo";
constexpr const char* kSavedLogo = "CellSavedLogo";
constexpr Size kRowButtonSize{95, 27};
// This matches the footer height that shareLayout counts when it decides whether the thumbnail
// fits above the table, so the two must stay equal.
constexpr float kFooterHeight = 60;
constexpr float kEncourageSide = 300;
constexpr float kEncourageFontSize = 40;
constexpr double kEncourageFadeIn = 0.5;
constexpr double kEncourageFadeOut = 1.0;
// Indexed by row, so the order must follow the row constants that pressedShareButton switches on.
const char* const kRowTitles[] = {"Facebook", "Twitter", "Instagram", "Email", "Save to Library"};

void showOverlayError(ProgressOverlay* overlay, const std::string& status) {
    // A null overlay shows nothing, and the error picture stays up for the overlay's standard
    // duration.
    if (overlay) overlay->showPicture(ProgressOverlay::Picture::Error, {}, status, kProgressOverlayPictureDuration);
}

}  // namespace

// Every callback here relies on weak_from_this and shared_from_this, which work only for an object
// owned by a shared_ptr, so screens are made through this factory.
std::shared_ptr<ShareViewController> ShareViewController::init(ShareServices services) {
    return std::shared_ptr<ShareViewController>(new ShareViewController(std::move(services)));
}

ShareViewController::ShareViewController(ShareServices services) : services_(std::move(services)) {
    // With no home given, the data directory is used, and the Instagram file is written under it.
    if (services_.applicationHome.empty()) services_.applicationHome = dataDirectory();
}

ShareViewController::~ShareViewController() {
    // Stops any encouragement sound that is still playing when the screen goes.
    if (audioPlayer_) audioPlayer_->stop();
}

void ShareViewController::logEvent(const std::string& name) const {
    if (services_.analytics) services_.analytics->logEvent(name);
}

void ShareViewController::significantEvent() const {
    if (services_.userDidSignificantEvent) services_.userDidSignificantEvent();
}

// The alert service gets only a weak handle, so an alert that is still open doesn't keep the
// screen alive.
void ShareViewController::showAlert(const Alert& alert) { services_.alerts->show(alert, weak_from_this()); }

// The watermarked picture is rebuilt on every call, with nothing cached.
Image ShareViewController::watermarkedPicture() const { return watermarkImage(imageToPost_, imageNamed(kWatermark)); }

void ShareViewController::viewDidLoad() {
    // Words and sounds are copied in the same order so that one index picks a matching pair. The
    // duplicate entry is kept on purpose, which weights the draw.
    for (const Encouragement& e : kEncouragements) {
        wordsOfEncouragement_.push_back(e.word);
        soundsOfEncouragement_.push_back(e.sound);
    }
    fbPerms_ = facebookPermissions();

    // Requires a navigator. The window it makes sizes the view and the whole-screen paper.
    window_ = services_.navigator->makeScreenWindow();
    view_ = View::make(window_->bounds());
    window_->addSubview(view_);
    // On a wide window the rows keep to a readable width, centred on the paper.
    const Rect whole = view_->bounds();
    const Image paper =
        imageNamed(prefersDark(services_.appearance) ? "backgroundwithshadowDark" : "backgroundwithshadow");
    wholePaper_ = ImageView::make(whole, paper);
    wholePaper_->setUserInteractionEnabled(false);
    view_->addSubview(wholePaper_);
    // The picture that is about to leave, above the rows (beside them on a low window).
    thumbnail_ = ImageView::make({}, imageToPost_);
    thumbnail_->setContentMode(ViewContentMode::ScaleAspectFit);
    thumbnail_->setUserInteractionEnabled(false);
    thumbnail_->setAccessibility(AccessibleRole::Image, "Your picture");
    view_->addSubview(thumbnail_);
    // The layout is computed here only to give the table its first frame, so that b below has the
    // width the cells and the label are built for.
    const ShareLayout layout = shareLayout(whole.size, imageToPost_.size());
    tableView_ = TableView::make(layout.table);
    auto background = ImageView::make({}, paper);
    background->setUserInteractionEnabled(false);
    tableView_->setBackgroundView(background);
    view_->addSubview(tableView_);

    const Rect b = tableView_->bounds();
    encourageLabel_ =
        Label::make(Rect(b.midX() - kEncourageSide / 2, b.midY() - kEncourageSide / 2, kEncourageSide, kEncourageSide));
    encourageLabel_->setTextColor({1, 1, 1, 1});
    encourageLabel_->setFont(kFontName, kEncourageFontSize);
    encourageLabel_->setNumberOfLines(0);
    encourageLabel_->setTextAlignment(TextAlignment::Center);
    encourageLabel_->setUserInteractionEnabled(false);
    encourageLabel_->setAccessibility(AccessibleRole::Label, {});

    // Section 0: a row per channel, each with its button; section 1 only carries the footer.
    TableViewSection channels;
    channels.header = sectionHeader("Sharing");
    // Each button's handler lives in the button, which this screen owns through switchArray_ and
    // the table, so capturing a strong pointer would form a cycle.
    std::weak_ptr<ShareViewController> weak = weak_from_this();
    for (int row = 0; row < kRowCount; ++row) {
        // Cells are built at the table's width less the group inset on both sides, which is why
        // layOut rebuilds them after a resize.
        auto cell = TableViewCell::make(kRowTitles[row], b.size.width - 2 * TableView::kGroupInset);
        // The row itself takes no taps: it names the group its button belongs to.
        cell->setAccessibility(AccessibleRole::Group, kRowTitles[row]);
        const bool save = row == SaveToLibrary;
        auto button = imageButton(imageNamed(save ? "CellSaveButton" : "CellShareButton"), {}, [weak, row] {
            if (auto self = weak.lock()) self->pressedShareButton(row);
        });
        button->setAccessibility(AccessibleRole::Button, save ? "Save" : "Share", kRowTitles[row]);
        button->setBounds(Rect({0, 0}, kRowButtonSize));
        // The tag equals the row, the same index the handler passes to pressedShareButton.
        button->setTag(row);
        // The row's height is a finger's: the button takes touches in all of it, beyond its 27-point picture.
        button->setMinimumHitSide(kMinimumHitSide);
        cell->setAccessoryView(button);
        // The buttons are kept by row so that restoreButton can put the same button back and
        // rowState can recognise it by identity.
        switchArray_.push_back(button);
        channels.cells.push_back(cell);
    }
    TableViewSection footer;
    // An empty header still gives the footer section the spacing that shareTableHeight counts.
    footer.header = sectionHeader("");
    footer.footer = encourageLabel_;
    footer.footerHeight = kFooterHeight;
    tableView_->setSections({channels, footer});
    layOut(whole.size);
}

// Runs on load and on each resize. The window, the view and the paper take the whole area, and the
// thumbnail and table take the frames shareLayout picks for it.
void ShareViewController::layOut(Size area) {
    window_->setFrame(Rect({0, 0}, area));
    view_->setFrame(Rect({0, 0}, area));
    const ShareLayout layout = shareLayout(area, imageToPost_.size());
    wholePaper_->setFrame(view_->bounds());
    // One paper behind everything: the table's own shows only when the table is the whole screen.
    const bool tableIsWhole = layout.table == view_->bounds();
    wholePaper_->setHidden(tableIsWhole);
    thumbnail_->setFrame(layout.thumbnail);
    // An empty thumbnail rect means there is no room for the picture, so it is hidden rather than
    // drawn at zero size.
    thumbnail_->setHidden(layout.thumbnail.isEmpty());
    tableView_->setFrame(layout.table);
    if (const auto& paper = tableView_->backgroundView()) {
        paper->setFrame(tableView_->bounds());
        paper->setHidden(!tableIsWhole);
    }
    // The rows and the footer follow the table's new width.
    tableView_->setSections(std::vector(tableView_->sections()));
}

// viewDidLoad must have run first, or the window is empty. The resize hook ignores sizes that are
// zero or negative, and it ignores a screen that has gone. owner keeps this controller alive for
// as long as the Screen is held.
Screen ShareViewController::screen() {
    Screen s;
    s.title = "Share";
    s.window = window_;
    s.didResize = [weak = weak_from_this()](Size size) {
        if (auto self = weak.lock(); self && self->view_ && size.width > 0 && size.height > 0) self->layOut(size);
    };
    s.owner = shared_from_this();
    return s;
}

TableViewCell* ShareViewController::cellForRow(int row) const {
    // Rows live in section 0, and there is no cell before the table exists.
    return tableView_ ? tableView_->cellForRow(0, static_cast<std::size_t>(row)) : nullptr;
}

// The state is derived from the accessory view. The row's own button means Idle, a spinner means
// Busy, and anything else means Done, including a missing accessory. A missing cell reads as Idle.
ShareViewController::RowState ShareViewController::rowState(int row) const {
    const TableViewCell* cell = cellForRow(row);
    if (!cell) return RowState::Idle;
    const auto& accessory = cell->accessoryView();
    if (accessory && accessory == switchArray_[static_cast<std::size_t>(row)]) return RowState::Idle;
    if (dynamic_cast<const ActivityIndicatorView*>(accessory.get())) return RowState::Busy;
    return RowState::Done;
}

void ShareViewController::startBusy(int row) {
    TableViewCell* cell = cellForRow(row);
    if (!cell) return;
    auto indicator =
        ActivityIndicatorView::make(switchArray_[static_cast<std::size_t>(row)]->frame(), ActivityIndicatorStyle::Gray);
    indicator->startAnimating();
    indicator->setAccessibility(AccessibleRole::ProgressIndicator, row == SaveToLibrary ? "Saving" : "Sharing");
    cell->setAccessoryView(indicator);
}

void ShareViewController::restoreButton(int row) {
    TableViewCell* cell = cellForRow(row);
    if (!cell) return;
    // The spinner is stopped and detached before the original button goes back.
    if (auto* indicator = dynamic_cast<ActivityIndicatorView*>(cell->accessoryView().get())) indicator->stopAnimating();
    cell->setAccessoryView(nullptr);
    cell->setAccessoryView(switchArray_[static_cast<std::size_t>(row)]);
}

void ShareViewController::markDone(int row, const char* logo) {
    TableViewCell* cell = cellForRow(row);
    if (!cell) return;
    if (auto* indicator = dynamic_cast<ActivityIndicatorView*>(cell->accessoryView().get())) indicator->stopAnimating();
    cell->setAccessoryView(nullptr);
    const Image mark = imageNamed(logo);
    auto done = ImageView::make(Rect({0, 0}, mark.size()), mark);
    done->setUserInteractionEnabled(false);
    // The label is chosen by pointer identity. Callers must pass kSavedLogo itself, because
    // another string with the same text would read "Shared!".
    done->setAccessibility(AccessibleRole::Image, logo == kSavedLogo ? "Saved!" : "Shared!");
    cell->setAccessoryView(done);
}

void ShareViewController::succeeded(int row, const char* logo) {
    // Shared by Facebook, email and any other caller: the done mark, then the word and sound, then
    // the significant event.
    markDone(row, logo);
    showCoolLabel();
    significantEvent();
}

void ShareViewController::pressedShareButton(int tag) {
    // A row that is busy or done has no button to press.
    if (tag < 0 || tag >= kRowCount || rowState(tag) != RowState::Idle) return;
    switch (tag) {
        case Facebook: shareOnFacebook(); break;
        case Twitter: shareOnTwitter(); break;
        case Instagram: shareOnInstagram(); break;
        case Email: shareByEmail(); break;
        case SaveToLibrary: saveToLibrary(); break;
        default: break;
    }
}

void ShareViewController::showCoolLabel() {
    const std::size_t count = wordsOfEncouragement_.size();
    if (count == 0) return;
    std::size_t index = 0;
    if (services_.randomIndex) {
        // The modulo keeps an injected index in range. With 36 words, 40 gives 4, which is
        // "Superb!" with the sound "superb".
        index = services_.randomIndex(count) % count;
    } else {
        index = std::uniform_int_distribution<std::size_t>(0, count - 1)(random_);
    }
    // The sounds live in their own folder of the resources; the shared audio session needs no activating here.
    const auto sound = pathForResource("sounds/" + soundsOfEncouragement_[index], "mp3");
    // A missing sound file or audio service leaves the word shown without a sound. A new sound
    // stops the one before it.
    if (!sound.empty() && services_.audio) {
        if (audioPlayer_) audioPlayer_->stop();
        audioPlayer_ = services_.audio->makePlayer(sound);
        if (audioPlayer_) {
            audioPlayer_->prepareToPlay();
            audioPlayer_->play();
        }
    }
    encourageLabel_->setText(wordsOfEncouragement_[index]);
    std::weak_ptr<ShareViewController> weak = weak_from_this();
    // The word fades in over 0.5 s, and then a second animation fades it out over 1 s. The second
    // runs only if the screen still exists.
    services_.animator->animate(
        *view_, kEncourageFadeIn, [this] { encourageLabel_->setAlpha(1); },
        [weak](bool) {
            auto self = weak.lock();
            if (!self) return;
            self->services_.animator->animate(*self->view_, kEncourageFadeOut,
                                              [&] { self->encourageLabel_->setAlpha(0); });
        });
}

// Facebook: there is no system compose sheet on the desktop, so the application's own client posts.
void ShareViewController::shareOnFacebook() {
    // The row stays busy until the caption alert is answered. A success only opens that alert, and
    // the alert's dismissal either posts or puts the button back.
    startBusy(Facebook);
    std::weak_ptr<ShareViewController> weak = weak_from_this();
    auto onError = [weak](const std::string& reason) {
        auto self = weak.lock();
        if (!self) return;
        self->restoreButton(Facebook);
        MUGZAP_LOG("Error while logging in: %s", reason.c_str());
        self->showAlert({"Error!", "Could not sign in with Facebook. Please try again.", "OK", {}, 0});
    };
    // With no login service the error path runs at once, so the button comes back and the sign-in
    // alert shows.
    if (!services_.loginToFacebook) return onError("no social-network client");
    services_.loginToFacebook(
        fbPerms_,
        [weak] {
            // The caption alert is pre-filled with the Facebook text. Its tag routes the answer
            // back through alertViewDidDismissWithButtonIndex.
            if (auto self = weak.lock())
                self->showAlert(
                    {"Enter Facebook Caption", "", "Cancel", {"Post"}, kFacebookCaptionAlertTag, facebookText()});
        },
        onError);
}

void ShareViewController::postToFacebook(const std::string& caption) {
    std::weak_ptr<ShareViewController> weak = weak_from_this();
    auto onError = [weak](const std::string& reason) {
        auto self = weak.lock();
        if (!self) return;
        MUGZAP_LOG("Error while posting message to Facebook: %s", reason.c_str());
        self->logEvent("Facebook posting error");
        self->restoreButton(Facebook);
        // After a failed post the client is logged out before the alert shows.
        if (self->services_.logoutOfFacebook) self->services_.logoutOfFacebook();
        self->showAlert({"Error!", "Could not post to Facebook. Please try again.", "OK", {}, 0});
    };
    if (!services_.postPhotoToFacebook) return onError("no social-network client");
    services_.postPhotoToFacebook(
        caption, watermarkedPicture(),
        [weak] {
            auto self = weak.lock();
            if (!self) return;
            self->succeeded(Facebook, kSharedLogo);
            self->logEvent("Posted Image to Facebook");
        },
        onError);
}

// Twitter: our own tweet sheet posts with the first account the user authorised,
// asking for an authorisation when there is none yet.
void ShareViewController::shareOnTwitter() {
    startBusy(Twitter);
    std::weak_ptr<ShareViewController> weak = weak_from_this();
    auto notAccessible = [weak] {
        auto self = weak.lock();
        if (!self) return;
        self->restoreButton(Twitter);
        self->showAlert({"Error", "Twitter is not accessible or the user has not setup an account", "Ok", {}, 0});
    };
    const TwitterUtilServices& twitter = services_.twitter;
    // Without a consumer key, an accounts service or a way to present the sheet, Twitter counts as
    // unavailable. The failure is queued to the main queue rather than run inside this call.
    if (twitter.consumer.key.empty() || !twitter.accounts || !services_.presentTweetSheet)
        return services_.mainQueue->async(notAccessible);
    MainQueue* queue = services_.mainQueue;
    // The picture and the watermark are captured by value, so the background work never touches
    // this screen.
    const Image picture = imageToPost_, watermark = imageNamed(kWatermark);
    TwitterUtil::firstAccount(twitter, [weak, queue, picture, watermark,
                                        notAccessible](std::optional<TwitterAccount> account) {
        auto self = weak.lock();
        if (!self) return;
        // With no authorised account the button comes back and the unavailable alert shows.
        if (!account) return notAccessible();
        self->services_.background(
            [weak, queue, picture, watermark, twitter = self->services_.twitter, account = *account] {
                // The sheet and its watermarked picture are built on a background thread. Only its
                // presentation goes back to the main queue.
                auto sheet = TweetSheet::make(twitter, account, tweetText(), watermarkImage(picture, watermark),
                                              [weak](TweetSheet::Result result) {
                                                  if (auto me = weak.lock())
                                                      me->tweetSheetFinished(result == TweetSheet::Result::Done);
                                              });
                queue->async([weak, sheet] {
                    if (auto me = weak.lock()) me->services_.presentTweetSheet(sheet);
                });
            });
    });
}

void ShareViewController::tweetSheetFinished(bool sent) {
    if (!sent) {
        // A cancelled sheet puts the button back and logs the cancellation, with no alert.
        restoreButton(Twitter);
        logEvent("Cancelled Tweet");
        return;
    }
    markDone(Twitter, kSharedLogo);
    showCoolLabel();
    // Only a sent tweet follows the product account, after the done mark and the encouragement.
    TwitterUtil::followThisUser(services_.twitter, kProductTwitterAccount, false);
    significantEvent();
    logEvent("Tweeted Image");
}

// This row never shows a spinner. The file is written and handed over at once, so failures only
// flash the overlay.
void ShareViewController::shareOnInstagram() {
    logEvent("Clicked Instagram button");
    if (!services_.urls->canOpenURL(kInstagramAppUrl)) {
        // The alert's tag sends the Download choice, button index 1, to the store page.
        showAlert({"",
                   "Please download and install Instagram to upload photos",
                   "No thanks",
                   {"Download"},
                   kInstagramAlertTag});
        return;
    }
    const auto file = services_.applicationHome / "Documents" / "Share.ig";
    // The picture is squared first and then watermarked, and encoded as JPEG at full quality.
    auto jpeg = jpegRepresentation(watermarkImage(instagramPicture(imageToPost_), imageNamed(kWatermark)), 1.0f);
    std::optional<Error> error;
    std::error_code made;
    // Without a folder of the user's own, nowhere to hand the file over.
    if (services_.applicationHome.empty()) error = Error{kFileErrorDomain, ENOENT, "No folder for Share.ig"};
    else if (!jpeg) error = jpeg.error();
    else if (std::filesystem::create_directories(file.parent_path(), made); made)
        error = Error{kFileErrorDomain, made.value(), made.message()};
    else error = writeFileAtomically(file, jpeg.value());
    if (error) {
        MUGZAP_LOG("Could not write %s: %s", file.c_str(), error->description.c_str());
        showOverlayError(services_.overlay, "Can't open Instagram");
        return;
    }
    // The hand-off is kept in a member so that it outlives this call while the "open in" menu is
    // up.
    documentController_ = DocumentHandOff{file, kInstagramTypeIdentifier, {{kInstagramCaptionKey, kInstagramCaption}}};
    if (!services_.documents || !services_.documents->presentOpenInMenu(*documentController_))
        showOverlayError(services_.overlay, "Can't open Instagram");
}

void ShareViewController::shareByEmail() {
    // Mail is checked before the spinner, so a missing account leaves the button in place and
    // shows an alert.
    if (!services_.mail || !services_.mail->canSendMail()) {
        showAlert({"Error!", "Email is not setup on theis device. Setup an account to email Mugzap pics", "OK", {}, 0});
        return;
    }
    startBusy(Email);
    std::weak_ptr<ShareViewController> weak = weak_from_this();
    MainQueue* queue = services_.mainQueue;
    const Image picture = imageToPost_, watermark = imageNamed(kWatermark);
    services_.background([weak, queue, picture, watermark] {
        // The PNG result sits behind a shared_ptr so that the main-queue lambda, whose captures
        // are const, can still move the bytes into the attachment.
        auto png =
            std::make_shared<Result<std::vector<std::uint8_t>>>(pngRepresentation(watermarkImage(picture, watermark)));
        queue->async([weak, png] {
            auto self = weak.lock();
            if (!self) return;
            // A failed encoding is reported as a failed compose, which puts the button back and
            // shows the overlay error.
            if (!*png) return self->mailComposeControllerDidFinish(MailComposeResult::Failed, png->error());
            MailMessage message;
            message.subject = kEmailSubject;
            message.body = emailBody();
            message.attachments.push_back({std::move(png->value()), "image/png", kEmailAttachmentName});
            self->services_.mail->compose(message, [weak](MailComposeResult result, std::optional<Error> error) {
                if (auto me = weak.lock()) me->mailComposeControllerDidFinish(result, error);
            });
        });
    });
}

// Only Sent counts as success. Any other result restores the button, and only a result that
// carries an error also shows the overlay and logs.
void ShareViewController::mailComposeControllerDidFinish(MailComposeResult result, const std::optional<Error>& error) {
    if (result == MailComposeResult::Sent) {
        logEvent("Sent email");
        succeeded(Email, kSharedLogo);
        return;
    }
    restoreButton(Email);
    if (error) {
        showOverlayError(services_.overlay, "Error sending email. Please try again.");
        logEvent("Error sending email");
        MUGZAP_LOG("Error sending email: %s", error->description.c_str());
    }
}

void ShareViewController::saveToLibrary() {
    startBusy(SaveToLibrary);
    std::weak_ptr<ShareViewController> weak = weak_from_this();
    auto completion = [weak](std::optional<Error> error) {
        if (auto self = weak.lock()) self->imageDidFinishSaving(error, SaveToLibrary);
    };
    // With no photo library, the completion runs at once with a not-found error, so the usual
    // failure path restores the row.
    if (!services_.photoLibrary) return completion(Error{kFileErrorDomain, ENOENT, "No photo library"});
    services_.photoLibrary->writeImageToSavedPhotosAlbum(watermarkedPicture(), completion);
}

void ShareViewController::imageDidFinishSaving(const std::optional<Error>& error, int buttonTag) {
    if (error) {
        showOverlayError(services_.overlay, "Error saving! Try again.");
        restoreButton(buttonTag);
        logEvent("Error saving image");
        MUGZAP_LOG("Error saving image: %s", error->description.c_str());
        return;
    }
    // Unlike succeeded, the word appears before the saved mark.
    showCoolLabel();
    markDone(buttonTag, kSavedLogo);
    significantEvent();
    logEvent("Saved image to library");
}

// Button index 1 is the first extra button, "Post" or "Download". Any other choice on the caption
// alert puts the Facebook button back, and a caption with no text field posts an empty string.
void ShareViewController::alertViewDidDismissWithButtonIndex(const Alert& alert, int buttonIndex) {
    if (alert.tag == kFacebookCaptionAlertTag) {
        if (buttonIndex == 1) postToFacebook(alert.textFieldText.value_or(""));
        else restoreButton(Facebook);
    } else if (alert.tag == kInstagramAlertTag && buttonIndex == 1) {
        openPhotoSharingAppStorePage(services_, services_.overlay);
    }
}

}  // namespace mugzap
