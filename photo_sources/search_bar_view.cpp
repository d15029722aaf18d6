#include "photo_sources/search_bar_view.h"

namespace mugzap {

namespace {
constexpr float kFieldInset = 8;
const Color kPlaceholder{0.55f, 0.55f, 0.58f, 1};
}  // namespace

std::shared_ptr<SearchBarView> SearchBarView::make(const Rect& frame) { return std::make_shared<SearchBarView>(frame); }

SearchBarView::SearchBarView(const Rect& frame) : View(frame) {
    setBackgroundColor(Color{0.72f, 0.76f, 0.8f, 1});
    label_ = Label::make();
    label_->setFont("System", 15);
    label_->setUserInteractionEnabled(false);
    addSubview(label_);
    layoutSubviews();
    setText("");
}

void SearchBarView::layoutSubviews() {
    const Rect b = bounds();
    label_->setFrame(
        Rect(kFieldInset + 12, kFieldInset, b.width() - 2 * kFieldInset - 24, b.height() - 2 * kFieldInset));
}

void SearchBarView::setText(std::string text) {
    text_ = std::move(text);
    label_->setText(text_.empty() ? "Search" : text_);
    label_->setTextColor(text_.empty() ? kPlaceholder : Color{0, 0, 0, 1});
}

void SearchBarView::drawContent(BitmapContext& context) const {
    const Rect b = bounds();
    context.beginPath();
    context.addRoundedRect(Rect(b.minX() + kFieldInset, b.minY() + kFieldInset, b.width() - 2 * kFieldInset,
                                b.height() - 2 * kFieldInset),
                           (b.height() - 2 * kFieldInset) / 2);
    context.setFillColor({1, 1, 1, 1});
    context.fillPath();
}

}  // namespace mugzap
