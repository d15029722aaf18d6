#pragma once
// The "Download" offered when the photo-sharing app is missing: its store page,
// through the store hand-off like every other, or the overlay's error when
// there is no way to a store.

#include "ui/screen_context.h"

namespace mugzap {

class ProgressOverlay;

// The photo-sharing app's identifier at the phone store.
inline constexpr const char* kPhotoSharingAppItunesId = "389801252";

void openPhotoSharingAppStorePage(const ScreenContext& context, ProgressOverlay* overlay);

}  // namespace mugzap
