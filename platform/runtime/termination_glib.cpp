/*
 * Installs a GLib main-loop source for SIGTERM that calls the given handler each time the signal
 * arrives.
 */
#include <glib-unix.h>
#include <signal.h>

#include "platform/runtime/termination.h"

namespace mugzap {

void handleTerminationSignal(std::function<void()> handler) {
    using Handler = std::function<void()>;
    // The handler lives on the heap for as long as the source exists; GLib's destroy notify
    // deletes it.
    g_unix_signal_add_full(
        G_PRIORITY_DEFAULT, SIGTERM,
        [](gpointer data) -> gboolean {
            (*static_cast<Handler*>(data))();
            // Keeping the source means every later SIGTERM reaches the handler too.
            return G_SOURCE_CONTINUE;
        },
        new Handler(std::move(handler)), [](gpointer data) { delete static_cast<Handler*>(data); });
}

}  // namespace mugzap
