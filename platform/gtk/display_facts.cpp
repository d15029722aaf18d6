/*
 * Reports facts about the default GDK display. These are the first monitor's scale factor and its
 * size in device pixels, and whether the default seat has a pointer without touch.
 */
#include "platform/gtk/display_facts.h"

#include <gtk/gtk.h>

namespace mugzap {

std::optional<ScreenFacts> primaryScreenFacts() {
    GdkDisplay* display = gdk_display_get_default();
    if (!display) return std::nullopt;
    GListModel* monitors = gdk_display_get_monitors(display);
    if (!monitors || g_list_model_get_n_items(monitors) == 0) return std::nullopt;
    // The item comes with a new reference, which is released once geometry and scale are read.
    auto* monitor = static_cast<GdkMonitor*>(g_list_model_get_item(monitors, 0));
    GdkRectangle area{};
    gdk_monitor_get_geometry(monitor, &area);
    // The geometry is scaled up by a scale of at least 1: a 1280×800 monitor at scale 2 reports
    // 2560×1600.
    const int scale = std::max(1, gdk_monitor_get_scale_factor(monitor));
    g_object_unref(monitor);
    return ScreenFacts{static_cast<double>(scale), area.width * scale, area.height * scale};
}

bool pointerOnlyDisplay() {
    GdkDisplay* display = gdk_display_get_default();
    GdkSeat* seat = display ? gdk_display_get_default_seat(display) : nullptr;
    // With no display or seat the display does not count as pointer-only.
    if (!seat) return false;
    const GdkSeatCapabilities caps = gdk_seat_get_capabilities(seat);
    return (caps & GDK_SEAT_CAPABILITY_POINTER) && !(caps & GDK_SEAT_CAPABILITY_TOUCH);
}

}  // namespace mugzap
