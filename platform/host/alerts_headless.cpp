/*
 * Keeps alerts in the order shown; dismissing by tag removes them silently, and pressing a button
 * removes the oldest before its delegate hears of it.
 */
#include "platform/host/alerts.h"

namespace mugzap {

std::vector<std::string> Alert::buttonTitles() const {
    std::vector<std::string> titles;
    // The cancel title, when present, comes first, so it has index 0.
    if (cancelButtonTitle) titles.push_back(*cancelButtonTitle);
    titles.insert(titles.end(), otherButtonTitles.begin(), otherButtonTitles.end());
    return titles;
}

void HeadlessAlertPresenter::show(const Alert& alert, std::weak_ptr<AlertViewDelegate> delegate) {
    shown_.push_back({alert, std::move(delegate)});
}

void HeadlessAlertPresenter::dismissAlertsWithTag(int tag) {
    std::erase_if(shown_, [tag](const Shown& s) { return s.alert.tag == tag; });
}

std::vector<Alert> HeadlessAlertPresenter::visibleAlerts() const {
    std::vector<Alert> alerts;
    for (const Shown& s : shown_) alerts.push_back(s.alert);
    return alerts;
}

bool HeadlessAlertPresenter::pressButton(int buttonIndex) {
    if (shown_.empty()) return false;
    // Copied and removed before the delegate runs, so the delegate may show or dismiss alerts.
    Shown pressed = shown_.front();
    shown_.erase(shown_.begin());
    if (auto delegate = pressed.delegate.lock())
        delegate->alertViewDidDismissWithButtonIndex(pressed.alert, buttonIndex);
    return true;
}

bool HeadlessAlertPresenter::setTextFieldText(const std::string& text) {
    // Only an alert made with a text field accepts text.
    if (shown_.empty() || !shown_.front().alert.textFieldText) return false;
    shown_.front().alert.textFieldText = text;
    return true;
}

}  // namespace mugzap
