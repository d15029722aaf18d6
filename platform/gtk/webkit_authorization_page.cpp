/*
 * Shows the authorisation page as a modal window rebuilt on each present, which first closes any
 * earlier one: a header bar with the title, Cancel and a hidden spinner, over a WebKit view. The
 * view's decide-policy and load-changed signals reach Signals with the page as user data, and each
 * navigation goes through decide to the weakly held delegate. Cancel and the close button both
 * tell the delegate and leave closing to it. close disconnects the handlers, stops loading, drops
 * the window and then releases the view; the destructor calls it.
 */
#include "platform/gtk/webkit_authorization_page.h"

#include <webkit/webkit.h>

namespace mugzap {

namespace {

constexpr int kPageWidth = 360;
constexpr int kPageHeight = 600;

}  // namespace

// The WebKit signal handlers, which reach the page through their user data.
struct WebKitAuthorizationPage::Signals {
    static gboolean decidePolicy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                                 gpointer data) {
        // Responses and other decisions are not put to the delegate: FALSE leaves them to WebKit.
        if (type != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION &&
            type != WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION)
            return FALSE;
        auto* action =
            webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
        const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
        // Starts as true, so a delegate that is gone leaves the load to WebKit.
        bool allowed = true;
        static_cast<WebKitAuthorizationPage*>(data)->decide(uri ? uri : "", &allowed);
        if (allowed) return FALSE;  // WebKit's own handling loads it
        // A refused load is ignored and TRUE marks the decision as handled, so WebKit does not
        // load it.
        webkit_policy_decision_ignore(decision);
        return TRUE;
    }

    static void loadChanged(WebKitWebView*, WebKitLoadEvent event, gpointer data) {
        // With the delegate gone, load events are dropped.
        auto delegate = static_cast<WebKitAuthorizationPage*>(data)->delegate_.lock();
        if (!delegate) return;
        if (event == WEBKIT_LOAD_STARTED) delegate->authorizationPageDidStartLoad();
        if (event == WEBKIT_LOAD_FINISHED) delegate->authorizationPageDidFinishLoad();
    }
};

WebKitAuthorizationPage::WebKitAuthorizationPage(Gtk::Window* parent) : parent_(parent) {}

WebKitAuthorizationPage::~WebKitAuthorizationPage() { close(); }

void WebKitAuthorizationPage::present(const std::string& title, std::weak_ptr<AuthorizationPageDelegate> delegate) {
    // Any earlier window and view are torn down first, so a second present replaces the first.
    close();
    delegate_ = std::move(delegate);
    window_ = std::make_unique<Gtk::Window>();
    window_->set_default_size(kPageWidth, kPageHeight);
    window_->set_modal(true);
    if (parent_) window_->set_transient_for(*parent_);

    auto* bar = Gtk::make_managed<Gtk::HeaderBar>();
    bar->set_show_title_buttons(false);
    bar->set_title_widget(*Gtk::make_managed<Gtk::Label>(title));
    auto* cancel = Gtk::make_managed<Gtk::Button>("Cancel");
    cancel->signal_clicked().connect([this] {
        if (auto heard = delegate_.lock()) heard->authorizationPageDidCancel();
    });
    bar->pack_start(*cancel);
    // The bar owns the spinner; this pointer is valid only while the window lives, and close
    // clears it.
    spinner_ = Gtk::make_managed<Gtk::Spinner>();
    spinner_->set_visible(false);
    bar->pack_end(*spinner_);
    window_->set_titlebar(*bar);
    // The user's Cancel and the window's close button mean the same.
    window_->signal_close_request().connect(
        [this] {
            if (auto heard = delegate_.lock()) heard->authorizationPageDidCancel();
            // Returning true keeps the window open; the delegate decides whether to close.
            return true;
        },
        false);

    webView_ = WEBKIT_WEB_VIEW(webkit_web_view_new());
    // Taking the floating reference keeps the view alive apart from the window, until close
    // releases it after the window is gone.
    g_object_ref_sink(webView_);
    // The page itself is the user data, which close uses to disconnect both handlers at once.
    g_signal_connect(webView_, "decide-policy", G_CALLBACK(Signals::decidePolicy), this);
    g_signal_connect(webView_, "load-changed", G_CALLBACK(Signals::loadChanged), this);
    gtk_widget_set_hexpand(GTK_WIDGET(webView_), TRUE);
    gtk_widget_set_vexpand(GTK_WIDGET(webView_), TRUE);
    gtk_window_set_child(window_->gobj(), GTK_WIDGET(webView_));
    window_->present();
}

void WebKitAuthorizationPage::decide(const std::string& url, bool* allowed) {
    if (auto delegate = delegate_.lock()) *allowed = delegate->authorizationPageShouldStartLoad(url);
}

void WebKitAuthorizationPage::loadURL(const std::string& url) {
    if (webView_) webkit_web_view_load_uri(webView_, url.c_str());
}

void WebKitAuthorizationPage::setActivityIndicatorAnimating(bool animating) {
    if (!spinner_) return;
    spinner_->set_visible(animating);
    spinner_->set_spinning(animating);
}

void WebKitAuthorizationPage::close() {
    if (webView_) {
        // Disconnecting before stopping keeps the stop's load events away from the delegate.
        g_signal_handlers_disconnect_by_data(webView_, this);
        webkit_web_view_stop_loading(webView_);
    }
    if (window_) {
        window_->hide();
        window_.reset();
    }
    // The member is cleared as the reference is released, so later calls see no view.
    if (webView_) g_object_unref(std::exchange(webView_, nullptr));
    // The spinner went with the window's header bar.
    spinner_ = nullptr;
}

bool WebKitAuthorizationPage::isPresented() const { return window_ != nullptr; }

std::string WebKitAuthorizationPage::currentURL() const {
    const char* uri = webView_ ? webkit_web_view_get_uri(webView_) : nullptr;
    // Empty when there is no view or nothing loaded yet.
    return uri ? uri : "";
}

void WebKitAuthorizationPage::evaluateJavaScript(const std::string& script) {
    // The script runs without a completion callback; its result is not read.
    if (webView_)
        webkit_web_view_evaluate_javascript(webView_, script.c_str(), -1, nullptr, nullptr, nullptr, nullptr, nullptr);
}

}  // namespace mugzap
