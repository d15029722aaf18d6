/*
 * A vertical strip of centred labels, one per title, each given an equal share of the height. A
 * tap is turned into a title index by which slice its y falls in, and that index goes to the
 * callback given to make. Layout and hit-testing share the same slice height, so a label and its
 * tap area line up.
 */
#include "photo_sources/section_index_view.h"

#include <algorithm>

#include "platform/views/font_names.h"
#include "platform/views/gesture_recognizer.h"

namespace mugzap {

std::shared_ptr<SectionIndexView> SectionIndexView::make(const Rect& frame, std::vector<std::string> titles,
                                                         std::function<void(std::size_t)> selected) {
    auto view = std::make_shared<SectionIndexView>(frame, std::move(titles));
    // The recognizer's closure holds only a weak pointer, so it does not keep the view alive and
    // does nothing once the view is gone.
    std::weak_ptr<SectionIndexView> weak = view;
    view->addGestureRecognizer(std::make_shared<TapGestureRecognizer>([weak, selected](GestureRecognizer& tap) {
        auto self = weak.lock();
        // With no titles no callback fires, because entryAt would still report entry 0.
        if (self && selected && !self->titles_.empty()) selected(self->entryAt(tap.locationInView(self.get())));
    }));
    return view;
}

SectionIndexView::SectionIndexView(const Rect& frame, std::vector<std::string> titles)
    : View(frame), titles_(std::move(titles)) {
    for (const std::string& title : titles_) {
        auto label = Label::make();
        label->setText(title);
        label->setTextAlignment(TextAlignment::Center);
        label->setTextColor({0.3f, 0.36f, 0.45f, 1});
        // A tap on a letter goes on to the index, which tells the letter by where it fell.
        label->setAccessibility(AccessibleRole::Button, title, "Jumps to the section");
        addSubview(label);
    }
    // Titles are fixed at construction, so the labels are made once here and only re-laid out
    // later.
    layoutSubviews();
}

void SectionIndexView::layoutSubviews() {
    // Each title gets an equal slice: 27 titles in a 540-high view give 20 points each.
    const float step = titles_.empty() ? 0 : bounds().height() / static_cast<float>(titles_.size());
    // Relies on the subviews being exactly the labels made in the constructor, in title order.
    for (std::size_t i = 0; i < subviews().size(); ++i) {
        auto* label = static_cast<Label*>(subviews()[i].get());
        label->setFrame(Rect(0, static_cast<float>(i) * step, bounds().width(), step));
        // The font is at most 11 points and shrinks to the slice height when slices are shorter.
        label->setFont(kBoldSystemFont, std::min(11.0f, step));
    }
}

std::size_t SectionIndexView::entryAt(Point point) const {
    // Guards the division below from a zero title count or height.
    if (titles_.empty() || bounds().height() <= 0) return 0;
    const float step = bounds().height() / static_cast<float>(titles_.size());
    // Truncates to a slice number: y 45 with a step of 20 gives entry 2.
    const auto entry = static_cast<long>((point.y - bounds().minY()) / step);
    // Taps above the first or below the last slice go to the first or last entry.
    return static_cast<std::size_t>(std::clamp<long>(entry, 0, static_cast<long>(titles_.size()) - 1));
}

}  // namespace mugzap
