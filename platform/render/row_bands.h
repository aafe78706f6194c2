// A big area's rows spread over a few threads.
#pragma once

#include <cstddef>
#include <functional>

namespace kit {

// Calls `work` over rows [0, rows) in bands that together cover each row once, and returns
// when all are done. Small areas run on the caller alone; big ones are split over a few
// threads kept for the whole run, the caller among them. Call it from one thread at a time;
// `work` must not throw.
void ForRowBands(int rows, std::size_t pixelsPerRow, const std::function<void(int firstRow, int endRow)>& work);

}  // namespace kit
