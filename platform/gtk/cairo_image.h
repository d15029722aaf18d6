#pragma once
// Our images as cairo surfaces for GTK drawing, and window snapshots.

#include <cairo.h>
#include <gtkmm.h>

#include <filesystem>
#include <string>

#include "platform/graphics/image.h"

namespace mugzap {

// A new surface holding a copy of the image's stored pixels, with the image's scale as device scale; the caller destroys it.
cairo_surface_t* makeCairoSurface(const Image& image);

// Renders what a window, or another widget with a surface of its own (an open
// popover), shows now into a PNG file; false when it could not.
bool saveWindowSnapshot(Gtk::Widget& window, const std::filesystem::path& file);

}  // namespace mugzap
