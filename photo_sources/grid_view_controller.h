#pragma once
// The photo grid: the photos of an album, or those a person is tagged in, as
// 75-point squares, read 27 at a time as the user pulls past the end of the
// grid. A tapped photo is downloaded at full size and handed to the picker's
// fbImgDelegate. Only one page request is in flight at a time.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "photo_sources/facebook_picker_navigation_controller.h"
#include "photo_sources/fb_grid_view_footer.h"
#include "photo_sources/flow_layout.h"
#include "photo_sources/item_scroll_view.h"
#include "photo_sources/photo_source_services.h"
#include "platform/runtime/error.h"
#include "platform/views/image_view.h"

namespace mugzap {

class FBImageCell;

inline constexpr const char* kNothingToDisplayText = "Nothing to display. This person may not allow access to photos.";

class GridViewController : public ScrollViewDelegate, public std::enable_shared_from_this<GridViewController> {
public:
    static constexpr int kPageSize = 27;
    static constexpr float kBottomContentInset = 40;
    static constexpr Size kFooterSize{320, 80};

    static std::shared_ptr<GridViewController> init(PhotoSourceServices services,
                                                    std::weak_ptr<FacebookPickerNavigationController> stack);

    // "me", a person's id or an album id; the Graph path becomes "/<id>/photos".
    void setAlbumID(const std::string& albumID);
    void setAlbumTitle(std::optional<std::string> title) { albumTitle_ = std::move(title); }

    // Builds the background and the grid, then asks for the first page.
    void viewDidLoad();
    Screen screen();
    void loadImages();
    void viewWillAppear();
    void viewDidDisappear();
    void viewDidUnload();
    // The screen took a new size: the grid flows again across the new width.
    void resize(Size size);
    // A tap on a thumbnail.
    void didSelectItem(std::size_t item);

    void scrollViewDidScroll(ScrollView& scrollView) override;
    void scrollViewDidEndDraggingWillDecelerate(ScrollView& scrollView, bool decelerate) override;
    void scrollViewDidEndDecelerating(ScrollView& scrollView) override;

    // State, for hosts and tests.
    const std::vector<std::string>& imageThumbURLs() const { return imageThumbURLs_; }
    const std::vector<std::string>& imageFullSizeURLs() const { return imageFullSizeURLs_; }
    int imagesOffset() const { return imagesOffset_; }
    bool isAtEndOfImages() const { return isAtEndOfImages_; }
    bool doneRefreshingImages() const { return doneRefreshingImages_; }
    const std::shared_ptr<ItemScrollView>& collectionView() const { return collectionView_; }
    const std::string& graphPath() const { return graphPath_; }
    const std::string& albumID() const { return albumID_; }
    const std::optional<std::string>& albumTitle() const { return albumTitle_; }
    // The footer in use; nullptr until the grid first shows one.
    const std::shared_ptr<FBGridViewFooter>& footerView() const { return footerView_; }
    bool showsFooter() const { return footerView_ && footerView_->superview(); }
    // The "Nothing to display" label, once an empty first page put it up.
    const std::shared_ptr<Label>& emptyLabel() const { return emptyLabel_; }
    const std::shared_ptr<View>& view() const { return view_; }
    FBImageCell* cellForItem(std::size_t item) const;

private:
    GridViewController(PhotoSourceServices services, std::weak_ptr<FacebookPickerNavigationController> stack)
        : services_(std::move(services)), stack_(std::move(stack)) {}
    void pageArrived(const nlohmann::json& reply);
    void pageFailed(const Error& error);
    void photoArrived(std::size_t item, const std::optional<Error>& error, const std::optional<Image>& image);
    // Lays the grid out for the thumbnails loaded, the footer with it once a page was full.
    void layoutGrid();
    std::shared_ptr<View> cellFor(std::size_t item, std::shared_ptr<View> reusable);
    FBGridViewFooter& footer();

    PhotoSourceServices services_;
    std::weak_ptr<FacebookPickerNavigationController> stack_;
    std::vector<std::string> imageThumbURLs_, imageFullSizeURLs_;
    int imagesOffset_ = 0;
    bool isAtEndOfImages_ = false;
    bool doneRefreshingImages_ = false;
    std::shared_ptr<ItemScrollView> collectionView_;
    std::string graphPath_, albumID_;
    std::optional<std::string> albumTitle_;
    std::shared_ptr<FBGridViewFooter> footerView_;
    std::shared_ptr<View> window_, view_;
    std::shared_ptr<ImageView> background_;
    std::shared_ptr<Label> emptyLabel_;
    FlowLayout layout_;
};

}  // namespace mugzap
