#pragma once
// Splitting the rows of an image into bands worked on by the cores at once.

#include <functional>

namespace mugzap::imaging::filters {

// Below this many pixels a thread costs more than it saves.
inline constexpr long kPixelsWorthAThread = 256 * 1024;

// The number of threads worth using for an image of this many pixels.
unsigned threadsFor(long pixels);

// Calls work(firstRow, endRow) for contiguous bands covering [0, rows), one band
// per thread, the last on the calling thread; returns when all are done.
void forEachRowBand(int rows, unsigned threads, const std::function<void(int, int)>& work);

}  // namespace mugzap::imaging::filters
