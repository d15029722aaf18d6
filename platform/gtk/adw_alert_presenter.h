#pragma once
// Alerts as libadwaita message dialogs over the main window: the cancel
// button first (index 0), then the others in order. Alerts can be taken away
// by their tag without an answer.

#include <gtkmm.h>

#include <functional>

#include "platform/host/alerts.h"

namespace mugzap {

class AdwAlertPresenter : public AlertPresenter {
public:
    explicit AdwAlertPresenter(std::function<Gtk::Window*()> parent) : parent_(std::move(parent)) {}
    void show(const Alert& alert, std::weak_ptr<AlertViewDelegate> delegate) override;
    void dismissAlertsWithTag(int tag) override;

    // Called with each dialog once it is on screen (for snapshots in tests).
    void setPresentedHandler(std::function<void(Gtk::Window&)> handler) { presented_ = std::move(handler); }

private:
    std::function<Gtk::Window*()> parent_;
    std::function<void(Gtk::Window&)> presented_;
};

}  // namespace mugzap
