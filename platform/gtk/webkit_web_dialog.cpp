/*
 * Shows a modal WebKit dialog whose window, header bar, title, Cancel and spinner live together in
 * one Window struct, with the web view as the window's child. The view's signals go to free
 * handlers whose user data is the address of delegate_, so they see only the weak delegate.
 * Navigations are answered at once with use or ignore, and load failures other than a policy
 * interruption or a cancellation reach the delegate as an Error carrying the URI. close
 * disconnects, stops and hides, then hands the Window to the main queue to be freed; later calls
 * do nothing.
 */
#include "platform/gtk/webkit_web_dialog.h"

#include <gtkmm.h>
#include <webkit/webkit.h>

#include "platform/runtime/main_queue.h"

namespace mugzap {

struct WebKitWebDialog::Window {
    Gtk::Window window;
    Gtk::HeaderBar bar;
    Gtk::Label title;
    Gtk::Button cancel{"Cancel"};
    Gtk::Spinner spinner;
};

namespace {

WebNavigationType navigationType(WebKitNavigationAction* action) {
    switch (webkit_navigation_action_get_navigation_type(action)) {
        case WEBKIT_NAVIGATION_TYPE_LINK_CLICKED: return WebNavigationType::LinkClicked;
        case WEBKIT_NAVIGATION_TYPE_FORM_SUBMITTED:
        case WEBKIT_NAVIGATION_TYPE_FORM_RESUBMITTED: return WebNavigationType::FormSubmitted;
        // Reloads, back and forward, and anything else count as Other.
        default: return WebNavigationType::Other;
    }
}

// A load the delegate refused, or one stopped on purpose, is no failure.
bool isFailure(const GError* error) {
    // A load ignored by policy ends with the policy interruption, and stop_loading ends one with
    // the cancellation; both give false.
    return !(g_error_matches(error, WEBKIT_POLICY_ERROR, WEBKIT_POLICY_ERROR_FRAME_LOAD_INTERRUPTED_BY_POLICY_CHANGE) ||
             g_error_matches(error, WEBKIT_NETWORK_ERROR, WEBKIT_NETWORK_ERROR_CANCELLED));
}

// The handlers copy the delegate out before calling it: the call may close and destroy the dialog.
gboolean decidePolicy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type, gpointer data) {
    if (type != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION && type != WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION)
        return FALSE;
    // The data is the dialog's delegate_ member, valid because close disconnects these handlers
    // before the Window is freed.
    auto delegate = static_cast<std::weak_ptr<WebDialogDelegate>*>(data)->lock();
    // FALSE leaves the decision to WebKit when the delegate is gone.
    if (!delegate) return FALSE;
    WebKitNavigationAction* action =
        webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
    const std::string uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
    const WebNavigationType kind = navigationType(action);
    // The extra reference keeps the decision alive through the delegate's call, which may close
    // and destroy the dialog.
    g_object_ref(decision);
    if (delegate->webViewShouldStartLoad(uri, kind)) webkit_policy_decision_use(decision);
    else webkit_policy_decision_ignore(decision);
    g_object_unref(decision);
    // TRUE because the decision has already been used or ignored.
    return TRUE;
}

void loadChanged(WebKitWebView*, WebKitLoadEvent event, gpointer data) {
    auto delegate = static_cast<std::weak_ptr<WebDialogDelegate>*>(data)->lock();
    if (!delegate) return;
    if (event == WEBKIT_LOAD_STARTED) delegate->webViewDidStartLoad();
    else if (event == WEBKIT_LOAD_FINISHED) delegate->webViewDidFinishLoad();
}

gboolean loadFailed(WebKitWebView*, WebKitLoadEvent, gchar* uri, GError* error, gpointer data) {
    auto delegate = static_cast<std::weak_ptr<WebDialogDelegate>*>(data)->lock();
    // FALSE leaves the failure to WebKit's own handling.
    if (!delegate || !isFailure(error)) return FALSE;
    delegate->webViewDidFailLoad(
        Error{g_quark_to_string(error->domain), error->code, std::string(error->message) + " (" + uri + ")"});
    return TRUE;
}

}  // namespace

WebKitWebDialog::WebKitWebDialog(Gtk::Window* parent, const std::string& title,
                                 std::weak_ptr<WebDialogDelegate> delegate)
    : window_(std::make_unique<Window>()), delegate_(std::move(delegate)) {
    Window& w = *window_;
    w.title.set_text(title);
    w.title.add_css_class("title");
    w.bar.set_title_widget(w.title);
    w.bar.set_show_title_buttons(false);
    w.bar.pack_start(w.cancel);
    w.bar.pack_end(w.spinner);
    w.window.set_titlebar(w.bar);
    w.window.set_title(title);
    w.window.set_modal(true);
    if (parent) w.window.set_transient_for(*parent);
    w.window.set_default_size(420, 640);
    // The view is owned by the window once it is set as the child, and lives as long as the
    // window.
    view_ = WEBKIT_WEB_VIEW(webkit_web_view_new());
    gtk_window_set_child(w.window.gobj(), GTK_WIDGET(view_));
    cancel_ = &w.cancel;
    w.cancel.signal_clicked().connect([this] {
        if (auto owner = delegate_.lock()) owner->cancelPressed();
    });
    w.window.signal_close_request().connect(
        [this] {
            if (auto owner = delegate_.lock()) owner->cancelPressed();
            return true;
        },
        false);
    // The address of delegate_ serves as user data so that close can disconnect all three handlers
    // by it.
    g_signal_connect(view_, "decide-policy", G_CALLBACK(decidePolicy), &delegate_);
    g_signal_connect(view_, "load-changed", G_CALLBACK(loadChanged), &delegate_);
    g_signal_connect(view_, "load-failed", G_CALLBACK(loadFailed), &delegate_);
    w.window.present();
}

WebKitWebDialog::~WebKitWebDialog() { close(); }

void WebKitWebDialog::loadURL(const std::string& url) {
    if (view_) webkit_web_view_load_uri(view_, url.c_str());
}

void WebKitWebDialog::setSpinnerAnimating(bool animating) {
    // After close there is no spinner, so this does nothing.
    if (!window_) return;
    if (animating) window_->spinner.start();
    else window_->spinner.stop();
    window_->spinner.set_visible(animating);
}

// False once closed.
bool WebKitWebDialog::isSpinnerAnimating() const { return window_ && window_->spinner.get_spinning(); }

void WebKitWebDialog::close() {
    // A second close, including the destructor's, returns here.
    if (!window_) return;
    g_signal_handlers_disconnect_by_data(view_, &delegate_);
    webkit_web_view_stop_loading(view_);
    window_->window.set_visible(false);
    // Destroyed on the next turn: this may run inside one of the view's own signals.
    std::shared_ptr<Window> closing(window_.release());
    // The empty lambda holds the last shared copy; when the queue runs and drops it, the Window
    // and its view are freed.
    MainQueue::shared().async([closing] {});
    view_ = nullptr;
    cancel_ = nullptr;
}

WebDialogPresenter webKitDialogPresenter(std::function<Gtk::Window*()> parent) {
    // parent is asked anew for each dialog; an empty function gives a dialog with no parent.
    return [parent](const std::string& title, std::weak_ptr<WebDialogDelegate> delegate) -> std::unique_ptr<WebDialog> {
        return std::make_unique<WebKitWebDialog>(parent ? parent() : nullptr, title, std::move(delegate));
    };
}

}  // namespace mugzap
