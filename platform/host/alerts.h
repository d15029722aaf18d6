#pragma once
// Alerts: a title, a message and buttons. The owner learns which button was
// pressed through its delegate; the alert's tag tells which question it was.
// The cancel button, when there is one, has index 0 and the others follow.

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace mugzap {

struct Alert {
    std::string title;
    std::string message;
    std::optional<std::string> cancelButtonTitle;
    std::vector<std::string> otherButtonTitles;
    int tag = 0;
    // With a value, the alert carries one plain text field showing it; the
    // delegate gets the alert back with what the field held when it was dismissed.
    std::optional<std::string> textFieldText = std::nullopt;

    std::vector<std::string> buttonTitles() const;
};

class AlertViewDelegate {
public:
    virtual ~AlertViewDelegate() = default;
    virtual void alertViewDidDismissWithButtonIndex(const Alert& alert, int buttonIndex) = 0;
};

class AlertPresenter {
public:
    virtual ~AlertPresenter() = default;
    // Shows the alert; the delegate, if still there, hears of its dismissal on the main thread.
    virtual void show(const Alert& alert, std::weak_ptr<AlertViewDelegate> delegate) = 0;
    // Takes the alerts with this tag off the screen without pressing a button: the delegate hears nothing.
    virtual void dismissAlertsWithTag(int tag) { (void)tag; }
};

// The alert presenter of hosts without a screen: it keeps the alerts shown
// and lets a test or a command press their buttons.
class HeadlessAlertPresenter : public AlertPresenter {
public:
    void show(const Alert& alert, std::weak_ptr<AlertViewDelegate> delegate) override;
    void dismissAlertsWithTag(int tag) override;

    // The alerts still up, oldest first.
    std::vector<Alert> visibleAlerts() const;
    // Presses a button of the oldest alert still up; false when none is.
    bool pressButton(int buttonIndex);
    // Types into the text field of the oldest alert still up; false when it has none.
    bool setTextFieldText(const std::string& text);

private:
    struct Shown {
        Alert alert;
        std::weak_ptr<AlertViewDelegate> delegate;
    };
    std::vector<Shown> shown_;
};

}  // namespace mugzap
