#pragma once
// The tweet sheet shown in its GTK window: the window edits the sheet's text,
// its buttons send or cancel, and it closes once the sheet is finished.

#include <memory>

namespace Gtk {
class Window;
}

namespace mugzap {

class TweetSheet;
class TweetComposeWindow;

class TweetSheetWindow : public std::enable_shared_from_this<TweetSheetWindow> {
public:
    // Shows the sheet over parent (or on its own). The window holds itself until the sheet finishes.
    static std::shared_ptr<TweetSheetWindow> present(Gtk::Window* parent, std::shared_ptr<TweetSheet> sheet);
    ~TweetSheetWindow();

    TweetComposeWindow* window() const { return window_.get(); }
    const std::shared_ptr<TweetSheet>& sheet() const { return sheet_; }

private:
    TweetSheetWindow() = default;
    void sheetChanged();

    std::shared_ptr<TweetSheet> sheet_;
    std::unique_ptr<TweetComposeWindow> window_;
    std::shared_ptr<TweetSheetWindow> self_;
};

}  // namespace mugzap
