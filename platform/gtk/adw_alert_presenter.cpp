#include "platform/gtk/adw_alert_presenter.h"

#include <adwaita.h>

#include <string>
#include <vector>

namespace mugzap {

namespace {

struct Pending {
    Alert alert;
    std::weak_ptr<AlertViewDelegate> delegate;
    GtkWidget* entry = nullptr;  // the dialog's own, alive while it answers
    bool dismissed = false;      // taken away by its tag: no answer
};

// Where a dialog keeps its alert, for dismissing by tag.
constexpr const char* kPendingKey = "mugzap-alert";

void onResponse(AdwMessageDialog*, const char* response, gpointer data) {
    auto* pending = static_cast<Pending*>(data);
    if (pending->dismissed) return;
    // Responses are the button indices; closing the dialog otherwise answers as the cancel button.
    const int index = response ? std::atoi(response) : 0;
    if (pending->entry) pending->alert.textFieldText = gtk_editable_get_text(GTK_EDITABLE(pending->entry));
    if (auto delegate = pending->delegate.lock()) delegate->alertViewDidDismissWithButtonIndex(pending->alert, index);
}

void freePending(gpointer data, GClosure*) { delete static_cast<Pending*>(data); }

// GTK 4.8 names a response button by its label twice over ("OK OK", from the label it holds
// and the one it is labelled by): each is named by its title alone.
void nameResponseButtons(GtkWidget* widget) {
    if (GTK_IS_BUTTON(widget)) {
        GtkWidget* label = gtk_button_get_child(GTK_BUTTON(widget));
        if (label && GTK_IS_LABEL(label)) {
            gtk_accessible_reset_relation(GTK_ACCESSIBLE(widget), GTK_ACCESSIBLE_RELATION_LABELLED_BY);
            gtk_accessible_update_property(GTK_ACCESSIBLE(widget), GTK_ACCESSIBLE_PROPERTY_LABEL,
                                           gtk_label_get_text(GTK_LABEL(label)), -1);
        }
    }
    for (GtkWidget* child = gtk_widget_get_first_child(widget); child; child = gtk_widget_get_next_sibling(child))
        nameResponseButtons(child);
}

}  // namespace

void AdwAlertPresenter::show(const Alert& alert, std::weak_ptr<AlertViewDelegate> delegate) {
    Gtk::Window* parent = parent_ ? parent_() : nullptr;
    GtkWidget* dialog =
        adw_message_dialog_new(parent ? parent->gobj() : nullptr, alert.title.empty() ? nullptr : alert.title.c_str(),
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
    GtkWidget* entry = nullptr;
    if (alert.textFieldText) {
        entry = gtk_entry_new();
        gtk_editable_set_text(GTK_EDITABLE(entry), alert.textFieldText->c_str());
        // A clear button, always shown.
        gtk_entry_set_icon_from_icon_name(GTK_ENTRY(entry), GTK_ENTRY_ICON_SECONDARY, "edit-clear-symbolic");
        g_signal_connect(entry, "icon-press", G_CALLBACK(+[](GtkEntry* e, GtkEntryIconPosition, gpointer) {
                             gtk_editable_set_text(GTK_EDITABLE(e), "");
                         }),
                         nullptr);
        gtk_entry_set_activates_default(GTK_ENTRY(entry), TRUE);
        adw_message_dialog_set_extra_child(message, entry);
    }
    auto* pending = new Pending{alert, std::move(delegate), entry};
    g_object_set_data(G_OBJECT(dialog), kPendingKey, pending);
    g_signal_connect_data(dialog, "response", G_CALLBACK(onResponse), pending, freePending, GConnectFlags{});
    nameResponseButtons(dialog);
    // The message as the dialog's description: screen readers read it with the title when it opens.
    if (!alert.message.empty())
        gtk_accessible_update_property(GTK_ACCESSIBLE(dialog), GTK_ACCESSIBLE_PROPERTY_DESCRIPTION,
                                       alert.message.c_str(), -1);
    gtk_window_present(GTK_WINDOW(dialog));
    if (presented_) {
        auto* window = Glib::wrap(GTK_WINDOW(dialog));
        presented_(*window);
    }
}

void AdwAlertPresenter::dismissAlertsWithTag(int tag) {
    std::vector<GtkWindow*> tagged;
    GListModel* toplevels = gtk_window_get_toplevels();
    for (guint i = 0; i < g_list_model_get_n_items(toplevels); ++i) {
        auto* window = static_cast<GtkWindow*>(g_list_model_get_item(toplevels, i));
        auto* pending = static_cast<Pending*>(g_object_get_data(G_OBJECT(window), kPendingKey));
        if (pending && !pending->dismissed && pending->alert.tag == tag) {
            pending->dismissed = true;
            tagged.push_back(window);
        }
        g_object_unref(window);
    }
    // Closed without choosing a button: the delegate hears nothing.
    for (GtkWindow* window : tagged) gtk_window_destroy(window);
}

}  // namespace mugzap
