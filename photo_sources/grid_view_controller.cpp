/*
 * Runs the photo grid screen. viewDidLoad builds the background and the item scroll view, then
 * loadImages asks the Graph API for 27 photos at imagesOffset_. pageArrived appends each photo's
 * thumbnail and full-size URL, lays the grid out again and moves the offset on, or marks the end.
 * Scrolling past the bottom asks for the next page while doneRefreshingImages_ shows none is
 * pending. Thumbnail downloads stop while the grid scrolls and restart with a reload once it
 * rests; a tapped photo is fetched at full size and passed to the stack's fbImgDelegate.
 */
#include "photo_sources/grid_view_controller.h"

#include <tuple>

#include "photo_sources/fb_image_cell.h"
#include "photo_sources/list_request_failure.h"
#include "platform/resources/named_image.h"
#include "social/graph/kt_facebook.h"
#include "social/graph/kt_image_loader.h"
#include "ui/appearance.h"
#include "ui/progress_overlay.h"

namespace mugzap {

namespace {

constexpr const char* kLoadingStatus = "Loading...";

// Returns an empty string when the key is missing or its value is not a string.
std::string urlOf(const nlohmann::json& element, const char* key) {
    const auto it = element.find(key);
    return it != element.end() && it->is_string() ? it->get<std::string>() : std::string();
}

}  // namespace

std::shared_ptr<GridViewController> GridViewController::init(PhotoSourceServices services,
                                                             std::weak_ptr<FacebookPickerNavigationController> stack) {
    return std::shared_ptr<GridViewController>(new GridViewController(std::move(services), std::move(stack)));
}

void GridViewController::setAlbumID(const std::string& albumID) {
    albumID_ = albumID;
    graphPath_ = "/" + albumID + "/photos";
}

void GridViewController::viewDidLoad() {
    std::tie(window_, view_) = makeScreenViews(*services_.navigator, Color{0.2f, 0.1f, 0.05f, 1});
    background_ =
        ImageView::make(view_->bounds(), imageNamed(prefersDark(services_.appearance) ? "backgroundwithshadowDark"
                                                                                      : "backgroundwithshadow"));
    background_->setContentMode(ViewContentMode::ScaleAspectFill);
    background_->setClipsToBounds(true);
    background_->setUserInteractionEnabled(false);
    view_->addSubview(background_);

    collectionView_ = makeItemScrollView(*view_, services_.animator, shared_from_this(), &GridViewController::cellFor,
                                         &GridViewController::didSelectItem);
    collectionView_->setContentInsetBottom(kBottomContentInset);
    collectionView_->setBounces(true);
    // Empty lists make loadImages show the loading overlay and the first reply count as the first
    // page.
    imageThumbURLs_.clear();
    imageFullSizeURLs_.clear();
    layoutGrid();
    loadImages();
}

Screen GridViewController::screen() {
    Screen s;
    s.title = albumTitle_.value_or("");
    s.window = window_;
    s.owner = shared_from_this();
    std::weak_ptr<GridViewController> weak = weak_from_this();
    s.didResize = [weak](Size size) {
        if (auto self = weak.lock()) self->resize(size);
    };
    s.willAppear = [weak] {
        if (auto self = weak.lock()) self->viewWillAppear();
    };
    s.didDisappear = disappearanceOf(weak);
    return s;
}

void GridViewController::loadImages() {
    // Only the first page gets the overlay; later pages show the footer's spinner instead.
    if (imageThumbURLs_.empty())
        services_.overlay->showWithStatusMaskType(kLoadingStatus, ProgressOverlayMaskType::None);
    // With no valid session no request is sent.
    if (!services_.facebook->isSessionValid()) return;
    KTFacebookRequest request(graphPath_);
    request.addParameter("fields", nlohmann::json::array({"id", "picture", "source", "name"}));
    request.addParameter("limit", std::to_string(kPageSize));
    // Page two asks for offset 27, page three for 54.
    request.addParameter("offset", std::to_string(imagesOffset_));
    std::weak_ptr<GridViewController> weak = weak_from_this();
    services_.facebook->fetchRequest(
        request,
        [weak](const nlohmann::json& reply) {
            if (auto self = weak.lock()) self->pageArrived(reply);
        },
        [weak](const Error& error) {
            if (auto self = weak.lock()) self->pageFailed(error);
        });
}

void GridViewController::pageArrived(const nlohmann::json& reply) {
    services_.overlay->dismissOverlay();
    // Clearing the pending mark lets scrolling ask for the next page.
    doneRefreshingImages_ = true;
    const nlohmann::json data = reply.is_object() && reply.contains("data") && reply["data"].is_array()
                                    ? reply["data"]
                                    : nlohmann::json::array();
    const int n = static_cast<int>(data.size());
    // An empty first page puts the label up once and lays nothing out; an empty later page falls
    // through and ends the list.
    if (n == 0 && imageThumbURLs_.empty()) {
        if (!emptyLabel_) {
            emptyLabel_ = Label::make(Rect(view_->bounds().midX() - 150, view_->bounds().midY() - 150, 300, 300));
            emptyLabel_->setTextColor({1, 1, 1, 1});
            emptyLabel_->setFont("HelveticaNeueLTStd-BdCn", 18);
            emptyLabel_->setTextAlignment(TextAlignment::Center);
            emptyLabel_->setNumberOfLines(0);
            emptyLabel_->setText(kNothingToDisplayText);
            emptyLabel_->setUserInteractionEnabled(false);
            view_->addSubview(emptyLabel_);
        }
        return;
    }
    // Each element adds one entry to both lists, empty when the element or its URL is missing, so
    // item indices stay aligned; an empty thumbnail URL leaves that cell on its placeholder.
    for (const auto& element : data) {
        imageThumbURLs_.push_back(element.is_object() ? urlOf(element, "picture") : std::string());
        imageFullSizeURLs_.push_back(element.is_object() ? urlOf(element, "source") : std::string());
    }
    layoutGrid();
    // A short page is the last: after a first page of 27 the offset is 27, and a second page of 10
    // makes 37 photos and stops paging.
    if (n < kPageSize) {
        isAtEndOfImages_ = true;
        footer().spinner().stopAnimating();
        footer().footerLabel().setText(kNoMoreImagesText);
    } else {
        imagesOffset_ += kPageSize;
        footer().spinner().stopAnimating();
        footer().footerLabel().setText(kKeepScrollingText);
    }
}

void GridViewController::pageFailed(const Error& error) {
    auto stack = stack_.lock();
    // A login failure closes the stack; any other leaves the grid ready to try the same offset again.
    const bool login = error.domain == kGraphLoginErrorDomain;
    if (!login) {
        footer().spinner().stopAnimating();
        footer().footerLabel().setText(kKeepScrollingText);
        doneRefreshingImages_ = true;
    }
    handleListRequestFailure(__func__, error, services_, stack.get(), {});
}

FBGridViewFooter& GridViewController::footer() {
    // Created at the origin on first use; layoutGrid gives it its real frame.
    if (!footerView_) footerView_ = FBGridViewFooter::make(Rect({0, 0}, kFooterSize));
    return *footerView_;
}

void GridViewController::layoutGrid() {
    if (!collectionView_) return;
    // The footer shows only once a full page has loaded, so an album shorter than 27 photos has
    // none.
    const bool withFooter = imageThumbURLs_.size() >= static_cast<std::size_t>(kPageSize);
    layout_.footerReferenceSize = withFooter ? kFooterSize : Size{};
    const FlowLayoutResult laid = layoutFlow(layout_, collectionView_->bounds().width(), imageThumbURLs_.size());
    collectionView_->setItemFrames(laid.items, laid.contentSize);
    if (withFooter) {
        FBGridViewFooter& shown = footer();
        shown.setFrame(laid.footer);
        shown.layoutSubviews();
        // Added only if it is not already in the grid, as layoutGrid runs after every page and
        // resize.
        if (shown.superview() != collectionView_.get()) collectionView_->addSubview(footerView_);
    } else if (footerView_) {
        footerView_->removeFromSuperview();
    }
}

std::shared_ptr<View> GridViewController::cellFor(std::size_t item, std::shared_ptr<View> reusable) {
    auto cell = std::dynamic_pointer_cast<FBImageCell>(reusable);
    // New cells get no animator, so thumbnails appear without a fade.
    if (!cell) cell = FBImageCell::make(services_.imageLoader, Rect({0, 0}, layout_.itemSize));
    // A reused cell may still carry the selection of the item it showed before.
    cell->setSelected(false);
    cell->setImageURL(imageThumbURLs_[item]);
    cell->setAccessibility(AccessibleRole::Cell, "Photo " + std::to_string(item + 1));
    return cell;
}

FBImageCell* GridViewController::cellForItem(std::size_t item) const {
    return collectionView_ ? dynamic_cast<FBImageCell*>(collectionView_->cellForItem(item)) : nullptr;
}

void GridViewController::scrollViewDidScroll(ScrollView& scrollView) {
    // Every scroll event stops pending thumbnail downloads; they resume once scrolling ends.
    services_.imageLoader->cancelImageDownloads();
    // With content 955 points tall, a 480-point view and the 40-point inset, a page is asked for
    // once the offset passes 955 − 480 + 40 = 515.
    const float pulled = scrollView.contentOffset().y + scrollView.bounds().height() - kBottomContentInset;
    if (pulled > scrollView.contentSize().height && doneRefreshingImages_ && !isAtEndOfImages_) {
        // Clearing the flag first keeps further scroll events from sending a second request for
        // the same offset; it is also false until the first page arrives.
        doneRefreshingImages_ = false;
        footer().footerLabel().setText("");
        footer().spinner().startAnimating();
        loadImages();
    }
}

void GridViewController::scrollViewDidEndDraggingWillDecelerate(ScrollView& scrollView, bool decelerate) {
    // A drag that ends without momentum is treated as the end of scrolling at once.
    if (!decelerate) scrollViewDidEndDecelerating(scrollView);
}

void GridViewController::scrollViewDidEndDecelerating(ScrollView&) {
    services_.imageLoader->resumeImageDownloads();
    // Reloading makes each visible cell set its URL again, so cells still without their picture
    // ask the loader anew.
    collectionView_->reloadItems();
}

void GridViewController::didSelectItem(std::size_t item) {
    if (item >= imageFullSizeURLs_.size()) return;
    services_.imageLoader->cancelImageDownloads();
    // The orange shadow marks the cell while its full-size picture downloads.
    if (FBImageCell* cell = cellForItem(item)) cell->setSelected(true);
    services_.overlay->showWithStatusMaskType(kLoadingStatus, ProgressOverlayMaskType::None);
    std::weak_ptr<GridViewController> weak = weak_from_this();
    services_.imageLoader->getImageAtURL(imageFullSizeURLs_[item],
                                         [weak, item](const std::optional<Error>& error,
                                                      const std::optional<Image>& image, const std::string&, bool) {
                                             if (auto self = weak.lock()) self->photoArrived(item, error, image);
                                         });
}

void GridViewController::photoArrived(std::size_t item, const std::optional<Error>& error,
                                      const std::optional<Image>& image) {
    // The item's cell is unselected whether the download worked or not.
    if (FBImageCell* cell = cellForItem(item)) cell->setSelected(false);
    services_.overlay->dismissOverlay();
    if (error || !image) {
        services_.alerts->show({"Error", "Couldn't download image. Please try again", "OK", {}, 0}, {});
        return;
    }
    auto stack = stack_.lock();
    // The picture goes out only while the stack and its fbImgDelegate exist.
    if (stack && stack->fbImgDelegate()) stack->fbImgDelegate()->imageChosenWithPicker(*image, *this);
}

void GridViewController::resize(Size size) {
    // Before viewDidLoad there are no views to resize.
    if (!view_) return;
    window_->setFrame(Rect({0, 0}, size));
    view_->setFrame(window_->bounds());
    background_->setFrame(view_->bounds());
    if (emptyLabel_) emptyLabel_->setCenter({view_->bounds().midX(), view_->bounds().midY()});
    if (!collectionView_) return;
    // The grid flows again across the new width, and the current offset is set again against the
    // new content size.
    collectionView_->setFrame(view_->bounds());
    layoutGrid();
    collectionView_->setContentOffset(collectionView_->contentOffset());
}

void GridViewController::viewWillAppear() {
    if (collectionView_) collectionView_->reloadItems();
}

void GridViewController::viewDidDisappear() {
    services_.imageLoader->cancelImageDownloads();
    if (services_.overlay->hasBox()) services_.overlay->dismissOverlay();
}

void GridViewController::viewDidUnload() {
    // Without collectionView_, layoutGrid and the grid part of resize do nothing.
    if (collectionView_) collectionView_->removeFromSuperview();
    collectionView_.reset();
}

}  // namespace mugzap
