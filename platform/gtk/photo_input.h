#pragma once
// Photos that come to the window by the desktop's ways rather than the
// chooser: files or pictures dropped onto it, and what the clipboard holds
// when the user pastes. A file is handed over as a path, picture data as the
// encoded bytes of one of the formats the codecs read.

#include <gtkmm.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace mugzap {

struct PhotoInputHandlers {
    std::function<void(const std::filesystem::path&)> file;
    std::function<void(std::vector<std::uint8_t>)> data;
    // The clipboard or the drop held nothing that can be a photo; why, for the user.
    std::function<void(const std::string&)> nothing;
};

class PhotoInput {
public:
    // Accepts drops anywhere on widget.
    PhotoInput(Gtk::Widget& widget, PhotoInputHandlers handlers);
    ~PhotoInput();
    PhotoInput(const PhotoInput&) = delete;
    PhotoInput& operator=(const PhotoInput&) = delete;

    // Reads the clipboard of widget's display: a copied file first, else picture data.
    void paste();
    // What a drop delivers (a file list, a file or a texture), as the drop target takes it.
    bool drop(const GValue& value);
    // The drop target, for drivers that drop without a pointer.
    Gtk::DropTarget& dropTarget() { return *target_.get(); }

private:
    Gtk::Widget& widget_;
    std::shared_ptr<PhotoInputHandlers> handlers_;  // async reads hold it weakly
    Glib::RefPtr<Gtk::DropTarget> target_;
};

}  // namespace mugzap
