// Shared set-up of the front-end tests: a fresh process state and small helpers.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "common/config.h"
#include "frontend/front_end.h"
#include "tests/fake_kit/fake_kit.h"
#include "tests/unit/app/unit_reset.h"
#include "tests/unit/call_texts.h"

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

}  // namespace frontend_test
