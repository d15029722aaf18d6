/*
 * Resolves promotion artwork by name from the VLQPromotions bundle. It also wraps a remote loader
 * so that empty and file: URLs are answered locally.
 */
#include "platform/graphics/image_codec.h"
#include "platform/resources/named_image.h"
#include "promotions/vlq_promotion_view_services.h"
#include "sdk/promotions/vlq_promotion_images.h"

namespace mugzap {

Image vlqPromotionImage(const std::string& name) { return imageNamed("VLQPromotions.bundle/" + name); }

std::function<void(const std::string&, std::function<void(Image)>)> vlqImageLoader(
    std::function<void(const std::string&, std::function<void(Image)>)> remote) {
    return [remote = std::move(remote)](const std::string& url, std::function<void(Image)> done) {
        if (url.empty()) return done({});
        // A file: prefix reads from disk, and a failed read gives an empty image.
        if (url.rfind("file:", 0) == 0) {
            // A decrypted copy that could not be made is absent: the placeholder stays.
            auto image = readImageFile(vlqFilePath(url));
            return done(image ? image.value() : Image{});
        }
        // Other URLs go to the remote loader, or get an empty image when there is none.
        if (remote) remote(url, std::move(done));
        else done({});
    };
}

}  // namespace mugzap
