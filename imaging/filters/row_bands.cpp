/*
 * Picks a thread count from an image's size and runs contiguous row bands in parallel.
 */
#include "imaging/filters/row_bands.h"

#include <algorithm>
#include <thread>
#include <vector>

namespace mugzap::imaging::filters {

unsigned threadsFor(long pixels) {
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    // Example: 600,000 pixels ÷ 262,144 is 2, which allows at most 3 threads.
    const long worth = 1 + std::max(0L, pixels / kPixelsWorthAThread);
    return static_cast<unsigned>(std::min<long>(cores, worth));
}

void forEachRowBand(int rows, unsigned threads, const std::function<void(int, int)>& work) {
    if (rows <= 0) return;
    const int bands = std::clamp(static_cast<int>(threads), 1, rows);
    // Each jthread joins when `helpers` is destroyed at return, after the calling thread has
    // worked the last band.
    std::vector<std::jthread> helpers;
    for (int band = 0; band + 1 < bands; ++band)
        helpers.emplace_back(work, rows * band / bands, rows * (band + 1) / bands);
    work(rows * (bands - 1) / bands, rows);
}

}  // namespace mugzap::imaging::filters
