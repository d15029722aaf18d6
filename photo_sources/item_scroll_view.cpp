/*
 * Keeps the item frames and a map from item index to shown cell. On every offset change or reload
 * it moves cells that left the bounds into a pool, and asks the cellForItem callback for cells of
 * items that entered, passing a pooled cell when there is one. make adds a tap recognizer that
 * turns a touch into an item and reports it through the selection callback. makeScreenViews builds
 * a screen's window and its root view.
 */
#include "photo_sources/item_scroll_view.h"

#include <algorithm>

#include "platform/views/gesture_recognizer.h"

namespace mugzap {

namespace {

bool overlaps(const Rect& a, const Rect& b) {
    // Comparisons are strict, so frames that only share an edge do not overlap: a row spanning
    // 0..60 is out of view when the bounds start at y = 60.
    return a.minX() < b.maxX() && b.minX() < a.maxX() && a.minY() < b.maxY() && b.minY() < a.maxY();
}

}  // namespace

std::shared_ptr<ItemScrollView> ItemScrollView::make(const Rect& frame, Animator* animator) {
    auto view = std::make_shared<ItemScrollView>(frame, animator);
    view->attachRecognizers();
    std::weak_ptr<ItemScrollView> weak = view;
    // The recognizer belongs to the view, so the closure holds only a weak reference; a strong one
    // would make the view own itself.
    view->addGestureRecognizer(std::make_shared<TapGestureRecognizer>([weak](GestureRecognizer& tap) {
        auto self = weak.lock();
        if (!self) return;
        if (auto item = self->itemAtPoint(tap.locationInView(self.get()))) self->selectItem(*item);
    }));
    return view;
}

std::pair<std::shared_ptr<View>, std::shared_ptr<View>> makeScreenViews(Navigator& navigator, const Color& background) {
    // The window comes from the navigator; the view takes the window's bounds and is added to it,
    // and both are returned, the window first.
    auto window = navigator.makeScreenWindow();
    auto view = View::make(window->bounds());
    view->setBackgroundColor(background);
    window->addSubview(view);
    return {window, view};
}

void ItemScrollView::setItemFrames(std::vector<Rect> frames, Size contentSize) {
    frames_ = std::move(frames);
    setContentSize(contentSize);
    // Cells of items that are gone are let go; the offset stays within the new content.
    for (auto it = visible_.begin(); it != visible_.end();) {
        // Items below the new count keep their cells under the same index, even if their row now
        // shows other data; reloadItems refills them.
        if (it->first < frames_.size()) {
            ++it;
            continue;
        }
        it->second->removeFromSuperview();
        reusable_.push_back(std::move(it->second));
        it = visible_.erase(it);
    }
    layoutVisibleItems(false);
}

void ItemScrollView::reloadItems() { layoutVisibleItems(true); }

View* ItemScrollView::cellForItem(std::size_t item) const {
    const auto it = visible_.find(item);
    return it == visible_.end() ? nullptr : it->second.get();
}

std::vector<std::size_t> ItemScrollView::indexesForVisibleItems() const {
    std::vector<std::size_t> items;
    // The map is ordered, so indexes come out ascending.
    for (const auto& [item, cell] : visible_) items.push_back(item);
    return items;
}

std::optional<std::size_t> ItemScrollView::itemAtPoint(Point contentPoint) const {
    // A linear scan: where frames overlap, the lowest index wins.
    for (std::size_t i = 0; i < frames_.size(); ++i)
        if (frames_[i].contains(contentPoint)) return i;
    return std::nullopt;
}

void ItemScrollView::selectItem(std::size_t item) {
    // An out-of-range index, or no handler, does nothing.
    if (item < frames_.size() && didSelect_) didSelect_(item);
}

void ItemScrollView::contentOffsetDidChange() {
    // Cells are brought up to the new offset before the base class handles the change.
    layoutVisibleItems(false);
    ScrollView::contentOffsetDidChange();
}

// refill true: cells already in view are handed back to cellForItem to be filled again; false:
// only items without a cell get one.
void ItemScrollView::layoutVisibleItems(bool refill) {
    const Rect seen = bounds();
    for (auto it = visible_.begin(); it != visible_.end();) {
        // Every key is a valid index here, because setItemFrames drops the cells of items past the
        // new end.
        if (overlaps(seen, frames_[it->first])) {
            ++it;
            continue;
        }
        it->second->removeFromSuperview();
        reusable_.push_back(std::move(it->second));
        it = visible_.erase(it);
    }
    // With no callback, cells can leave the view but no new ones are made.
    if (!cellForItem_) return;
    // The frames run top to bottom: only those from the first that reaches into view are looked at.
    const auto first = std::partition_point(frames_.begin(), frames_.end(),
                                            [&seen](const Rect& frame) { return frame.maxY() <= seen.minY(); });
    for (auto i = static_cast<std::size_t>(first - frames_.begin()); i < frames_.size(); ++i) {
        // Every later frame starts at or below the bottom of the view, so none of them can be in
        // view.
        if (frames_[i].minY() >= seen.maxY()) break;
        if (!overlaps(seen, frames_[i])) continue;
        auto shown = visible_.find(i);
        if (shown != visible_.end() && !refill) continue;
        std::shared_ptr<View> reusable;
        // When refilling, the shown cell itself is offered for reuse, so the callback usually
        // returns the same view.
        if (shown != visible_.end()) {
            reusable = shown->second;
        } else if (!reusable_.empty()) {
            reusable = std::move(reusable_.back());
            reusable_.pop_back();
        }
        auto cell = cellForItem_(i, reusable);
        if (!cell) continue;
        // The callback made a different view: the offered cell leaves the hierarchy and is not put
        // back in the pool.
        if (reusable && cell != reusable) reusable->removeFromSuperview();
        cell->setFrame(frames_[i]);
        if (cell->superview() != this) addSubview(cell);
        visible_[i] = std::move(cell);
    }
}

}  // namespace mugzap
