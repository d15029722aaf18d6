#pragma once
// What the promotion screens are handed: the common screen services, the
// navigator that presents the modal ones, a way to load an image by URL
// (file URLs of decrypted bundle images, or remote ones), and the locale
// prices are shown in.

#include <functional>
#include <string>

#include "platform/graphics/image.h"
#include "ui/screen_context.h"

namespace mugzap {

class Navigator;

struct VLQPromotionViewServices : ScreenContext {
    Navigator* navigator = nullptr;
    // Calls done on the main queue with the picture, or a null image when there is none.
    std::function<void(const std::string& url, std::function<void(Image)> done)> loadImage;
    // As "de_DE" or "en_US.UTF-8"; empty: the environment's.
    std::string localeIdentifier;
};

// The promotion screens' artwork, drawn by the build into VLQPromotions.bundle.
Image vlqPromotionImage(const std::string& name);

// Loads file URLs from disk (at once, on the calling thread) and hands any other URL to remote.
std::function<void(const std::string&, std::function<void(Image)>)> vlqImageLoader(
    std::function<void(const std::string&, std::function<void(Image)>)> remote = {});

}  // namespace mugzap
