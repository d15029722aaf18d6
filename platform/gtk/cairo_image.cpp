/*
 * Bridges the program's images and GTK drawing. makeCairoSurface copies an Image's rows into a
 * fresh ARGB32 surface and gives it the image's scale. saveWindowSnapshot records what a widget
 * with its own surface currently draws and renders that with the widget's own renderer. It then
 * writes the result to a PNG file.
 */
#include "platform/gtk/cairo_image.h"

#include <cstring>

namespace mugzap {

cairo_surface_t* makeCairoSurface(const Image& image) {
    if (image.isNull()) return nullptr;
    const Bitmap& bitmap = image.bitmap();
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, bitmap.width(), bitmap.height());
    // Direct pixel access follows cairo's rule: flush before writing into the surface's data, then
    // mark it dirty once done.
    cairo_surface_flush(surface);
    unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    // Rows are copied one by one because the surface's stride can be larger than the bitmap's row;
    // only bytesPerRow bytes of each stride-long row are written.
    for (int y = 0; y < bitmap.height(); ++y)
        std::memcpy(data + static_cast<std::ptrdiff_t>(y) * stride, bitmap.row(y),
                    static_cast<std::size_t>(bitmap.bytesPerRow()));
    cairo_surface_mark_dirty(surface);
    // With scale 2, a 200×100-pixel bitmap draws as 100×50 user units.
    cairo_surface_set_device_scale(surface, image.scale(), image.scale());
    return surface;
}

bool saveWindowSnapshot(Gtk::Widget& window, const std::filesystem::path& file) {
    // Only a widget with a native surface of its own has a renderer; an ordinary child widget
    // gives false.
    if (!GTK_IS_NATIVE(window.gobj())) return false;
    const int width = window.get_width(), height = window.get_height();
    GskRenderer* renderer = gtk_native_get_renderer(GTK_NATIVE(window.gobj()));
    // Before the widget is first laid out its size is 0, and nothing is written.
    if (width <= 0 || height <= 0 || !renderer) return false;
    GdkPaintable* paintable = gtk_widget_paintable_new(GTK_WIDGET(window.gobj()));
    GtkSnapshot* snapshot = gtk_snapshot_new();
    gdk_paintable_snapshot(paintable, snapshot, width, height);
    GskRenderNode* node = gtk_snapshot_free_to_node(snapshot);
    bool saved = false;
    if (node) {
        // GRAPHENE_RECT_INIT is a C compound literal, which C++ compilers need not accept.
        graphene_rect_t viewport;
        graphene_rect_init(&viewport, 0, 0, static_cast<float>(width), static_cast<float>(height));
        GdkTexture* texture = gsk_renderer_render_texture(renderer, node, &viewport);
        // saved is true only when both the render and the PNG write succeed.
        saved = texture && gdk_texture_save_to_png(texture, file.c_str());
        if (texture) g_object_unref(texture);
        gsk_render_node_unref(node);
    }
    g_object_unref(paintable);
    return saved;
}

}  // namespace mugzap
