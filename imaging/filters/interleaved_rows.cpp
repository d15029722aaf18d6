/*
 * Converts bitmap rows to and from float rows for the convolutions. The three low bytes of each
 * word become lanes 0 … 2, and the top byte, alpha, is restored from the source row.
 */
#include "imaging/filters/interleaved_rows.h"

#include "imaging/filters/vector_clones.h"

namespace mugzap::imaging::filters {

MUGZAP_VECTOR_CLONES
void loadRow(const std::uint32_t* words, int width, float* out) {
    for (int x = 0; x < width; ++x)
        for (int k = 0; k < kLanes; ++k) out[kLanes * x + k] = static_cast<float>((words[x] >> (8 * k)) & 0xFF);
}

MUGZAP_VECTOR_CLONES
void storeRow(const float* values, const std::uint32_t* source, int width, std::uint32_t* out) {
    for (int x = 0; x < width; ++x) {
        std::uint32_t w = source[x] & 0xFF000000u;
        for (int k = 0; k < kLanes; ++k)
            w |= static_cast<std::uint32_t>(static_cast<int>(values[kLanes * x + k])) << (8 * k);
        out[x] = w;
    }
}

}  // namespace mugzap::imaging::filters
