/*
 * Builds the source menu screen. viewDidLoad fills the row titles from the table type, and from
 * the friend's name for type 1, lays them out as fixed-height text rows and, for type 0 only,
 * makes a Cancel button. screen() hands the views to the navigator with the controller as owner,
 * while every callback holds the controller only weakly. A tapped row pushes the album list, the
 * photo grid or the friends list onto the picker stack.
 */
#include "photo_sources/fb_main_selection_view_controller.h"

#include <tuple>

#include "photo_sources/fb_album_table_view_controller.h"
#include "photo_sources/fb_friends_table_view_controller.h"
#include "photo_sources/grid_view_controller.h"
#include "platform/views/font_names.h"
#include "platform/views/gesture_recognizer.h"
#include "platform/views/label.h"
#include "social/graph/kt_image_loader.h"
#include "ui/progress_overlay.h"

namespace mugzap {

namespace {

const Color kSeparator{0.85f, 0.85f, 0.85f, 1};

// A plain text row with a line under it.
class TextCell : public View {
public:
    // The label is inset 10 points on each side and ignores touches, so the row receives the tap.
    explicit TextCell(const Rect& frame) : View(frame) {
        setBackgroundColor(Color{1, 1, 1, 1});
        label_ = Label::make(Rect(10, 0, frame.width() - 20, frame.height()));
        label_->setFont(kBoldSystemFont, 20);
        label_->setUserInteractionEnabled(false);
        addSubview(label_);
    }
    Label& label() { return *label_; }

protected:
    // A 1-point separator along the bottom edge, starting 10 points in to line up with the label.
    void drawContent(BitmapContext& context) const override {
        context.setFillColor(kSeparator);
        context.fillRect(Rect(10, bounds().maxY() - 1, bounds().width() - 10, 1));
    }

private:
    std::shared_ptr<Label> label_;
};

}  // namespace

std::shared_ptr<FBMainSelectionViewController> FBMainSelectionViewController::initWithFacebookMainTableViewType(
    int type, PhotoSourceServices services, std::weak_ptr<FacebookPickerNavigationController> stack) {
    // Built with new because the constructor is private, which std::make_shared cannot reach.
    return std::shared_ptr<FBMainSelectionViewController>(
        new FBMainSelectionViewController(type, std::move(services), std::move(stack)));
}

void FBMainSelectionViewController::viewDidLoad() {
    // Any type other than 0 gets the two friend rows; friendsName_ is read here, so it has to be
    // set beforehand.
    if (tableType_ == 0) data_ = {"My Albums", "My Tagged Pictures", "Friends' Pictures"};
    else data_ = {"Albums by " + friendsName_, "Pictures of " + friendsName_};
    std::tie(window_, view_) = makeScreenViews(*services_.navigator, Color{1, 1, 1, 1});
    tableView_ = ItemScrollView::make(view_->bounds(), services_.animator);
    std::weak_ptr<FBMainSelectionViewController> weak = weak_from_this();
    tableView_->setCellForItem([weak](std::size_t row, std::shared_ptr<View> reusable) -> std::shared_ptr<View> {
        auto self = weak.lock();
        // Rows past the titles get no cell.
        if (!self || row >= self->data_.size()) return nullptr;
        // A reusable view that is a TextCell is refilled; anything else is replaced by a new
        // full-width row.
        auto cell = std::dynamic_pointer_cast<TextCell>(reusable);
        if (!cell) cell = std::make_shared<TextCell>(Rect(0, 0, self->tableView_->bounds().width(), kRowHeight));
        cell->label().setText(self->data_[row]);
        cell->setAccessibility(AccessibleRole::Row, self->data_[row]);
        return cell;
    });
    tableView_->setDidSelectItem([weak](std::size_t row) {
        if (auto self = weak.lock()) self->didSelectRow(row);
    });
    const float width = view_->bounds().width();
    std::vector<Rect> frames;
    // Row i sits at y = i × 44, so three rows give content 132 points tall.
    for (std::size_t i = 0; i < data_.size(); ++i)
        frames.emplace_back(0, static_cast<float>(i) * kRowHeight, width, kRowHeight);
    tableView_->setItemFrames(std::move(frames), {width, static_cast<float>(data_.size()) * kRowHeight});
    view_->addSubview(tableView_);

    if (tableType_ == 0) {
        // A button: the text in a view of its own, which the bar keeps at its size.
        cancelButton_ = View::make(Rect(0, 0, 64, 30));
        auto text = Label::make(cancelButton_->bounds());
        text->setText("Cancel");
        text->setFont(kBarTitleFont, 16);
        text->setTextColor({1, 1, 1, 1});
        text->setTextAlignment(TextAlignment::Center);
        text->setUserInteractionEnabled(false);
        cancelButton_->addSubview(text);
        cancelButton_->setAccessibility(AccessibleRole::Button, "Cancel");
        // The tap holds the controller weakly, as the controller owns the button that holds the
        // recognizer.
        cancelButton_->addGestureRecognizer(std::make_shared<TapGestureRecognizer>([weak](GestureRecognizer&) {
            if (auto self = weak.lock()) self->pressedCancel();
        }));
    }
}

Screen FBMainSelectionViewController::screen() {
    Screen s;
    s.title = "Select Source";
    s.window = window_;
    if (cancelButton_) s.rightBarItems = {cancelButton_};
    // owner keeps the controller alive through the screen; the didDisappear callback holds it only
    // weakly.
    s.owner = shared_from_this();
    std::weak_ptr<FBMainSelectionViewController> weak = weak_from_this();
    s.didDisappear = [weak](bool) {
        if (auto self = weak.lock()) self->viewDidDisappear();
    };
    return s;
}

void FBMainSelectionViewController::didSelectRow(std::size_t row) {
    auto stack = stack_.lock();
    // Nothing happens once the picker stack is gone.
    if (!stack) return;
    // Row 0 opens the album list with the same type, passing albumID_ on for type 1; row 1 opens
    // the grid at "me" for type 0 or at albumID_ otherwise; row 2 exists only for type 0 and opens
    // the friends list.
    if (row == 0) {
        auto albums =
            FBAlbumTableViewControllerViewController::initWithFacebookTableViewType(tableType_, services_, stack_);
        if (tableType_ == 1) albums->setAlbumID(albumID_);
        stack->pushController(albums, true);
    } else if (row == 1) {
        auto grid = GridViewController::init(services_, stack_);
        grid->setAlbumID(tableType_ == 0 ? "me" : albumID_);
        stack->pushController(grid, true);
    } else if (row == 2 && tableType_ == 0) {
        stack->pushController(FBFriendsTableViewController::init(services_, stack_), true);
    }
}

void FBMainSelectionViewController::pressedCancel() {
    // The overlay and pending downloads are stopped before the stack closes.
    services_.overlay->dismissOverlay();
    services_.imageLoader->cancelImageDownloads();
    if (auto stack = stack_.lock()) stack->dismiss(true);
}

void FBMainSelectionViewController::viewDidDisappear() { services_.imageLoader->cancelImageDownloads(); }

}  // namespace mugzap
