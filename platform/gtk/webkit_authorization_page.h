#pragma once
// The authorisation page on WebKitGTK: a modal window with a header bar (the
// title, Cancel on the left, a spinner on the right) over a WebKit web view.
// Every navigation is put to the delegate before it starts.

#include <gtkmm.h>

#include <memory>
#include <string>

#include "platform/host/authorization_page.h"

typedef struct _WebKitWebView WebKitWebView;

namespace mugzap {

class WebKitAuthorizationPage : public AuthorizationPage {
public:
    // parent: the window the page is modal over, or none.
    explicit WebKitAuthorizationPage(Gtk::Window* parent);
    ~WebKitAuthorizationPage() override;
    WebKitAuthorizationPage(const WebKitAuthorizationPage&) = delete;
    WebKitAuthorizationPage& operator=(const WebKitAuthorizationPage&) = delete;

    void present(const std::string& title, std::weak_ptr<AuthorizationPageDelegate> delegate) override;
    void loadURL(const std::string& url) override;
    void setActivityIndicatorAnimating(bool animating) override;
    void close() override;

    // For drivers and tests: whether the window is up, the page's URL, and running script in it.
    bool isPresented() const;
    std::string currentURL() const;
    void evaluateJavaScript(const std::string& script);

private:
    void decide(const std::string& url, bool* allowed);
    struct Signals;

    Gtk::Window* parent_;
    std::unique_ptr<Gtk::Window> window_;
    Gtk::Spinner* spinner_ = nullptr;
    WebKitWebView* webView_ = nullptr;
    std::weak_ptr<AuthorizationPageDelegate> delegate_;
};

}  // namespace mugzap
