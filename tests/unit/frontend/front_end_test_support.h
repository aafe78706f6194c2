// Shared set-up of the front-end tests: a fresh process state and small helpers.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "app/config.h"
#include "frontend/front_end.h"
#include "tests/fake_kit/fake_kit.h"
#include "tests/unit/app/unit_reset.h"

namespace frontend_test {

using Calls = std::vector<std::string>;

class FrontEndTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetProgramState();
        frameRate = 60;
        drawScale = 1.0;
        drawOffsetY = 0.0;
    }
};

// Lines joined with CR LF, the only line end of the text reader.
inline std::string CrLf(std::initializer_list<std::string> lines) {
    std::string out;
    for (const std::string& line : lines) out += line + "\r\n";
    return out;
}

inline std::string Stretched(int x1, int y1, int x2, int y2, int handle) {
    return "DrawImageStretched(" + std::to_string(x1) + "," + std::to_string(y1) + "," + std::to_string(x2) + "," +
           std::to_string(y2) + "," + std::to_string(handle) + ",1)";
}

inline std::string Text(int x, int y, const std::string& text, int font) {
    return "DrawTextWithFont(" + std::to_string(x) + "," + std::to_string(y) + ",\"" + text + "\",16777215," +
           std::to_string(font) + ",0,0)";
}

}  // namespace frontend_test
