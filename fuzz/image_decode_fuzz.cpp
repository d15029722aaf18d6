// Feeds arbitrary bytes to the JPEG and PNG decoders, at full and reduced size.
#include <cstddef>
#include <cstdint>
#include <span>

#include "platform/graphics/image_codec.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> bytes(data, size);
    for (int side : {0, 64}) {
        auto image = mugzap::decodeImage(bytes, {.minimumFitSide = side});
        if (image.ok() && image.value().bitmap().isEmpty()) __builtin_trap();  // success means pixels
    }
    return 0;
}
