#include "platform/gtk/file_chooser_picker.h"

#include "platform/graphics/image_codec.h"

namespace mugzap {

bool FileChooserPicker::isSourceTypeAvailable(ImagePickerSourceType source) const {
    return source == ImagePickerSourceType::PhotoLibrary;
}

void FileChooserPicker::present(ImagePickerSourceType, std::weak_ptr<ImagePickerDelegate> delegate) {
    Gtk::Window* parent = parent_ ? parent_() : nullptr;
    chooser_ = Gtk::FileChooserNative::create("Choose a photo", Gtk::FileChooser::Action::OPEN, "_Open", "_Cancel");
    if (parent) chooser_->set_transient_for(*parent);
    chooser_->set_modal(true);

    auto images = Gtk::FileFilter::create();
    images->set_name("Photos");
    for (const char* type : kReadableImageTypes) images->add_mime_type(type);
    // Patterns for when the type is unknown; upper case too, as cameras name their files.
    for (const char* pattern : kReadableImagePatterns) {
        images->add_pattern(pattern);
        images->add_pattern(Glib::ustring(pattern).uppercase());
    }
    chooser_->add_filter(images);
    chooser_->set_filter(images);

    // The pictures folder, or the home folder when there is none.
    const char* pictures = g_get_user_special_dir(G_USER_DIRECTORY_PICTURES);
    std::string folder = pictures && g_file_test(pictures, G_FILE_TEST_IS_DIR) ? pictures : g_get_home_dir();
    try {
        chooser_->set_current_folder(Gio::File::create_for_path(folder));
    } catch (const Glib::Error&) {
        // A folder that cannot be shown leaves the chooser where it starts.
    }
    chooser_->signal_response().connect([this, delegate](int response) {
        auto file = response == Gtk::ResponseType::ACCEPT ? chooser_->get_file() : Glib::RefPtr<Gio::File>();
        chooser_->hide();
        auto d = delegate.lock();
        if (!d) return;
        if (file && !file->get_path().empty()) d->imagePickerDidFinishPickingFile(file->get_path());
        else d->imagePickerDidCancel();
    });
    chooser_->show();
}

}  // namespace mugzap
