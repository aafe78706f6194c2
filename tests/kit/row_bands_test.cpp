// Rows handed out in bands, over threads for big areas: each row exactly once, every call.
#include "platform/render/row_bands.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstddef>
#include <ostream>
#include <string>
#include <vector>

namespace {

struct Area {
    int rows;
    std::size_t width;
};

void PrintTo(const Area& a, std::ostream* os) { *os << a.rows << " rows of " << a.width; }

class RowBands : public ::testing::TestWithParam<Area> {};

TEST_P(RowBands, VisitEveryRowOnceOnEachCall) {
    const Area area = GetParam();
    for (int call = 0; call < 20; ++call) {
        std::vector<std::atomic<int>> visits(static_cast<std::size_t>(area.rows) + 1);
        std::atomic<int> outside{0};
        kit::ForRowBands(area.rows, area.width, [&](int first, int end) {
            if (first < 0 || end > area.rows || first >= end) {
                ++outside;
                return;
            }
            for (int row = first; row < end; ++row) ++visits[static_cast<std::size_t>(row)];
        });
        ASSERT_EQ(outside.load(), 0) << "call " << call;
        for (int row = 0; row < area.rows; ++row) {
            ASSERT_EQ(visits[static_cast<std::size_t>(row)].load(), 1) << "row " << row << ", call " << call;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Areas, RowBands,
                         ::testing::Values(Area{0, 1920}, Area{1, 1920}, Area{1, 1 << 20}, Area{2, 1 << 20},
                                           Area{3, 1 << 20}, Area{5, 1 << 17}, Area{7, 1920}, Area{1080, 1920},
                                           Area{1081, 1920}, Area{4096, 64}, Area{600, 0}),
                         [](const auto& info) {
                             return "Rows" + std::to_string(info.param.rows) + "Width" +
                                    std::to_string(info.param.width);
                         });

}  // namespace
