#pragma once
// The web dialog on the desktop: a modal GTK window over the application's,
// with a header bar carrying Cancel and a spinner, around a WebKitGTK 6.0 web view.

#include <functional>
#include <memory>
#include <string>

#include "platform/host/web_dialog.h"

typedef struct _WebKitWebView WebKitWebView;
namespace Gtk {
class Window;
class Button;
}  // namespace Gtk

namespace mugzap {

class WebKitWebDialog : public WebDialog {
public:
    WebKitWebDialog(Gtk::Window* parent, const std::string& title, std::weak_ptr<WebDialogDelegate> delegate);
    ~WebKitWebDialog() override;

    void loadURL(const std::string& url) override;
    void setSpinnerAnimating(bool animating) override;
    bool isSpinnerAnimating() const override;
    void close() override;

    // For drivers and tests: the view, and the header bar's Cancel.
    WebKitWebView* webView() const { return view_; }
    Gtk::Button* cancelButton() const { return cancel_; }

private:
    struct Window;
    std::unique_ptr<Window> window_;
    WebKitWebView* view_ = nullptr;
    Gtk::Button* cancel_ = nullptr;
    std::weak_ptr<WebDialogDelegate> delegate_;
};

// Dialogs over the window parent() gives (none: a window of their own).
WebDialogPresenter webKitDialogPresenter(std::function<Gtk::Window*()> parent);

}  // namespace mugzap
