/*
 * Logs a failed list request and takes the progress overlay away. For errors in the login domain
 * it dismisses the picker stack when one is given, shows a fixed sign-in message with no delegate,
 * logs out and returns true. Any other error shows its own description to the given delegate and
 * returns false.
 */
#include "photo_sources/list_request_failure.h"

#include "photo_sources/facebook_picker_navigation_controller.h"
#include "platform/runtime/console.h"
#include "social/graph/kt_facebook.h"
#include "ui/progress_overlay.h"

namespace mugzap {

bool handleListRequestFailure(const char* handler, const Error& error, PhotoSourceServices& services,
                              FacebookPickerNavigationController* stack, std::weak_ptr<AlertViewDelegate> delegate) {
    consoleLog("%s [Line %d] Error: %s", handler, __LINE__, error.description.c_str());
    consoleLog("%s [Line %d] Error code: %i", handler, __LINE__, error.code);
    services.overlay->dismissOverlay();
    if (error.domain == kGraphLoginErrorDomain) {
        // stack is null when the caller's stack has already gone; the alert and the logout still
        // happen.
        if (stack) stack->dismiss(true);
        services.alerts->show(
            {"Error!", "There was a problem authenticating the user. Please sign in with Facebook again.", "OK", {}, 0},
            {});
        services.facebook->logout();
        return true;
    }
    services.alerts->show({"Error!", error.description, "OK", {}, 0}, std::move(delegate));
    return false;
}

}  // namespace mugzap
