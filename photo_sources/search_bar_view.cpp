/*
 * A keyboard-driven search field: the bar paints a white rounded field inset in its grey-blue
 * background, and a label inside it shows either the text or a grey "Search". Key presses are
 * turned into a proposed new text and handed to the change handler. text_ itself changes only when
 * the owner calls setText, so the owner decides what is shown.
 */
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
    // Places the label before setText first fills it.
    layoutSubviews();
    // An empty text shows the grey placeholder and sets the accessibility fields.
    setText("");
    // Keys count only while the bar holds focus; typed returns false for other keys, so those are
    // left unhandled by this view.
    setKeyHandler([this](const KeyPress& key, const KeyTarget& target) { return target.holdsFocus && typed(key); });
}

bool SearchBarView::typed(const KeyPress& key) {
    // Works on a copy: text_ stays as it was until the owner calls setText, so an owner that
    // ignores the handler leaves every key starting from the old text.
    std::string text = text_;
    if (key.key == Key::Character && !key.control) text += key.text;
    else if (key.key == Key::Space) text += ' ';
    else if (key.key == Key::Backspace) {
        // Back over one whole character: its UTF-8 continuation bytes go with it.
        while (!text.empty() && (static_cast<unsigned char>(text.back()) & 0xC0) == 0x80) text.pop_back();
        // Removes the lead byte, or the single byte of an ASCII character; for "é" (C3 A9) the
        // loop drops A9 and this line drops C3.
        if (!text.empty()) text.pop_back();
    } else return false;
    // Called even when nothing changed, for example Backspace on an empty text proposes "" again.
    if (changed_) changed_(std::move(text));
    return true;
}

void SearchBarView::layoutSubviews() {
    const Rect b = bounds();
    // The label sits 12 points inside the field on each side; on a 320 by 44 bar this gives the
    // frame (20, 8, 280, 28).
    label_->setFrame(
        Rect(kFieldInset + 12, kFieldInset, b.width() - 2 * kFieldInset - 24, b.height() - 2 * kFieldInset));
}

void SearchBarView::setText(std::string text) {
    text_ = std::move(text);
    label_->setText(text_.empty() ? "Search" : text_);
    label_->setTextColor(text_.empty() ? kPlaceholder : Color{0, 0, 0, 1});
    // Named by its placeholder; what was typed is its description.
    setAccessibility(AccessibleRole::SearchField, "Search", text_);
}

void SearchBarView::drawContent(BitmapContext& context) const {
    const Rect b = bounds();
    context.beginPath();
    // A radius of half the field's height makes round ends: a 44-high bar has a 28-high field and
    // a radius of 14.
    context.addRoundedRect(Rect(b.minX() + kFieldInset, b.minY() + kFieldInset, b.width() - 2 * kFieldInset,
                                b.height() - 2 * kFieldInset),
                           (b.height() - 2 * kFieldInset) / 2);
    context.setFillColor({1, 1, 1, 1});
    context.fillPath();
}

}  // namespace mugzap
