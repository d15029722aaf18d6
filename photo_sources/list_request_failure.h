#pragma once
// What the photo-source screens do when a list request fails: log it, take the
// overlay away, and either tell the user why (the screen stays) or, when the
// login has expired ("OAuthException"), close the whole stack, ask the user to
// sign in again and log out so that the next attempt logs in afresh.

#include <memory>

#include "platform/host/alerts.h"
#include "platform/runtime/error.h"

namespace mugzap {

class FacebookPickerNavigationController;
struct PhotoSourceServices;

inline constexpr const char* kGraphLoginErrorDomain = "OAuthException";

// handler: the name of the handler that got the error, for the log. True for a login failure.
bool handleListRequestFailure(const char* handler, const Error& error, PhotoSourceServices& services,
                              FacebookPickerNavigationController* stack, std::weak_ptr<AlertViewDelegate> delegate);

}  // namespace mugzap
