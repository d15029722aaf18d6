#pragma once
// What the social-network photo screens are given: the common screen context,
// the navigator they stack on, the progress overlay, the Graph session and the
// image loader. All of them outlive the screens.

#include "platform/graphics/image.h"
#include "ui/screen_context.h"

namespace mugzap {

class GridViewController;
class KTFacebook;
class KTImageLoader;
class Navigator;
class ProgressOverlay;

// The face of the texts the screens put on the bar (the bar's own title face).
inline constexpr const char* kBarTitleFont = "HelveticaNeueLTStd-BdCn";

// Receives the photo the user chose in the grid (the picker's fbImgDelegate).
class FacebookImageDelegate {
public:
    virtual ~FacebookImageDelegate() = default;
    virtual void imageChosenWithPicker(Image image, GridViewController& picker) = 0;
};

struct PhotoSourceServices : ScreenContext {
    Navigator* navigator = nullptr;
    ProgressOverlay* overlay = nullptr;
    KTFacebook* facebook = nullptr;
    KTImageLoader* imageLoader = nullptr;
};

}  // namespace mugzap
