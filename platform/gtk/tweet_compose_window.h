#pragma once
// The tweet sheet on GTK: a modal window with the text and the count of
// characters still free, the picture, Cancel and Send. What the buttons do,
// and how characters count, is the caller's.

#include <gtkmm.h>

#include <functional>
#include <memory>
#include <string>

#include "platform/graphics/image.h"

namespace mugzap {

class TweetComposeWindow {
public:
    struct Actions {
        std::function<int(const std::string& text)> remainingCharacters;
        std::function<void(const std::string& text)> send;
        std::function<void()> cancel;
    };

    TweetComposeWindow(Gtk::Window* parent, const std::string& text, const Image& picture, Actions actions);
    ~TweetComposeWindow();
    TweetComposeWindow(const TweetComposeWindow&) = delete;
    TweetComposeWindow& operator=(const TweetComposeWindow&) = delete;

    // While sending, Send takes no input and a spinner turns.
    void setSending(bool sending);
    // A line under the text saying what went wrong; empty hides it.
    void setError(const std::string& error);

    // For drivers and tests.
    std::string text() const;
    void setText(const std::string& text);
    std::string countText() const { return count_.get_text(); }
    bool canSend() const { return send_.get_sensitive(); }
    bool hasPicture() const { return picture_.get_paintable() != nullptr; }
    void pressSend() { send_.activate(); }
    void pressCancel() { cancel_.activate(); }

private:
    void update();

    Actions actions_;
    Gtk::Window window_;
    Gtk::TextView textView_;
    Gtk::Label count_, error_;
    Gtk::Picture picture_;
    Gtk::Button cancel_{"Cancel"}, send_{"Send"};
    Gtk::Spinner spinner_;
    bool sending_ = false;
};

}  // namespace mugzap
