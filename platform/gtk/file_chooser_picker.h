#pragma once
// The photo picker on the desktop: the native file chooser, opening in the
// XDG pictures folder and showing only images. There is no camera source.

#include <gtkmm.h>

#include <functional>

#include "platform/host/image_picker.h"

namespace mugzap {

class FileChooserPicker : public ImagePicker {
public:
    explicit FileChooserPicker(std::function<Gtk::Window*()> parent) : parent_(std::move(parent)) {}
    bool isSourceTypeAvailable(ImagePickerSourceType source) const override;
    void present(ImagePickerSourceType source, std::weak_ptr<ImagePickerDelegate> delegate) override;

private:
    std::function<Gtk::Window*()> parent_;
    Glib::RefPtr<Gtk::FileChooserNative> chooser_;
};

}  // namespace mugzap
