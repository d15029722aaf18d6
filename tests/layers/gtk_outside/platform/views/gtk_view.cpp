// A toolkit-free view pulling in GTK.
#include <gtkmm.h>
