/*
 * Builds an action sheet as a view that covers its host view. It holds a dimmed backdrop and a
 * panel anchored at the bottom, made of an optional title label and one ButtonFace per button.
 * showInView attaches the sheet and layOut rebuilds every subview from the stored titles and
 * style. A tap on a face, or Escape when there is a cancel button, goes through pressButton, which
 * detaches the sheet and only then calls the delegate. Indexes follow buttonTitles: the other
 * buttons in order, then the cancel button.
 */
#include "platform/views/action_sheet.h"

#include <algorithm>

#include "platform/views/font_names.h"
#include "platform/views/gesture_recognizer.h"
#include "platform/views/label.h"

namespace mugzap {

namespace {

constexpr float kCornerRadius = 8;
constexpr float kTitleHeight = 36;
constexpr float kMaxSheetWidth = 400;
// Black at 40% opacity over whatever the sheet covers.
const Color kBackdrop{0, 0, 0, 0.4f};

struct Looks {
    Color panel, button, cancel, text, title;
};

// BlackTranslucent gets a dark panel and white text; every other style gets the light set. Fields
// run panel, button, cancel, text, title.
Looks looksOf(ActionSheetStyle style) {
    if (style == ActionSheetStyle::BlackTranslucent)
        return {
            {0, 0, 0, 0.8f}, {0.32f, 0.32f, 0.34f, 1}, {0.12f, 0.12f, 0.13f, 1}, {1, 1, 1, 1}, {0.8f, 0.8f, 0.8f, 1}};
    return {{0.9f, 0.9f, 0.92f, 0.96f}, {1, 1, 1, 1}, {0.42f, 0.42f, 0.45f, 1}, {0, 0, 0, 1}, {0.35f, 0.35f, 0.38f, 1}};
}

// A rounded button face; its label sits on it and takes no touches of its own.
class ButtonFace : public View {
public:
    ButtonFace(const Rect& frame, Color fill) : View(frame), fill_(fill) {}

protected:
    void drawContent(BitmapContext& context) const override {
        context.beginPath();
        context.addRoundedRect(bounds(), kCornerRadius);
        context.setFillColor(fill_);
        context.fillPath();
    }

private:
    Color fill_;
};

}  // namespace

std::shared_ptr<ActionSheet> ActionSheet::make(std::string title, std::optional<std::string> cancelButtonTitle,
                                               std::vector<std::string> otherButtonTitles,
                                               std::weak_ptr<ActionSheetDelegate> delegate) {
    return std::make_shared<ActionSheet>(std::move(title), std::move(cancelButtonTitle), std::move(otherButtonTitles),
                                         std::move(delegate));
}

ActionSheet::ActionSheet(std::string title, std::optional<std::string> cancelButtonTitle,
                         std::vector<std::string> otherButtonTitles, std::weak_ptr<ActionSheetDelegate> delegate)
    : title_(std::move(title)),
      cancelButtonTitle_(std::move(cancelButtonTitle)),
      otherButtonTitles_(std::move(otherButtonTitles)),
      delegate_(std::move(delegate)) {}

// Because the cancel title is appended last, its index is otherButtonTitles_.size(): with two
// others plus a cancel, the titles are [0, 1, 2] and cancel is 2.
std::vector<std::string> ActionSheet::buttonTitles() const {
    std::vector<std::string> titles = otherButtonTitles_;
    if (cancelButtonTitle_) titles.push_back(*cancelButtonTitle_);
    return titles;
}

int ActionSheet::cancelButtonIndex() const {
    return cancelButtonTitle_ ? static_cast<int>(otherButtonTitles_.size()) : -1;
}

// setFrame comes first because layOut sizes everything from bounds(). shared_from_this requires
// the sheet to be owned by a shared_ptr, as make provides.
void ActionSheet::showInView(View& view) {
    setFrame(view.bounds());
    view.addSubview(shared_from_this());
    layOut();
}

void ActionSheet::layOut() {
    // Iterates over a copy, since removeFromSuperview changes subviews() while the loop runs.
    // Clearing first means a repeat layOut replaces the panel rather than stacking another one.
    for (const auto& sub : std::vector(subviews())) sub->removeFromSuperview();
    buttonLabels_.clear();
    const Looks looks = looksOf(style_);
    setBackgroundColor(kBackdrop);
    setAccessibility(AccessibleRole::Dialog, title_);
    // The backdrop swallows taps: only a button closes the sheet.
    if (gestureRecognizers().empty())
        addGestureRecognizer(std::make_shared<TapGestureRecognizer>([](GestureRecognizer&) {}));
    // Escape backs out as the cancel button does; a sheet without one stays until a button is pressed.
    setKeyHandler([this](const KeyPress& key, const KeyTarget&) {
        // Any other key, or a sheet with no cancel button, returns false.
        if (key.key != Key::Escape || cancelButtonIndex() < 0) return false;
        pressButton(cancelButtonIndex());
        return true;
    });

    const Rect area = bounds();
    const float width = std::min(area.width(), kMaxSheetWidth);
    const auto titles = buttonTitles();
    const float cancelGap = cancelButtonTitle_ ? kMargin : 0;
    // With a title, two others and a cancel: 36 + 10 + 3 × (44 + 10) + 10 = 218 points high.
    const float height = (title_.empty() ? 0 : kTitleHeight) + kMargin +
                         static_cast<float>(titles.size()) * (kButtonHeight + kMargin) + cancelGap;
    // Centred horizontally, with its bottom edge on the covered area's bottom edge; never wider
    // than 400.
    auto panel = View::make(Rect(area.midX() - width / 2, area.maxY() - height, width, height));
    panel->setBackgroundColor(looks.panel);
    addSubview(panel);

    float y = kMargin;
    if (!title_.empty()) {
        auto title = Label::make(Rect(kMargin, 4, width - 2 * kMargin, kTitleHeight - 4));
        title->setText(title_);
        title->setFont(kSystemFont, 14);
        title->setTextColor(looks.title);
        title->setTextAlignment(TextAlignment::Center);
        title->setUserInteractionEnabled(false);
        panel->addSubview(title);
        // Buttons start below the title at 36, or at the 10-point margin when there is no title.
        y = kTitleHeight;
    }
    // The tap closures live in recognizers under the sheet, so they hold it weakly rather than
    // owning it.
    std::weak_ptr<ActionSheet> weak = std::static_pointer_cast<ActionSheet>(shared_from_this());
    for (int index = 0; index < static_cast<int>(titles.size()); ++index) {
        const bool cancel = index == cancelButtonIndex();
        // The extra gap is what sets the cancel button apart from the others.
        if (cancel) y += cancelGap;
        auto face = std::make_shared<ButtonFace>(Rect(kMargin, y, width - 2 * kMargin, kButtonHeight),
                                                 cancel ? looks.cancel : looks.button);
        face->setAccessibility(AccessibleRole::Button, titles[static_cast<std::size_t>(index)]);
        face->addGestureRecognizer(std::make_shared<TapGestureRecognizer>([weak, index](GestureRecognizer&) {
            if (auto self = weak.lock()) self->pressButton(index);
        }));
        auto label = Label::make(face->bounds());
        label->setText(titles[static_cast<std::size_t>(index)]);
        label->setFont(kBoldSystemFont, 19);
        // In the Default style the cancel face is dark grey, so its text is white instead of the
        // style's black.
        label->setTextColor(cancel && style_ == ActionSheetStyle::Default ? Color{1, 1, 1, 1} : looks.text);
        label->setTextAlignment(TextAlignment::Center);
        label->setUserInteractionEnabled(false);
        face->addSubview(label);
        panel->addSubview(face);
        buttonLabels_.push_back(label);
        y += kButtonHeight + kMargin;
    }
}

void ActionSheet::pressButton(int buttonIndex) {
    // Once the first press has detached the sheet, isVisible is false, so later presses do nothing
    // and the delegate hears only once.
    if (!isVisible() || buttonIndex < 0 || buttonIndex >= static_cast<int>(buttonTitles().size())) return;
    // Kept alive while its delegate hears of it, though it has left the view tree.
    auto self = shared_from_this();
    removeFromSuperview();
    // Clearing this makes buttonLabel return nullptr once the sheet is gone.
    buttonLabels_.clear();
    if (auto delegate = delegate_.lock()) delegate->actionSheetClickedButtonAtIndex(*this, buttonIndex);
}

const Label* ActionSheet::buttonLabel(int buttonIndex) const {
    if (buttonIndex < 0 || buttonIndex >= static_cast<int>(buttonLabels_.size())) return nullptr;
    return buttonLabels_[static_cast<std::size_t>(buttonIndex)].get();
}

}  // namespace mugzap
