// Feeds arbitrary bytes to the landmark cache's reader. A cascade it accepts
// must write back to the same bytes and place the landmarks of a small
// picture without reading outside its arrays.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>

#include "platform/faces/face_model_cache.h"

using namespace mugzap::face_models;

// Inputs carry this stamp to get past the staleness check (the seeds do).
constexpr SourceStamp kStamp{.size = 99693937, .modified = 1700000000000000000, .dlibVersion = 192400};

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::byte> bytes(reinterpret_cast<const std::byte*>(data), size);
    const auto model = decodeLandmarkCache(bytes, kStamp);
    if (!model) return 0;
    const auto again = encodeLandmarkCache(*model, kStamp);
    if (again.size() != size || !std::equal(again.begin(), again.end(), data)) __builtin_trap();
    GrayImage image;
    image.set_size(32, 32);
    for (long y = 0; y < image.nr(); ++y)
        for (long x = 0; x < image.nc(); ++x) image[y][x] = static_cast<unsigned char>(x * 7 + y * 3);
    const auto parts = model->predict(image, dlib::rectangle(4, 4, 27, 27));
    if (parts.size() != kLandmarkPoints) __builtin_trap();
    return 0;
}
