#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "platform/core/log_lines.h"
#include "platform/kit.h"

namespace {

// The program's own lines join the kit's log as they are written, one line each.
TEST(ProgramLog, LineJoinsTheKitLog) {
    kit::ClearRecentLogLines();
    EXPECT_EQ(WriteLogLine("./patterns/a.ksq: measure 001, lane 1, a line for the author"), 0);
    EXPECT_EQ(WriteLogLine(nullptr), -1);
    const std::vector<std::string> lines = kit::RecentLogLines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], "./patterns/a.ksq: measure 001, lane 1, a line for the author");
}

}  // namespace
