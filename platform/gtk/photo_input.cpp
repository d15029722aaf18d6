/*
 * Turns drops and clipboard pastes into one of three handler calls: a file path, encoded picture
 * bytes, or a reason for the user that there is nothing. PhotoInput owns the handlers through a
 * shared_ptr; the drop signal and each asynchronous clipboard read carry only a weak_ptr to them,
 * a heap-allocated one for the C callbacks, which withHandlers takes back and frees. A read that
 * finishes after the handlers are gone therefore calls nothing. paste() tries a file list first,
 * then image MIME types the codecs read, then a texture re-encoded as PNG.
 */
#include "platform/gtk/photo_input.h"

#include "platform/graphics/image_codec.h"

namespace mugzap {

namespace {

using WeakHandlers = std::weak_ptr<PhotoInputHandlers>;

// The first local file of a file list, or nothing.
std::filesystem::path firstPath(GSList* files) {
    // Entries with no local path are skipped, so the first one that has one wins; an empty path
    // means none did.
    for (GSList* at = files; at; at = at->next) {
        char* path = g_file_get_path(G_FILE(at->data));
        if (!path) continue;
        std::filesystem::path result(path);
        g_free(path);
        return result;
    }
    return {};
}

// A texture (a picture copied from another application) as PNG bytes.
std::vector<std::uint8_t> pngOfTexture(GdkTexture* texture) {
    // The PNG bytes are copied out before the GBytes reference is dropped.
    GBytes* png = gdk_texture_save_to_png_bytes(texture);
    gsize size = 0;
    const auto* bytes = static_cast<const std::uint8_t*>(g_bytes_get_data(png, &size));
    std::vector<std::uint8_t> result(bytes, bytes + size);
    g_bytes_unref(png);
    return result;
}

// Hands one handler, still alive, what a read gave.
template <typename F>
void withHandlers(gpointer data, F f) {
    // Owning the released weak_ptr here frees it on every path, whether or not the handlers are
    // still alive.
    std::unique_ptr<WeakHandlers> weak(static_cast<WeakHandlers*>(data));
    if (auto handlers = weak->lock()) f(*handlers);
}

void fileListRead(GObject* clipboard, GAsyncResult* result, gpointer data) {
    const GValue* value = gdk_clipboard_read_value_finish(GDK_CLIPBOARD(clipboard), result, nullptr);
    withHandlers(data, [value](PhotoInputHandlers& h) {
        const auto path = value ? firstPath(static_cast<GSList*>(g_value_get_boxed(value))) : std::filesystem::path();
        if (path.empty()) h.nothing("The copied item is not a file on this computer.");
        else h.file(path);
    });
}

void textureRead(GObject* clipboard, GAsyncResult* result, gpointer data) {
    GdkTexture* texture = gdk_clipboard_read_texture_finish(GDK_CLIPBOARD(clipboard), result, nullptr);
    withHandlers(data, [texture](PhotoInputHandlers& h) {
        if (texture) h.data(pngOfTexture(texture));
        else h.nothing("The copied picture could not be read.");
    });
    // The texture is released after the handlers ran, whether or not they were alive.
    if (texture) g_object_unref(texture);
}

void bytesSpliced(GObject* target, GAsyncResult* result, gpointer data) {
    const gssize spliced = g_output_stream_splice_finish(G_OUTPUT_STREAM(target), result, nullptr);
    auto* memory = G_MEMORY_OUTPUT_STREAM(target);
    withHandlers(data, [&](PhotoInputHandlers& h) {
        const auto size = g_memory_output_stream_get_data_size(memory);
        // A negative count means the splice failed; the size cap is checked only once everything
        // has been read.
        if (spliced < 0) return h.nothing("The copied picture could not be read.");
        if (size > kMaxImageFileBytes) return h.nothing("The copied picture is too large.");
        const auto* bytes = static_cast<const std::uint8_t*>(g_memory_output_stream_get_data(memory));
        h.data(std::vector<std::uint8_t>(bytes, bytes + size));
    });
    // Drops the memory stream created in bytesRead.
    g_object_unref(target);
}

void bytesRead(GObject* clipboard, GAsyncResult* result, gpointer data) {
    GInputStream* stream = gdk_clipboard_read_finish(GDK_CLIPBOARD(clipboard), result, nullptr, nullptr);
    if (!stream) {
        withHandlers(data, [](PhotoInputHandlers& h) { h.nothing("The copied picture could not be read."); });
        return;
    }
    // Read whole, without blocking: a picture this application copied itself is written by this main loop.
    GOutputStream* memory = g_memory_output_stream_new_resizable();
    // Both streams are closed when the splice ends, and data, the weak pointer, passes on to
    // bytesSpliced instead of being freed here.
    g_output_stream_splice_async(memory, stream,
                                 static_cast<GOutputStreamSpliceFlags>(G_OUTPUT_STREAM_SPLICE_CLOSE_SOURCE |
                                                                       G_OUTPUT_STREAM_SPLICE_CLOSE_TARGET),
                                 G_PRIORITY_DEFAULT, nullptr, bytesSpliced, data);
    g_object_unref(stream);
}

bool dropValue(PhotoInputHandlers& handlers, const GValue& value) {
    std::filesystem::path path;
    if (G_VALUE_HOLDS(&value, GDK_TYPE_FILE_LIST)) {
        path = firstPath(static_cast<GSList*>(g_value_get_boxed(&value)));
    } else if (G_VALUE_HOLDS(&value, G_TYPE_FILE)) {
        // Wraps the single file in a one-node list on the stack, so firstPath treats it like a
        // file list.
        GSList one{g_value_get_object(&value), nullptr};
        path = firstPath(&one);
    } else if (G_VALUE_HOLDS(&value, GDK_TYPE_TEXTURE)) {
        handlers.data(pngOfTexture(GDK_TEXTURE(g_value_get_object(&value))));
        return true;
    }
    // False tells the drop target the drop was refused.
    if (path.empty()) return false;
    handlers.file(path);
    return true;
}

}  // namespace

PhotoInput::PhotoInput(Gtk::Widget& widget, PhotoInputHandlers handlers)
    : widget_(widget), handlers_(std::make_shared<PhotoInputHandlers>(std::move(handlers))) {
    // Created for file lists, then widened to the three types dropValue understands.
    target_ = Gtk::DropTarget::create(GDK_TYPE_FILE_LIST, Gdk::DragAction::COPY);
    GType types[] = {GDK_TYPE_FILE_LIST, G_TYPE_FILE, GDK_TYPE_TEXTURE};
    gtk_drop_target_set_gtypes(target_->gobj(), types, G_N_ELEMENTS(types));
    // The widget keeps the target, and may outlive this object: the target holds the handlers weakly.
    target_->signal_drop().connect(
        [weak = WeakHandlers(handlers_)](const Glib::ValueBase& value, double, double) {
            auto live = weak.lock();
            // False when the handlers are gone or the value held nothing usable.
            return live && dropValue(*live, *value.gobj());
        },
        false);
    widget_.add_controller(target_);
}

PhotoInput::~PhotoInput() = default;

bool PhotoInput::drop(const GValue& value) { return dropValue(*handlers_, value); }

void PhotoInput::paste() {
    GdkClipboard* clipboard = gdk_display_get_clipboard(widget_.get_display()->gobj());
    GdkContentFormats* formats = gdk_clipboard_get_formats(clipboard);
    // Taken back, and freed, by the read's callback.
    auto weak = [this] { return std::make_unique<WeakHandlers>(handlers_).release(); };
    if (gdk_content_formats_contain_gtype(formats, GDK_TYPE_FILE_LIST)) {
        gdk_clipboard_read_value_async(clipboard, GDK_TYPE_FILE_LIST, G_PRIORITY_DEFAULT, nullptr, fileListRead,
                                       weak());
        return;
    }
    // Picture data in a format the codecs read, as it is (no re-encoding, the EXIF orientation kept).
    std::vector<const char*> types;
    for (const char* type : kReadableImageTypes)
        if (gdk_content_formats_contain_mime_type(formats, type)) types.push_back(type);
    if (!types.empty()) {
        // The MIME type list is null-terminated, as gdk_clipboard_read_async expects; the order of
        // kReadableImageTypes sets the preference.
        types.push_back(nullptr);
        gdk_clipboard_read_async(clipboard, types.data(), G_PRIORITY_DEFAULT, nullptr, bytesRead, weak());
        return;
    }
    if (gdk_content_formats_contain_gtype(formats, GDK_TYPE_TEXTURE)) {
        gdk_clipboard_read_texture_async(clipboard, nullptr, textureRead, weak());
        return;
    }
    // Reported at once, with no read started, when the clipboard offers nothing usable.
    handlers_->nothing("There is no photo on the clipboard.");
}

}  // namespace mugzap
