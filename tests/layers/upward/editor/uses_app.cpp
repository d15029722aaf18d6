// The editor reaching up into the application.
#include "app/prefs.h"
