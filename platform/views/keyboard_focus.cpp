#include "platform/views/keyboard_focus.h"

#include <algorithm>
#include <cmath>

#include "platform/views/scroll_view.h"
#include "platform/views/view.h"

namespace mugzap {

namespace {

// How many steps Tab scrolls looking for the next control of a scroll view before it gives up.
constexpr int kMaxRevealSteps = 64;

bool holds(const View* outer, const View* inner) {
    for (const View* v = inner; v; v = v->superview())
        if (v == outer) return true;
    return false;
}

Point centreOf(const Rect& r) { return {r.midX(), r.midY()}; }

// Rows of controls: an element starts a new row unless its middle lies within the first one of the row.
void toReadingOrder(std::vector<AccessibleElement>::iterator begin, std::vector<AccessibleElement>::iterator end) {
    std::stable_sort(begin, end, [](const AccessibleElement& a, const AccessibleElement& b) {
        return a.frame.minY() < b.frame.minY();
    });
    auto rowStart = begin;
    auto byX = [](const AccessibleElement& a, const AccessibleElement& b) { return a.frame.minX() < b.frame.minX(); };
    for (auto it = begin; it != end; ++it)
        if (it->frame.midY() >= rowStart->frame.maxY()) {
            std::stable_sort(rowStart, it, byX);
            rowStart = it;
        }
    std::stable_sort(rowStart, end, byX);
}

// The controls side by side in one container (cells a scroll view reuses in any order, say) are
// read row by row; the containers themselves from the top down, in the tree's order where level.
std::vector<AccessibleElement> inReadingOrder(std::vector<AccessibleElement> elements) {
    std::vector<std::vector<AccessibleElement>> runs;
    for (auto run = elements.begin(); run != elements.end();) {
        const View* parent = run->view->superview();
        auto end = std::find_if(run, elements.end(),
                                [&](const AccessibleElement& e) { return e.view->superview() != parent; });
        toReadingOrder(run, end);
        runs.emplace_back(std::make_move_iterator(run), std::make_move_iterator(end));
        run = end;
    }
    auto top = [](const std::vector<AccessibleElement>& run) {
        float y = run.front().frame.minY();
        for (const AccessibleElement& e : run) y = std::min(y, e.frame.minY());
        return y;
    };
    std::stable_sort(runs.begin(), runs.end(), [&](const auto& a, const auto& b) { return top(a) < top(b); });
    std::vector<AccessibleElement> ordered;
    for (auto& run : runs) ordered.insert(ordered.end(), run.begin(), run.end());
    return ordered;
}

ScrollView* enclosingScrollView(View* view) {
    for (View* v = view ? view->superview() : nullptr; v; v = v->superview())
        if (auto* scroll = dynamic_cast<ScrollView*>(v)) return scroll;
    return nullptr;
}

// A view's bounds in the root's space: for a scroll view, what it shows.
Rect visibleRect(const View& view) {
    const Rect b = view.bounds();
    const Point a = view.convertPointToView(b.origin, nullptr);
    const Point c = view.convertPointToView({b.maxX(), b.maxY()}, nullptr);
    return {std::min(a.x, c.x), std::min(a.y, c.y), std::abs(c.x - a.x), std::abs(c.y - a.y)};
}

// Whether a point of the root's space shows, not clipped away by a view holding the element.
bool unclipped(const View& element, Point point) {
    for (const View* v = element.superview(); v; v = v->superview())
        if (v->clipsToBounds() && !visibleRect(*v).contains(point)) return false;
    return true;
}

// Scrolls the least that brings the frame (root space) into the scroll view's sight.
void scrollIntoView(ScrollView& scroll, const Rect& frame) {
    const Rect seen = visibleRect(scroll);
    Point by{0, 0};
    if (frame.maxY() > seen.maxY()) by.y = frame.maxY() - seen.maxY();
    if (frame.minY() < seen.minY()) by.y = frame.minY() - seen.minY();
    if (frame.maxX() > seen.maxX()) by.x = frame.maxX() - seen.maxX();
    if (frame.minX() < seen.minX()) by.x = frame.minX() - seen.minX();
    if (by.x != 0 || by.y != 0) {
        const Point at = scroll.contentOffset();
        scroll.setContentOffset({at.x + by.x, at.y + by.y});
    }
}

// A control's size in an arrow's direction.
Point stepTowards(Key key, Size size) {
    switch (key) {
        case Key::Down: return {0, size.height};
        case Key::Up: return {0, -size.height};
        case Key::Right: return {size.width, 0};
        case Key::Left: return {-size.width, 0};
        default: return {0, 0};
    }
}

bool isTableOrGridRole(AccessibleRole role) { return role == AccessibleRole::Row || role == AccessibleRole::Cell; }

// The nearest row or cell from a frame in a direction: the least distance along it, then across it.
std::optional<AccessibleElement> nextInDirection(const std::vector<AccessibleElement>& elements, const View* from,
                                                 const Rect& frame, Key key) {
    const Point c = centreOf(frame);
    std::optional<AccessibleElement> best;
    float bestScore = 0;
    for (const AccessibleElement& e : elements) {
        if (e.view == from || !isTableOrGridRole(e.accessibility.role)) continue;
        const Point p = centreOf(e.frame);
        float along = 0, across = 0;
        switch (key) {
            case Key::Down: along = p.y - c.y, across = p.x - c.x; break;
            case Key::Up: along = c.y - p.y, across = p.x - c.x; break;
            case Key::Right: along = p.x - c.x, across = p.y - c.y; break;
            case Key::Left: along = c.x - p.x, across = p.y - c.y; break;
            default: return std::nullopt;
        }
        if (along < 1) continue;
        const float score = along + 2 * std::abs(across);
        if (!best || score < bestScore) best = e, bestScore = score;
    }
    return best;
}

}  // namespace

std::optional<Point> activationPoint(View& root, const AccessibleElement& element) {
    const Rect f = element.frame;
    const Rect screen = root.bounds();
    const Point candidates[] = {centreOf(f),
                                {f.midX() - f.width() / 4, f.midY() - f.height() / 4},
                                {f.midX() + f.width() / 4, f.midY() - f.height() / 4},
                                {f.midX() - f.width() / 4, f.midY() + f.height() / 4},
                                {f.midX() + f.width() / 4, f.midY() + f.height() / 4}};
    for (const Point p : candidates) {
        if (!screen.contains(p) || !unclipped(*element.view, p)) continue;
        if (holds(element.view, hitTest(root, p))) return p;
    }
    return std::nullopt;
}

std::vector<AccessibleElement> focusableElements(View& root) {
    std::vector<AccessibleElement> reachable;
    for (AccessibleElement& e : accessibleElements(root))
        if (isFocusableRole(e.accessibility.role) && !e.frame.isEmpty() && activationPoint(root, e))
            reachable.push_back(std::move(e));
    return inReadingOrder(std::move(reachable));
}

void drawFocusRing(BitmapContext& context, const Rect& frame) {
    const Rect ring(frame.minX() - kFocusRingOutset, frame.minY() - kFocusRingOutset,
                    frame.width() + 2 * kFocusRingOutset, frame.height() + 2 * kFocusRingOutset);
    context.saveGState();
    context.setStrokeColor(kFocusRingColor);
    context.setLineWidth(kFocusRingWidth);
    context.beginPath();
    context.addRoundedRect(ring, kFocusRingRadius);
    context.strokePath();
    context.restoreGState();
}

std::optional<AccessibleElement> KeyboardFocus::focusedElement() const {
    const View* focused = focusedView();
    if (!focused || !root()) return std::nullopt;
    for (AccessibleElement& e : focusableElements(*root()))
        if (e.view == focused) return std::move(e);
    return std::nullopt;
}

std::optional<Rect> KeyboardFocus::ringFrame() const {
    if (!ringShown_) return std::nullopt;
    if (auto e = focusedElement()) return e->frame;
    return std::nullopt;
}

void KeyboardFocus::setFocus(View& view) {
    focused_ = view.weak_from_this();
    ringShown_ = true;
}

bool KeyboardFocus::focus(View& view) {
    if (!root()) return false;
    for (const AccessibleElement& e : focusableElements(*root()))
        if (e.view == &view) {
            setFocus(view);
            return true;
        }
    return false;
}

bool KeyboardFocus::advance(bool backwards, bool wrap) {
    if (!root()) return false;
    const auto elements = focusableElements(*root());
    View* focused = focusedView();
    const auto at =
        std::find_if(elements.begin(), elements.end(), [&](const AccessibleElement& e) { return e.view == focused; });
    const long count = static_cast<long>(elements.size());
    long next = at == elements.end() ? (backwards ? count : -1) : at - elements.begin();
    next += backwards ? -1 : 1;
    // Leaving a scroll view, the controls it holds out of sight come first.
    if (ScrollView* scroll = at == elements.end() ? nullptr : enclosingScrollView(focused)) {
        const bool leaving = next < 0 || next >= count || !holds(scroll, elements[static_cast<std::size_t>(next)].view);
        if (leaving && revealBeyond(*scroll, *focused, backwards)) return true;
    }
    if (next < 0 || next >= count) {
        if (!wrap || count == 0) {
            focused_.reset();
            return false;
        }
        next = (next + count) % count;
    }
    setFocus(*elements[static_cast<std::size_t>(next)].view);
    return true;
}

bool KeyboardFocus::revealBeyond(ScrollView& scroll, View& focused, bool backwards) {
    // A step at a time, the focused control's height, until a control of the scroll view shows
    // beyond it or the content ends (the offset stays put).
    for (int step = 0; step < kMaxRevealSteps; ++step) {
        const auto elements = focusableElements(*root());
        const auto at = std::find_if(elements.begin(), elements.end(),
                                     [&](const AccessibleElement& e) { return e.view == &focused; });
        if (at == elements.end()) return false;
        if (step > 0) {
            const auto beyond = backwards ? (at == elements.begin() ? elements.end() : at - 1) : at + 1;
            if (beyond != elements.end() && holds(&scroll, beyond->view)) {
                setFocus(*beyond->view);
                scrollIntoView(scroll, beyond->frame);
                return true;
            }
        }
        const Point before = scroll.contentOffset();
        const Point by = stepTowards(backwards ? Key::Up : Key::Down, at->frame.size);
        scroll.setContentOffset({before.x + by.x, before.y + by.y});
        if (scroll.contentOffset() == before) return false;
    }
    return false;
}

bool KeyboardFocus::activate() {
    const auto e = focusedElement();
    if (!e || !root()) return false;
    const auto point = activationPoint(*root(), *e);
    if (!point) return false;
    dispatcher_.tap(*point);
    // A finger's single tap waits out a possible second; a key press is never half of a double tap.
    if (dispatcher_.hasPendingTap()) dispatcher_.flushPendingTap();
    return true;
}

bool KeyboardFocus::arrow(Key key) {
    const auto from = focusedElement();
    if (!from || !isTableOrGridRole(from->accessibility.role)) return false;
    // Rows go up and down only.
    if (from->accessibility.role == AccessibleRole::Row && (key == Key::Left || key == Key::Right)) return false;
    auto next = nextInDirection(focusableElements(*root()), from->view, from->frame, key);
    if (!next) {
        // The next one may be out of sight or not made yet: scroll a step that way and look again.
        // A step from where the view is, not to a place beside the control: a gap (a heading
        // between two groups of rows) then takes more than one press, but never stops the walk.
        ScrollView* scroll = enclosingScrollView(from->view);
        if (!scroll) return true;
        const Point step = stepTowards(key, from->frame.size);
        const Point at = scroll->contentOffset();
        scroll->setContentOffset({at.x + step.x, at.y + step.y});
        const auto moved = focusedElement();
        if (!moved) return true;
        next = nextInDirection(focusableElements(*root()), moved->view, moved->frame, key);
        if (!next) return true;
    }
    setFocus(*next->view);
    if (ScrollView* scroll = enclosingScrollView(next->view)) {
        scrollIntoView(*scroll, next->frame);
        // Scrolling may have handed the view to another item: the focus stays on the place.
        if (!focusedElement())
            if (auto again = nextInDirection(focusableElements(*root()), nullptr, next->frame, key))
                setFocus(*again->view);
    }
    return true;
}

bool KeyboardFocus::offerToViews(const KeyPress& key, bool onFocusedPath) {
    View* focused = focusedView();
    if (onFocusedPath) {
        for (View* v = focused; v; v = v->superview())
            if (v->keyHandler() && v->keyHandler()(key, {focused, true, this})) return true;
        return false;
    }
    // The rest, front-most first: a view's later subviews and then the view itself.
    std::vector<View*> handlers;
    auto collect = [&](auto&& self, View& view) -> void {
        if (view.isHidden() || view.alpha() <= 0) return;
        if (view.keyHandler() && !holds(&view, focused)) handlers.push_back(&view);
        for (const auto& sub : view.subviews()) self(self, *sub);
    };
    if (root()) collect(collect, *root());
    for (auto it = handlers.rbegin(); it != handlers.rend(); ++it)
        if ((*it)->keyHandler()(key, {focused, false, this})) return true;
    return false;
}

bool KeyboardFocus::handleKey(const KeyPress& key) {
    if (!root()) return false;
    // The focus may have gone with its view (a sheet closed): keys act as if nothing were focused.
    if (focusedView() && !focusedElement()) focused_.reset();
    if (offerToViews(key, true)) return true;
    switch (key.key) {
        case Key::Tab: return advance(key.shift, wrapsAround_);
        case Key::Enter:
        case Key::Space:
            if (activate()) return true;
            break;
        case Key::Up:
        case Key::Down:
        case Key::Left:
        case Key::Right:
            if (arrow(key.key)) return true;
            break;
        default: break;
    }
    return offerToViews(key, false);
}

}  // namespace mugzap
