#pragma once
// An action sheet: a title and a column of buttons that rises over a view,
// the cancel button set apart at the foot. Pressing a button takes the sheet
// away, then tells its delegate which button it was. Buttons are numbered as
// shown: the other buttons from 0, the cancel button last.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/views/view.h"

namespace mugzap {

class ActionSheet;
class Label;

class ActionSheetDelegate {
public:
    virtual ~ActionSheetDelegate() = default;
    virtual void actionSheetClickedButtonAtIndex(const ActionSheet& sheet, int buttonIndex) = 0;
};

enum class ActionSheetStyle { Default, BlackTranslucent };

class ActionSheet : public View {
public:
    static constexpr float kButtonHeight = 44;
    static constexpr float kMargin = 10;

    static std::shared_ptr<ActionSheet> make(std::string title, std::optional<std::string> cancelButtonTitle,
                                             std::vector<std::string> otherButtonTitles,
                                             std::weak_ptr<ActionSheetDelegate> delegate);
    ActionSheet(std::string title, std::optional<std::string> cancelButtonTitle,
                std::vector<std::string> otherButtonTitles, std::weak_ptr<ActionSheetDelegate> delegate);

    void setActionSheetStyle(ActionSheetStyle style) { style_ = style; }
    ActionSheetStyle actionSheetStyle() const { return style_; }

    const std::string& title() const { return title_; }
    // Every title, by button index.
    std::vector<std::string> buttonTitles() const;
    // The cancel button's index, or -1 without one.
    int cancelButtonIndex() const;

    // Covers the view (its whole bounds): a dimmed backdrop that takes every touch, the sheet at its foot.
    void showInView(View& view);
    bool isVisible() const { return superview() != nullptr; }
    // As a tap on the button does: the sheet goes, then the delegate hears (once; an unknown index does nothing).
    void pressButton(int buttonIndex);
    // The label showing a button's title, for hosts and tests; nullptr while not shown.
    const Label* buttonLabel(int buttonIndex) const;

private:
    void layOut();

    std::string title_;
    std::optional<std::string> cancelButtonTitle_;
    std::vector<std::string> otherButtonTitles_;
    std::weak_ptr<ActionSheetDelegate> delegate_;
    ActionSheetStyle style_ = ActionSheetStyle::Default;
    std::vector<std::shared_ptr<Label>> buttonLabels_;
};

}  // namespace mugzap
