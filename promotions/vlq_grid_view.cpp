/*
 * Drives a paged grid of cells from a data source: each query rebuilds a VLQGridLayout from the
 * data source and the scroll view's size, and cells are placed by that layout and swapped in and
 * out of the content view as the offset changes. Pages turn through the grid's own pan, the page
 * control's taps or scrollToPage. A turn either jumps and settles at once or animates and settles
 * in the animator's completion. settleRun_ numbers each turn and pan so that only the latest
 * completion settles. Offset and page changes go out as notifications.
 */
#include "promotions/vlq_grid_view.h"

#include <algorithm>
#include <cmath>

#include "platform/runtime/main_queue.h"
#include "platform/runtime/notification_center.h"
#include "platform/runtime/weak_callback.h"
#include "platform/views/animator.h"

namespace mugzap {

namespace {
// A release faster than this (points a second) turns the page even when dragged less than half of it.
constexpr float kFlickVelocity = 300;

bool meets(const Rect& a, const Rect& b) {
    // This is strict overlap: rectangles that only share an edge do not meet, so a cell lying just
    // past the visible rect is recycled.
    return a.minX() < b.maxX() && b.minX() < a.maxX() && a.minY() < b.maxY() && b.minY() < a.maxY();
}
}  // namespace

std::shared_ptr<VLQGridViewCell> VLQGridViewCell::make(const Rect& frame, std::string reuseIdentifier) {
    return std::make_shared<VLQGridViewCell>(frame, std::move(reuseIdentifier));
}

VLQGridViewCell::VLQGridViewCell(const Rect& frame, std::string reuseIdentifier)
    : View(frame), contentView_(View::make(Rect({0, 0}, frame.size))), reuseIdentifier_(std::move(reuseIdentifier)) {
    addSubview(contentView_);
}

void VLQGridViewCell::prepareForReuse() {
    // What the cell showed goes with its content view; the next use starts from an empty one.
    setBackgroundColor(std::nullopt);
    contentView_->removeFromSuperview();
    contentView_ = View::make(Rect({0, 0}, bounds().size));
    addSubview(contentView_);
}

std::shared_ptr<VLQGridView> VLQGridView::make(const Rect& frame, Animator* animator) {
    auto grid = std::make_shared<VLQGridView>(frame, animator);
    // attach needs shared_from_this, which works only once a shared_ptr owns the grid, so it
    // cannot run in the constructor.
    grid->attach();
    return grid;
}

VLQGridView::VLQGridView(const Rect& frame, Animator* animator)
    : View(frame),
      animator_(animator),
      scrollView_(ScrollView::make(Rect({0, 0}, frame.size), animator)),
      contentView_(View::make()),
      pageControl_(VLQPageControl::make()) {
    // Pages turn with the grid's own pan; the cells of the next page may show beside this one.
    scrollView_->setScrollEnabled(false);
    scrollView_->setClipsToBounds(false);
    scrollView_->setShowsIndicators(false);
    scrollView_->addSubview(contentView_);
    addSubview(scrollView_);
    addSubview(pageControl_);
}

void VLQGridView::attach() {
    std::weak_ptr<VLQGridView> weak = std::static_pointer_cast<VLQGridView>(shared_from_this());
    // The grid owns the page control and the pan, so they get weak references back to it and no
    // ownership cycle forms.
    pageControl_->setDelegate(weak);
    pan_ = std::make_shared<PanGestureRecognizer>(weakCallbackAs<PanGestureRecognizer>(weak, &VLQGridView::panned));
    pan_->setDelegate(weak);
    addGestureRecognizer(pan_);
    updateViewFrames();
}

void VLQGridView::setDataSource(std::weak_ptr<VLQGridViewDataSource> dataSource) {
    dataSource_ = std::move(dataSource);
    reloadData();
}

VLQGridLayout VLQGridView::layout() const {
    VLQGridLayout layout;
    layout.scrollSize = scrollView_->bounds().size;
    layout.direction = direction_;
    auto source = dataSource_.lock();
    // Without a data source the counts stay zero, which gives no pages, no items and a zero item
    // size.
    if (!source) return layout;
    auto& self = const_cast<VLQGridView&>(*this);  // the data source's questions take the grid as it asks
    layout.count = source->numberOfItemsInGridView(self);
    layout.columns = source->numberOfColumnsInGridView(self);
    layout.rows = source->numberOfRowsPerColumnForGridView(self);
    return layout;
}

void VLQGridView::reloadData() {
    // Every shown cell goes back to the queue before the layout is rebuilt, so the grid refills
    // from scratch.
    for (auto& entry : visible_) {
        entry.second->removeFromSuperview();
        queueReusableCell(entry.second);
    }
    visible_.clear();
    visibleIndexes_.clear();
    const VLQGridLayout grid = layout();
    const Size content = grid.contentSize();
    scrollView_->setContentSize(content);
    contentView_->setFrame(Rect({0, 0}, content));
    scrollView_->setContentOffset(scrollView_->contentOffset());
    loadItemsForOffset(scrollView_->contentOffset());
    // Pages are set before the current page because setNumberOfPages clamps the current page to
    // the new count.
    pageControl_->setNumberOfPages(grid.numberOfPages());
    pageControl_->setCurrentPage(currentPage());
}

void VLQGridView::loadItemsForOffset(Point offset) {
    // Adding runs first; recycling then measures against the scroll view's present offset, not the
    // offset passed in.
    addItemsForOffset(offset);
    recycleHiddenItems();
}

void VLQGridView::addItemsForOffset(Point offset) {
    auto source = dataSource_.lock();
    if (!source) return;
    const VLQGridLayout grid = layout();
    const Size item = grid.itemSize();
    for (int index : grid.validItemsForOffset(offset)) {
        // Indexes already shown are skipped; a null cell from the data source is left unrecorded
        // and asked for again on the next load.
        if (visibleIndexes_.contains(index)) continue;
        auto cell = source->gridViewCellAtIndex(*this, index);
        if (!cell) continue;
        // Whatever frame the cell came with, the layout's origin and item size replace it.
        cell->setFrame(Rect(grid.originForItemAtIndex(index), item));
        contentView_->addSubview(cell);
        visible_.emplace_back(index, cell);
        visibleIndexes_.insert(index);
    }
}

void VLQGridView::recycleHiddenItems() {
    const VLQGridLayout grid = layout();
    const Rect shown = grid.visibleRect(scrollView_->contentOffset());
    std::erase_if(visible_, [&](const auto& entry) {
        const Rect frame = entry.second->frame();
        if (meets(frame, shown)) return false;
        // Both the index under the frame's origin and the stored index are removed from the set.
        visibleIndexes_.erase(grid.itemIndexForOrigin(frame.origin));
        visibleIndexes_.erase(entry.first);
        queueReusableCell(entry.second);
        entry.second->removeFromSuperview();
        return true;
    });
}

std::vector<std::shared_ptr<VLQGridViewCell>> VLQGridView::visibleCells() const {
    std::vector<std::shared_ptr<VLQGridViewCell>> cells;
    for (const auto& entry : visible_) cells.push_back(entry.second);
    return cells;
}

void VLQGridView::updateViewFrames() {
    const Rect b = bounds();
    Rect area(b.origin.x + padding_.left, b.origin.y + padding_.top, b.size.width - padding_.left - padding_.right,
              b.size.height - padding_.top - padding_.bottom);
    // Unless the control floats, the scroll area gives up the page control's height plus spacing;
    // when it floats the area keeps its full height and the control is still placed just below it.
    if (showPageControl_ && !pageControlFloating_) area.size.height -= pageControlHeight_ + pageControlSpacing_;
    area.size.width = std::max(0.0f, area.size.width);
    area.size.height = std::max(0.0f, area.size.height);
    const Point offset = scrollView_->contentOffset();
    scrollView_->setFrame(area);
    // The content offset read before the frame change is written back as the bounds origin, so the
    // scroll position survives the resize.
    scrollView_->setBounds(Rect(offset, area.size));
    pageControl_->setHidden(!showPageControl_);
    pageControl_->setFrame({area.origin.x, area.maxY() + pageControlSpacing_, area.size.width, pageControlHeight_});
    pageControl_->updateDots();
}

void VLQGridView::setFrameAndLayout(const Rect& frame) {
    setFrame(frame);
    updateViewFrames();
    reloadData();
    // After the reload the offset is rebuilt from the page control's page at the new size: on page
    // 2, a width change from 320 to 400 lands on 800.
    scrollView_->setContentOffset(offsetOfPage(pageControl_->currentPage()));
    loadItemsForOffset(scrollView_->contentOffset());
}

void VLQGridView::queueReusableCell(const std::shared_ptr<VLQGridViewCell>& cell) {
    if (!cell) return;
    // Cells are prepared for reuse when queued, not when dequeued; a null cell is ignored.
    cell->prepareForReuse();
    reusableCells_.push_back(cell);
}

std::shared_ptr<VLQGridViewCell> VLQGridView::dequeueReusableCell() {
    if (reusableCells_.empty()) return nullptr;
    // Last in, first out, whatever the identifier.
    auto cell = reusableCells_.back();
    reusableCells_.pop_back();
    return cell;
}

std::shared_ptr<VLQGridViewCell> VLQGridView::dequeueReusableCellWithIdentifier(const std::string& identifier) {
    // Searches from the oldest queued cell and takes the first whose identifier matches.
    auto it = std::find_if(reusableCells_.begin(), reusableCells_.end(),
                           [&](const auto& cell) { return cell->reuseIdentifier() == identifier; });
    if (it == reusableCells_.end()) return nullptr;
    auto cell = *it;
    reusableCells_.erase(it);
    return cell;
}

Point VLQGridView::offsetOfPage(int page) const {
    const Size size = scrollView_->bounds().size;
    if (direction_ == VLQGridScrollingDirection::Vertical) return {0, static_cast<float>(page) * size.height};
    return {static_cast<float>(page) * size.width, 0};
}

void VLQGridView::setStartingPage(int page) {
    startingPage_ = page;
    // The page is always stored but applied only when the grid already has that page; before the
    // data source gives pages it is just kept.
    if (page >= 0 && page < numberOfPages()) {
        scrollView_->setContentOffset(offsetOfPage(page));
        scrollViewDidScroll();
    }
}

void VLQGridView::scrollViewDidScroll() {
    const Point origin = scrollView_->contentOffset();
    loadItemsForOffset(origin);
    NotificationCenter::defaultCenter().postNotification(kVLQGridViewOffsetDidChange, this,
                                                         {{kVLQGridViewOffsetKey, {origin.x, origin.y}}});
    pageControl_->setCurrentPage(currentPage());
}

void VLQGridView::settle() {
    scrollViewDidScroll();
    // Posted on every settle, even when the page ends where it began.
    NotificationCenter::defaultCenter().postNotification(kVLQGridViewPageDidChange, this,
                                                         {{kVLQGridViewCurrentPageKey, currentPage()}});
}

void VLQGridView::scrollToPage(int page, bool animated) {
    // Clamped to the existing pages: with 5 pages, 7 becomes 4, and with no pages every request
    // goes to page 0.
    const Point target = offsetOfPage(std::clamp(page, 0, std::max(0, numberOfPages() - 1)));
    // Bumping the run makes the completions of earlier animations stale; a later scrollToPage or
    // the start of a pan bumps it again, so only the latest turn settles.
    const unsigned run = ++settleRun_;
    if (!animated || !animator_) {
        scrollView_->setContentOffset(target);
        settle();
        return;
    }
    // The cells of the page coming in are there before it moves; those going out leave once it has.
    addItemsForOffset(target);
    std::weak_ptr<VLQGridView> weak = std::static_pointer_cast<VLQGridView>(shared_from_this());
    animator_->animate(
        *scrollView_, kPageAnimationDuration, [&] { scrollView_->setContentOffset(target); },
        [weak, run](bool) {
            if (auto self = weak.lock(); self && run == self->settleRun_) self->settle();
        });
    // The page control moves to the page the scroll view reports now, ahead of the completion's
    // settle.
    pageControl_->setCurrentPage(currentPage());
}

void VLQGridView::pageControlChangedPage(VLQPageControl& control, int page) {
    pageControlChangedPage(control, page, true);
}

void VLQGridView::pageControlChangedPage(VLQPageControl&, int page, bool animated) { scrollToPage(page, animated); }

// With one page or none, the pan receives no touches.
bool VLQGridView::gestureRecognizerShouldReceiveTouch(GestureRecognizer&, Point) { return numberOfPages() > 1; }

void VLQGridView::panned(const PanGestureRecognizer& pan) {
    const bool vertical = direction_ == VLQGridScrollingDirection::Vertical;
    const Point moved = pan.translationInView(this);
    const float along = vertical ? moved.y : moved.x;
    const double now = clock_ ? clock_() : MainQueue::now();
    switch (pan.state()) {
        case GestureRecognizer::State::Began:
            // Starting a drag invalidates any pending animated settle, so that completion posts no
            // page change in the middle of the drag.
            ++settleRun_;
            panStartOffset_ = scrollView_->contentOffset();
            velocity_.reset();
            velocity_.add(now, along);
            break;
        case GestureRecognizer::State::Changed:
            velocity_.add(now, along);
            // The content follows the finger: dragging left 50 points raises the x offset by 50
            // from where the pan began.
            scrollView_->setContentOffset(vertical ? Point{panStartOffset_.x, panStartOffset_.y - moved.y}
                                                   : Point{panStartOffset_.x - moved.x, panStartOffset_.y});
            scrollViewDidScroll();
            break;
        case GestureRecognizer::State::Ended:
        case GestureRecognizer::State::Cancelled: {
            velocity_.add(now, along);
            const float pageLength = vertical ? scrollView_->bounds().size.height : scrollView_->bounds().size.width;
            const float startPage =
                pageLength > 0 ? (vertical ? panStartOffset_.y : panStartOffset_.x) / pageLength : 0;
            // This picks the page nearest to where the drag left the content: at a width of 320
            // from page 1, a drag of -200 gives 1 + 0.625, rounded to page 2.
            int page = static_cast<int>(std::lround(startPage - along / std::max(pageLength, 1.0f)));
            const float speed = velocity_.velocity();
            // A fast release that would not change the page still moves one page, against the sign
            // of the speed: a drag of -100 at -500 points a second rounds to page 1 but goes to
            // page 2.
            if (std::fabs(speed) > kFlickVelocity && page == static_cast<int>(std::lround(startPage)))
                page += speed < 0 ? 1 : -1;
            // Cancelled pans settle the same way, and scrollToPage clamps a page past either end.
            scrollToPage(page, true);
            break;
        }
        default: break;
    }
}

}  // namespace mugzap
