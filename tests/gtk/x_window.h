#pragma once
// The X window of a GTK window, for tools that act on the X server (xdotool).

#include <gtkmm.h>

namespace mugzap::test {

// The window's X id; 0 when it is not shown on an X display.
unsigned long xWindowOf(Gtk::Window& window);

}  // namespace mugzap::test
