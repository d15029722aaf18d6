#include "ui/photo_sharing_store.h"

#include "platform/host/url_opening.h"
#include "ui/progress_overlay.h"

namespace mugzap {

void openPhotoSharingAppStorePage(const ScreenContext& context, ProgressOverlay* overlay) {
    // The hand-off ends on a web page when the desktop has no software centre: without a browser it goes nowhere.
    if (context.switchToAppStoreWithItunesID && context.urls && context.urls->canOpenURL("https://")) {
        context.switchToAppStoreWithItunesID(kPhotoSharingAppItunesId);
        return;
    }
    if (overlay)
        overlay->showPicture(ProgressOverlay::Picture::Error, {}, "Can't open App Store",
                             kProgressOverlayPictureDuration);
}

}  // namespace mugzap
