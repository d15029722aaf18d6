#include "platform/gtk/adw_alert_presenter.h"

#include <adwaita.h>

#include <string>

namespace mugzap {

namespace {

struct Pending {
    Alert alert;
    std::weak_ptr<AlertViewDelegate> delegate;
};

void onResponse(AdwMessageDialog*, const char* response, gpointer data) {
    auto* pending = static_cast<Pending*>(data);
    // Responses are the button indices; closing the dialog otherwise answers as the cancel button.
    const int index = response ? std::atoi(response) : 0;
    if (auto delegate = pending->delegate.lock()) delegate->alertViewDidDismissWithButtonIndex(pending->alert, index);
}

void freePending(gpointer data, GClosure*) { delete static_cast<Pending*>(data); }

}  // namespace

void AdwAlertPresenter::show(const Alert& alert, std::weak_ptr<AlertViewDelegate> delegate) {
    Gtk::Window* parent = parent_ ? parent_() : nullptr;
    GtkWidget* dialog = adw_message_dialog_new(parent ? parent->gobj() : nullptr,
                                               alert.title.empty() ? nullptr : alert.title.c_str(),
                                               alert.message.empty() ? nullptr : alert.message.c_str());
    auto* message = ADW_MESSAGE_DIALOG(dialog);
    const auto titles = alert.buttonTitles();
    for (std::size_t i = 0; i < titles.size(); ++i) {
        const std::string id = std::to_string(i);
        adw_message_dialog_add_response(message, id.c_str(), titles[i].c_str());
    }
    if (alert.cancelButtonTitle) {
        adw_message_dialog_set_close_response(message, "0");
        if (titles.size() > 1) {
            const std::string last = std::to_string(titles.size() - 1);
            adw_message_dialog_set_default_response(message, last.c_str());
            adw_message_dialog_set_response_appearance(message, last.c_str(), ADW_RESPONSE_SUGGESTED);
        }
    }
    g_signal_connect_data(dialog, "response", G_CALLBACK(onResponse), new Pending{alert, std::move(delegate)},
                          freePending, GConnectFlags{});
    gtk_window_present(GTK_WINDOW(dialog));
    if (presented_) {
        auto* window = Glib::wrap(GTK_WINDOW(dialog));
        presented_(*window);
    }
}

}  // namespace mugzap
