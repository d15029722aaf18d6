/*
 * Builds a modal compose window with a text view, a count of characters left, a hidden error line,
 * the picture, and a header bar holding Cancel, Send and a spinner. Every edit of the text runs
 * update, which asks the caller's remainingCharacters and allows Send only while not sending and
 * the count is not negative; setSending reruns it too. Send, Cancel and the window's close button
 * only call the caller's actions, and the window is hidden only when the object is destroyed.
 */
#include "platform/gtk/tweet_compose_window.h"

#include "platform/graphics/image_codec.h"

namespace mugzap {

namespace {

constexpr int kWindowWidth = 340;
constexpr int kPictureHeight = 160;

// The picture as a GDK texture, by way of PNG; nothing when it cannot be encoded.
Glib::RefPtr<Gdk::Texture> textureOf(const Image& image) {
    // Goes through PNG so that GDK decodes the bytes; an image that cannot be encoded gives an
    // empty RefPtr, and the picture shows nothing.
    auto png = pngRepresentation(image);
    if (!png) return {};
    GBytes* bytes = g_bytes_new(png.value().data(), png.value().size());
    GdkTexture* texture = gdk_texture_new_from_bytes(bytes, nullptr);
    g_bytes_unref(bytes);
    // A texture that cannot be decoded becomes an empty RefPtr rather than a wrapped null;
    // Glib::wrap takes over the reference that the constructor returned.
    return texture ? Glib::wrap(texture) : Glib::RefPtr<Gdk::Texture>();
}

}  // namespace

TweetComposeWindow::TweetComposeWindow(Gtk::Window* parent, const std::string& text, const Image& picture,
                                       Actions actions)
    : actions_(std::move(actions)) {
    window_.set_title("Tweet");
    // A height of -1 lets the content set the window's height.
    window_.set_default_size(kWindowWidth, -1);
    window_.set_modal(true);
    if (parent) window_.set_transient_for(*parent);

    auto* bar = Gtk::make_managed<Gtk::HeaderBar>();
    bar->set_show_title_buttons(false);
    bar->pack_start(cancel_);
    send_.add_css_class("suggested-action");
    bar->pack_end(send_);
    // Packed after Send from the end, so the spinner sits to the left of Send.
    bar->pack_end(spinner_);
    window_.set_titlebar(*bar);

    auto* box = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::VERTICAL, 6);
    box->set_margin(12);
    textView_.set_wrap_mode(Gtk::WrapMode::WORD_CHAR);
    textView_.set_size_request(-1, 90);
    textView_.get_buffer()->set_text(text);
    box->append(textView_);
    count_.set_halign(Gtk::Align::END);
    box->append(count_);
    error_.add_css_class("error");
    error_.set_visible(false);
    box->append(error_);
    picture_.set_paintable(textureOf(picture));
    picture_.set_size_request(-1, kPictureHeight);
    // A tweet without a picture (a recommendation of the app) leaves no empty space for one.
    picture_.set_visible(!picture.isNull());
    box->append(picture_);
    window_.set_child(*box);

    // This also fires on setText, so text set from outside is recounted as well.
    textView_.get_buffer()->signal_changed().connect([this] { update(); });
    send_.signal_clicked().connect([this] {
        if (actions_.send) actions_.send(this->text());
    });
    cancel_.signal_clicked().connect([this] {
        if (actions_.cancel) actions_.cancel();
    });
    // Connected before the default handler, and returning true stops GTK from closing the window;
    // whether to close is left to the caller's cancel.
    window_.signal_close_request().connect(
        [this] {
            if (actions_.cancel) actions_.cancel();
            return true;
        },
        false);
    // Sets the count and Send's state for the starting text before any edit.
    update();
    window_.present();
}

TweetComposeWindow::~TweetComposeWindow() { window_.hide(); }

void TweetComposeWindow::update() {
    // Without a counter the count is 0 and Send stays allowed; a count of -3, for example, shows
    // "-3" and disables Send.
    const int remaining = actions_.remainingCharacters ? actions_.remainingCharacters(text()) : 0;
    count_.set_text(std::to_string(remaining));
    send_.set_sensitive(!sending_ && remaining >= 0);
}

void TweetComposeWindow::setSending(bool sending) {
    sending_ = sending;
    spinner_.set_spinning(sending);
    update();
}

void TweetComposeWindow::setError(const std::string& error) {
    error_.set_text(error);
    // An empty message hides the line, so it takes no space under the count.
    error_.set_visible(!error.empty());
}

std::string TweetComposeWindow::text() const { return textView_.get_buffer()->get_text(); }

void TweetComposeWindow::setText(const std::string& text) { textView_.get_buffer()->set_text(text); }

}  // namespace mugzap
