/*
 * Builds the grid footer as a label filling the view with a spinner centred over it.
 * layoutSubviews keeps both in place when the bounds change.
 */
#include "photo_sources/fb_grid_view_footer.h"

#include "platform/views/font_names.h"

namespace mugzap {

namespace {
constexpr float kSpinnerSide = 20;
}

std::shared_ptr<FBGridViewFooter> FBGridViewFooter::make(const Rect& frame) {
    return std::make_shared<FBGridViewFooter>(frame);
}

FBGridViewFooter::FBGridViewFooter(const Rect& frame) : View(frame) {
    footerLabel_ = Label::make();
    footerLabel_->setTextColor({1, 1, 1, 1});
    footerLabel_->setFont("HelveticaNeueLTStd-BdCn", 14);
    footerLabel_->setNumberOfLines(0);
    footerLabel_->setTextAlignment(TextAlignment::Center);
    footerLabel_->setText(kKeepScrollingText);
    footerLabel_->setUserInteractionEnabled(false);
    footerLabel_->setAccessibility(AccessibleRole::Label, {});
    addSubview(footerLabel_);
    // The spinner is a fixed square, so only its centre point needs setting at layout.
    spinner_ = ActivityIndicatorView::make(Rect(0, 0, kSpinnerSide, kSpinnerSide), ActivityIndicatorStyle::White);
    addSubview(spinner_);
    // Called once here so both subviews have frames before any later layout pass.
    layoutSubviews();
}

void FBGridViewFooter::layoutSubviews() {
    footerLabel_->setFrame(bounds());
    spinner_->setCenter({bounds().midX(), bounds().midY()});
}

}  // namespace mugzap
