// Kept apart: X11's headers define macros (None, Status) that clash with our own names.
#include "tests/gtk/x_window.h"

#include <gdk/x11/gdkx.h>

namespace mugzap::test {

unsigned long xWindowOf(Gtk::Window& window) {
    GdkSurface* surface = gtk_native_get_surface(GTK_NATIVE(window.gobj()));
    if (!surface || !GDK_IS_X11_SURFACE(surface)) return 0;
    return gdk_x11_surface_get_xid(surface);
}

}  // namespace mugzap::test
