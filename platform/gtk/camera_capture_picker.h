#pragma once
// The camera on the desktop: a window with the camera's live picture, a
// button that takes the photo and one that cancels. When the camera cannot
// be started or stops, the photo library is offered instead.

#include <gtkmm.h>

#include <functional>
#include <memory>

#include "platform/host/camera.h"
#include "platform/host/image_picker.h"

namespace mugzap {

class CameraCapturePicker : public ImagePicker {
public:
    using SessionMaker = std::function<std::unique_ptr<CaptureSession>()>;
    // fallback: the library picker. makeSession: the camera's capture session.
    CameraCapturePicker(
        std::function<Gtk::Window*()> parent, ImagePicker& fallback,
        SessionMaker makeSession = [] { return makeCaptureSession(); });
    ~CameraCapturePicker() override;

    bool isSourceTypeAvailable(ImagePickerSourceType source) const override;
    void present(ImagePickerSourceType source, std::weak_ptr<ImagePickerDelegate> delegate) override;

private:
    void takePhoto();
    void buildWindow();
    void drawPreview(const Cairo::RefPtr<Cairo::Context>& cr, int width, int height);
    void close();
    void cancel();
    void useLibrary(const Error& error);

    std::function<Gtk::Window*()> parent_;
    ImagePicker& fallback_;
    SessionMaker makeSession_;
    std::unique_ptr<CaptureSession> session_;
    std::weak_ptr<ImagePickerDelegate> delegate_;
    Image frame_;
    std::unique_ptr<Gtk::Window> window_;
    Gtk::DrawingArea* preview_ = nullptr;  // owned by the window
    Gtk::Button* shutter_ = nullptr;       // owned by the window
};

}  // namespace mugzap
