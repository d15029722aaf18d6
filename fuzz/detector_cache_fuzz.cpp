// Feeds arbitrary bytes to the face detector cache's reader. A detector it
// accepts must write back to the same bytes and scan a small picture.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>

#include "platform/faces/face_model_cache.h"

using namespace mugzap::face_models;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::byte> bytes(reinterpret_cast<const std::byte*>(data), size);
    auto detector = decodeDetectorCache(bytes);
    if (!detector) return 0;
    const auto again = encodeDetectorCache(*detector);
    if (again.size() != size || !std::equal(again.begin(), again.end(), data)) __builtin_trap();
    GrayImage image;
    image.set_size(48, 48);
    for (long y = 0; y < image.nr(); ++y)
        for (long x = 0; x < image.nc(); ++x) image[y][x] = static_cast<unsigned char>((x ^ y) * 5);
    (void)(*detector)(image);
    return 0;
}
