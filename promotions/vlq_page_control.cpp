/*
 * Keeps a page count and a clamped current page, and lays out one image view per page, centring
 * the row in the bounds, whenever either of them or an indicator picture changes. Taps reach the
 * control through a recognizer attached once in make that holds the control weakly. They arrive at
 * touchEndedAt, which steps the page and tells the delegate.
 */
#include "promotions/vlq_page_control.h"

#include <algorithm>
#include <string>

#include "platform/runtime/weak_callback.h"
#include "platform/views/gesture_recognizer.h"

namespace mugzap {

namespace {
constexpr float kDotSpacing = 16;
constexpr float kPlainDotSide = 7;

// The platform's own dot: a white disc, dimmed unless current.
Image plainDot(bool current) {
    BitmapContext context = BitmapContext::imageContext({kPlainDotSide, kPlainDotSide});
    context.setFillColor({1, 1, 1, current ? 1.0f : 0.35f});
    context.beginPath();
    context.addEllipseInRect({0, 0, kPlainDotSide, kPlainDotSide});
    context.fillPath();
    return context.makeImage();
}
}  // namespace

std::shared_ptr<VLQPageControl> VLQPageControl::make(const Rect& frame) {
    auto control = std::make_shared<VLQPageControl>(frame);
    control->attachTap();
    return control;
}

void VLQPageControl::attachTap() {
    // The flag stops a second call from adding a second recognizer; the method needs
    // shared_from_this, which is why make calls it.
    if (tapAttached_) return;
    tapAttached_ = true;
    std::weak_ptr<VLQPageControl> weak = std::static_pointer_cast<VLQPageControl>(shared_from_this());
    addGestureRecognizer(std::make_shared<TapGestureRecognizer>([weak](GestureRecognizer& tap) {
        if (auto self = weak.lock()) self->touchEndedAt(tap.locationInView(self.get()).x);
    }));
}

void VLQPageControl::setNumberOfPages(int pages) {
    numberOfPages_ = std::max(0, pages);
    // The current page is clamped again so it stays within a smaller count; with 0 pages it
    // becomes 0.
    currentPage_ = std::clamp(currentPage_, 0, std::max(0, numberOfPages_ - 1));
    updateDots();
}

void VLQPageControl::setCurrentPage(int page) {
    // With 4 pages, 9 becomes 3 and -1 becomes 0.
    currentPage_ = std::clamp(page, 0, std::max(0, numberOfPages_ - 1));
    updateDots();
}

void VLQPageControl::setPageIndicatorImage(Image image) {
    pageIndicatorImage_ = std::move(image);
    updateDots();
}

void VLQPageControl::setCurrentPageIndicatorImage(Image image) {
    currentPageIndicatorImage_ = std::move(image);
    updateDots();
}

void VLQPageControl::updateDots() {
    setAccessibility(AccessibleRole::Label,
                     "Page " + std::to_string(currentPage_ + 1) + " of " + std::to_string(numberOfPages_));
    // Pictures are used only when both are set; one picture alone falls back to plain dots.
    const bool pictures = !pageIndicatorImage_.isNull() && !currentPageIndicatorImage_.isNull();
    while (static_cast<int>(dots_.size()) > numberOfPages_) {
        dots_.back()->removeFromSuperview();
        dots_.pop_back();
    }
    while (static_cast<int>(dots_.size()) < numberOfPages_) {
        dots_.push_back(ImageView::make());
        // Dots take no touches, so taps fall through to the control's recognizer.
        dots_.back()->setUserInteractionEnabled(false);
        addSubview(dots_.back());
    }
    const float width = kDotSpacing * static_cast<float>(numberOfPages_);
    // Each page gets a 16-point slot and the row is centred: 5 pages in a control 200 wide start
    // at 60, and a 7-point plain dot sits at 64.5.
    float x = (bounds().size.width - width) / 2;
    for (int i = 0; i < numberOfPages_; ++i, x += kDotSpacing) {
        const bool current = i == currentPage_;
        Image image = pictures ? (current ? currentPageIndicatorImage_ : pageIndicatorImage_) : plainDot(current);
        const Size size = image.size();
        dots_[static_cast<std::size_t>(i)]->setFrame(
            {x + (kDotSpacing - size.width) / 2, (bounds().size.height - size.height) / 2, size.width, size.height});
        dots_[static_cast<std::size_t>(i)]->setImage(std::move(image));
    }
}

void VLQPageControl::touchEndedAt(float x) {
    if (numberOfPages_ < 1) return;
    const float middle = bounds().size.width / 2;
    // A touch left of the middle goes back a page, while the middle itself and anything right of
    // it go forward; at either end the clamp keeps the page, and the delegate is told anyway.
    setCurrentPage(currentPage_ + (x < middle ? -1 : 1));
    if (auto delegate = delegate_.lock()) delegate->pageControlChangedPage(*this, currentPage_);
}

}  // namespace mugzap
