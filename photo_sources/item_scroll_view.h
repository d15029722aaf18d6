#pragma once
// A scroll view of many same-kind cells at fixed places: only the cells in
// view exist, and a cell that scrolls out is handed to the next item that
// scrolls in (its owner fills it again). A tap on a cell selects its item.
// The list and the grid of the photo screens are made of it.

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "platform/views/navigation.h"
#include "platform/views/scroll_view.h"

namespace mugzap {

class ItemScrollView : public ScrollView {
public:
    // Fills a cell for the item: reusable is a cell that went out of view, or nullptr.
    using CellForItem = std::function<std::shared_ptr<View>(std::size_t item, std::shared_ptr<View> reusable)>;

    static std::shared_ptr<ItemScrollView> make(const Rect& frame, Animator* animator = nullptr);
    ItemScrollView(const Rect& frame, Animator* animator) : ScrollView(frame, animator) {}

    void setCellForItem(CellForItem cellForItem) { cellForItem_ = std::move(cellForItem); }
    void setDidSelectItem(std::function<void(std::size_t)> selected) { didSelect_ = std::move(selected); }

    // The items' frames in content space, top to bottom (no frame ends above the one before), and
    // the content's size. Cells in view stay as they are; items that came into view get theirs.
    void setItemFrames(std::vector<Rect> frames, Size contentSize);
    const std::vector<Rect>& itemFrames() const { return frames_; }
    // Every cell in view is filled again.
    void reloadItems();
    // The cell of an item in view, else nullptr.
    View* cellForItem(std::size_t item) const;
    std::vector<std::size_t> indexesForVisibleItems() const;
    // Cells out of view kept for the next items that come in.
    std::size_t reusableCellCount() const { return reusable_.size(); }
    std::optional<std::size_t> itemAtPoint(Point contentPoint) const;
    // Taps an item as the user would, when it is in view.
    void selectItem(std::size_t item);

protected:
    void contentOffsetDidChange() override;

private:
    void layoutVisibleItems(bool refill);

    CellForItem cellForItem_;
    std::function<void(std::size_t)> didSelect_;
    std::vector<Rect> frames_;
    std::map<std::size_t, std::shared_ptr<View>> visible_;
    std::vector<std::shared_ptr<View>> reusable_;
    bool tapAttached_ = false;
};

// A screen's root (the navigator's window) and the screen's view filling it.
std::pair<std::shared_ptr<View>, std::shared_ptr<View>> makeScreenViews(Navigator& navigator, const Color& background);

// An item scroll view filling its parent whose cells and selections go to the owner's member
// functions while the owner lives; the owner also hears its scrolling.
template <class Owner>
std::shared_ptr<ItemScrollView> makeItemScrollView(
    View& parent, Animator* animator, const std::shared_ptr<Owner>& owner,
    std::shared_ptr<View> (Owner::*cellFor)(std::size_t, std::shared_ptr<View>), void (Owner::*selected)(std::size_t)) {
    auto view = ItemScrollView::make(parent.bounds(), animator);
    std::weak_ptr<Owner> weak = owner;
    view->setDelegate(weak);
    view->setCellForItem([weak, cellFor](std::size_t item, std::shared_ptr<View> reusable) {
        auto self = weak.lock();
        return self ? ((*self).*cellFor)(item, std::move(reusable)) : nullptr;
    });
    view->setDidSelectItem([weak, selected](std::size_t item) {
        if (auto self = weak.lock()) ((*self).*selected)(item);
    });
    parent.addSubview(view);
    return view;
}

}  // namespace mugzap
