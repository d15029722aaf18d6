#pragma once
// A paged grid: items from a data source laid out page by page (see
// VLQGridLayout) in a scroll view that snaps to pages, with a page control
// under it. Only the cells that show are in the view; the others wait in a
// queue for reuse. Scrolling is told as notifications with the grid as sender.

#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/views/gesture_recognizer.h"
#include "platform/views/scroll_view.h"
#include "promotions/vlq_drawer_motion.h"
#include "promotions/vlq_grid_layout.h"
#include "promotions/vlq_page_control.h"

namespace mugzap {

class Animator;
class VLQGridView;

inline constexpr const char* kVLQGridViewOffsetDidChange = "com.velqor.gridview.notification.offsetDidChange";
inline constexpr const char* kVLQGridViewOffsetKey = "com.velqor.gridview.notification.offset";
inline constexpr const char* kVLQGridViewPageDidChange = "com.velqor.gridview.notification.pageDidChange";
inline constexpr const char* kVLQGridViewCurrentPageKey = "com.velqor.gridview.notification.currentPage";

class VLQGridViewCell : public View {
public:
    static std::shared_ptr<VLQGridViewCell> make(const Rect& frame = {}, std::string reuseIdentifier = {});
    VLQGridViewCell(const Rect& frame, std::string reuseIdentifier);

    const std::shared_ptr<View>& contentView() const { return contentView_; }
    const std::string& reuseIdentifier() const { return reuseIdentifier_; }
    // Called when the cell goes back to the queue.
    virtual void prepareForReuse();

private:
    std::shared_ptr<View> contentView_;
    std::string reuseIdentifier_;
};

class VLQGridViewDataSource {
public:
    virtual ~VLQGridViewDataSource() = default;
    virtual int numberOfItemsInGridView(VLQGridView& grid) = 0;
    virtual int numberOfColumnsInGridView(VLQGridView& grid) = 0;
    virtual int numberOfRowsPerColumnForGridView(VLQGridView& grid) = 0;
    virtual std::shared_ptr<VLQGridViewCell> gridViewCellAtIndex(VLQGridView& grid, int index) = 0;
};

struct Insets {
    float top = 0, left = 0, bottom = 0, right = 0;
};

class VLQGridView : public View, public VLQPageControlDelegate, public GestureRecognizerDelegate {
public:
    static constexpr double kPageAnimationDuration = 0.3;

    // The animator makes page turns move; without one they jump.
    static std::shared_ptr<VLQGridView> make(const Rect& frame, Animator* animator = nullptr);
    VLQGridView(const Rect& frame, Animator* animator);

    // Setting the data source reloads the grid.
    void setDataSource(std::weak_ptr<VLQGridViewDataSource> dataSource);
    void reloadData();

    const std::shared_ptr<ScrollView>& scrollView() const { return scrollView_; }
    const std::shared_ptr<View>& contentView() const { return contentView_; }
    const std::shared_ptr<VLQPageControl>& pageControl() const { return pageControl_; }

    // The layout as the data source and the scroll view's size make it now.
    VLQGridLayout layout() const;
    int itemsPerPage() const { return layout().itemsPerPage(); }
    int numberOfPages() const { return layout().numberOfPages(); }
    Size itemSize() const { return layout().itemSize(); }
    Point originForItemAtIndex(int index) const { return layout().originForItemAtIndex(index); }
    int itemIndexForOrigin(Point point) const { return layout().itemIndexForOrigin(point); }
    int currentPage() const { return layout().currentPage(scrollView_->contentOffset()); }
    Rect visibleRect() const { return layout().visibleRect(scrollView_->contentOffset()); }
    std::vector<int> validItemsForOffset(Point offset) const { return layout().validItemsForOffset(offset); }

    // Adds the cells that come into view at offset and puts those gone out of it in the queue.
    void loadItemsForOffset(Point offset);
    void updateViewFrames();

    void queueReusableCell(const std::shared_ptr<VLQGridViewCell>& cell);
    std::shared_ptr<VLQGridViewCell> dequeueReusableCell();
    std::shared_ptr<VLQGridViewCell> dequeueReusableCellWithIdentifier(const std::string& identifier);

    // Scrolls to the page (animated for the first form).
    void pageControlChangedPage(VLQPageControl& control, int page) override;
    void pageControlChangedPage(VLQPageControl& control, int page, bool animated);
    void scrollToPage(int page, bool animated);
    // The scroll view's content moved to its present offset.
    void scrollViewDidScroll();

    const Insets& padding() const { return padding_; }
    void setPadding(Insets padding) { padding_ = padding, updateViewFrames(); }
    bool showPageControl() const { return showPageControl_; }
    void setShowPageControl(bool shows) { showPageControl_ = shows, updateViewFrames(); }
    float pageControlHeight() const { return pageControlHeight_; }
    void setPageControlHeight(float height) { pageControlHeight_ = height, updateViewFrames(); }
    float pageControlSpacing() const { return pageControlSpacing_; }
    void setPageControlSpacing(float spacing) { pageControlSpacing_ = spacing, updateViewFrames(); }
    bool pageControlFloating() const { return pageControlFloating_; }
    void setPageControlFloating(bool floating) { pageControlFloating_ = floating, updateViewFrames(); }
    int startingPage() const { return startingPage_; }
    void setStartingPage(int page);
    VLQGridScrollingDirection scrollingDirection() const { return direction_; }
    void setScrollingDirection(VLQGridScrollingDirection direction) { direction_ = direction; }
    void setShowScrollIndicator(bool shows) { scrollView_->setShowsIndicators(shows); }
    void setFrameAndLayout(const Rect& frame);

    const std::set<int>& visibleIndexes() const { return visibleIndexes_; }
    std::vector<std::shared_ptr<VLQGridViewCell>> visibleCells() const;
    const std::vector<std::shared_ptr<VLQGridViewCell>>& reusableCells() const { return reusableCells_; }

    // The clock a pan's speed is measured by (the main queue's unless set).
    void setClock(std::function<double()> clock) { clock_ = std::move(clock); }
    // The pan that turns pages, as a host or a test makes it.
    void panned(const PanGestureRecognizer& pan);
    bool gestureRecognizerShouldReceiveTouch(GestureRecognizer& recognizer, Point location) override;

private:
    void attach();
    void addItemsForOffset(Point offset);
    void recycleHiddenItems();
    void settle();
    Point offsetOfPage(int page) const;

    Animator* animator_;
    std::weak_ptr<VLQGridViewDataSource> dataSource_;
    std::shared_ptr<ScrollView> scrollView_;
    std::shared_ptr<View> contentView_;
    std::shared_ptr<VLQPageControl> pageControl_;
    std::shared_ptr<PanGestureRecognizer> pan_;
    Insets padding_;
    bool showPageControl_ = true;
    float pageControlHeight_ = 20;
    float pageControlSpacing_ = 0;
    bool pageControlFloating_ = false;
    int startingPage_ = 0;
    VLQGridScrollingDirection direction_ = VLQGridScrollingDirection::Horizontal;
    std::set<int> visibleIndexes_;
    std::vector<std::pair<int, std::shared_ptr<VLQGridViewCell>>> visible_;
    std::vector<std::shared_ptr<VLQGridViewCell>> reusableCells_;
    Point panStartOffset_;
    VLQVelocityTracker velocity_;
    std::function<double()> clock_;
    unsigned settleRun_ = 0;
};

}  // namespace mugzap
