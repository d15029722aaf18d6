/*
 * Serves the camera source of the image picker. present starts a capture session: each new frame
 * is stored and redrawn in the preview, and an error hands over to the fallback picker. The window
 * is built once, hidden on close and reused by later presents. Cancel, Escape and the window's
 * close button all end in cancel. A finished still ends in takePhoto's callback, and any error
 * ends in useLibrary, which presents the fallback in photo-library mode with the same delegate.
 */
#include "platform/gtk/camera_capture_picker.h"

#include <algorithm>

#include "platform/runtime/console.h"
#include "platform/gtk/cairo_image.h"
#include "platform/gtk/main_window.h"

namespace mugzap {

CameraCapturePicker::CameraCapturePicker(std::function<Gtk::Window*()> parent, ImagePicker& fallback,
                                         SessionMaker makeSession)
    : parent_(std::move(parent)), fallback_(fallback), makeSession_(std::move(makeSession)) {}

// Resetting in the body ends the session before the members declared after it, including the
// window holding the preview, are destroyed.
CameraCapturePicker::~CameraCapturePicker() { session_.reset(); }

bool CameraCapturePicker::isSourceTypeAvailable(ImagePickerSourceType source) const {
    // present ignores its source argument, so any request opens the camera.
    return source == ImagePickerSourceType::Camera;
}

void CameraCapturePicker::present(ImagePickerSourceType, std::weak_ptr<ImagePickerDelegate> delegate) {
    // A present while one is already open ends the old session first; the old delegate is replaced
    // without being told.
    close();
    delegate_ = std::move(delegate);
    session_ = makeSession_();
    const std::optional<Error> error = session_->start({
        [this](const Image& frame) {
            // preview_ stays null until buildWindow runs, so frames arriving before the window
            // exists are only stored.
            frame_ = frame;
            if (preview_) preview_->queue_draw();
        },
        [this](const Error& e) { useLibrary(e); },
    });
    // On a start error no window is built or shown.
    if (error) {
        useLibrary(*error);
        return;
    }
    buildWindow();
    if (Gtk::Window* parent = parent_ ? parent_() : nullptr) window_->set_transient_for(*parent);
    // Enabled again on each present, since takePhoto disables it and the reused window keeps that
    // state.
    shutter_->set_sensitive(true);
    window_->present();
}

void CameraCapturePicker::buildWindow() {
    if (window_) return;
    window_ = std::make_unique<Gtk::Window>();
    window_->set_title("Camera");
    window_->set_modal(true);
    window_->set_default_size(kPhoneWindowWidth, kPhoneWindowHeight * 3 / 4);

    auto* bar = Gtk::make_managed<Gtk::HeaderBar>();
    bar->set_show_title_buttons(false);
    auto* cancelButton = Gtk::make_managed<Gtk::Button>("Cancel");
    cancelButton->signal_clicked().connect([this] { cancel(); });
    bar->pack_start(*cancelButton);
    window_->set_titlebar(*bar);

    auto* box = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::VERTICAL);
    preview_ = Gtk::make_managed<Gtk::DrawingArea>();
    preview_->set_vexpand(true);
    preview_->set_hexpand(true);
    preview_->set_draw_func(sigc::mem_fun(*this, &CameraCapturePicker::drawPreview));
    box->append(*preview_);
    shutter_ = Gtk::make_managed<Gtk::Button>("Take Photo");
    shutter_->add_css_class("suggested-action");
    shutter_->set_margin(12);
    shutter_->signal_clicked().connect([this] { takePhoto(); });
    box->append(*shutter_);
    window_->set_child(*box);

    // Connected to run before the default handler; returning true stops GTK from closing the
    // window itself, and close() hides it instead.
    window_->signal_close_request().connect(
        [this] {
            cancel();
            return true;
        },
        false);
    auto keys = Gtk::EventControllerKey::create();
    keys->signal_key_pressed().connect(
        [this](guint key, guint, Gdk::ModifierType) {
            // Other keys return false and go on to the focused widget.
            if (key != GDK_KEY_Escape) return false;
            cancel();
            return true;
        },
        false);
    window_->add_controller(keys);
}

void CameraCapturePicker::cancel() {
    auto delegate = delegate_.lock();
    close();
    // The delegate is told only after the window is hidden and the session ended.
    if (delegate) delegate->imagePickerDidCancel();
}

void CameraCapturePicker::takePhoto() {
    if (!session_) return;
    // The shutter stays disabled until the still arrives, so a second press cannot start another
    // capture.
    if (shutter_) shutter_->set_sensitive(false);
    session_->captureStill([this](Result<Image> still) {
        if (!still) {
            // A failed still does not re-enable the shutter; the library picker takes over.
            useLibrary(still.error());
            return;
        }
        auto delegate = delegate_.lock();
        // This runs inside the session's own callback and destroys that session; nothing after it
        // touches the session.
        close();
        if (delegate) delegate->imagePickerDidFinishPickingImage(std::move(still).value());
    });
}

void CameraCapturePicker::drawPreview(const Cairo::RefPtr<Cairo::Context>& cr, int width, int height) {
    cr->set_source_rgb(0, 0, 0);
    cr->paint();
    cairo_surface_t* surface = makeCairoSurface(frame_);
    // A null frame, before the first frame or after close, leaves the area black.
    if (!surface) return;
    // The whole frame, as large as the area allows, centred.
    const Size size = frame_.size();
    // A 640×480 frame in a 320×400 area gives scale min(0.5, 0.83) = 0.5: it is drawn 320×240,
    // with 80 pixels of black above and below.
    const double scale = std::min(width / static_cast<double>(size.width), height / static_cast<double>(size.height));
    cairo_t* c = cr->cobj();
    cairo_translate(c, (width - size.width * scale) / 2, (height - size.height * scale) / 2);
    cairo_scale(c, scale, scale);
    cairo_set_source_surface(c, surface, 0, 0);
    cairo_paint(c);
    // A new surface is made and destroyed on every draw.
    cairo_surface_destroy(surface);
}

void CameraCapturePicker::close() {
    session_.reset();  // also from inside the session's own handlers, which it allows
    // With the frame cleared, a reopened window starts black instead of showing the last picture.
    frame_ = {};
    if (window_) window_->set_visible(false);
}

void CameraCapturePicker::useLibrary(const Error& error) {
    MUGZAP_LOG("The camera is not available: %s", error.description.c_str());
    auto delegate = delegate_;
    close();
    // The camera window has already been hidden, so only the fallback picker is on screen.
    fallback_.present(ImagePickerSourceType::PhotoLibrary, std::move(delegate));
}

}  // namespace mugzap
