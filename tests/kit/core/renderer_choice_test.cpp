// The renderer the kit picks, and the log line that says which and why.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/core/kit_state.h"
#include "platform/core/log_lines.h"
#include "platform/kit.h"

namespace {

// The fixture records SDL_RENDER_DRIVER before each test and afterwards restores it, or removes it
// if it was unset. A test may then set or clear the variable without changing what later tests in
// the same process see. TearDown also shuts the kit down, so each test starts it afresh.
class RendererChoiceTest : public ::testing::Test {
protected:
    void SetUp() override {
        const char* asked = std::getenv("SDL_RENDER_DRIVER");
        // hadValue_ is what tells an unset variable from one set to the empty string, since saved_
        // holds "" in both cases.
        saved_ = asked != nullptr ? asked : "";
        hadValue_ = asked != nullptr;
    }
    void TearDown() override {
        ShutdownPlatform();
        if (hadValue_) {
            setenv("SDL_RENDER_DRIVER", saved_.c_str(), 1);
        } else {
            unsetenv("SDL_RENDER_DRIVER");
        }
    }
    // Starts the kit and returns the renderer's name and the log's renderer lines.
    std::string Start(std::vector<std::string>* lines) {
        SetAllowSecondInstance(1);
        SetLogFileEnabled(0);
        ChangeWindowMode(1);
        ConfigureDisplayMode(64, 36, 32, 60);
        // The log is cleared just before starting, so only lines from this start are collected.
        kit::ClearRecentLogLines();
        EXPECT_EQ(InitializePlatform(), 0);
        for (const std::string& line : kit::RecentLogLines()) {
            // rfind with position 0 tests for a prefix: only lines that begin with "Renderer: "
            // are kept.
            if (line.rfind("Renderer: ", 0) == 0) lines->push_back(line);
        }
        SDL_RendererInfo info{};
        SDL_GetRendererInfo(kit::GetVideo().renderer, &info);
        return info.name;
    }
    std::string saved_;
    bool hadValue_ = false;
};

TEST_F(RendererChoiceTest, TheChosenRendererIsLoggedWithItsReason) {
    unsetenv("SDL_RENDER_DRIVER");
    std::vector<std::string> lines;
    std::string name = Start(&lines);
    ASSERT_EQ(lines.size(), 1u);
    // Which branch runs depends on the machine. The software renderer's line must state a reason
    // after "as ". A hardware renderer's line must name that renderer and must not mention
    // llvmpipe or softpipe.
    if (name == "software") {
        EXPECT_NE(lines[0].find("SDL's software renderer, as "), std::string::npos) << lines[0];
    } else {
        // A hardware renderer is never Mesa's software rasteriser.
        EXPECT_NE(lines[0].find(name + ", the hardware renderer"), std::string::npos) << lines[0];
        EXPECT_EQ(lines[0].find("llvmpipe"), std::string::npos) << lines[0];
        EXPECT_EQ(lines[0].find("softpipe"), std::string::npos) << lines[0];
    }
}

TEST_F(RendererChoiceTest, ARendererNamedInTheEnvironmentIsTaken) {
    setenv("SDL_RENDER_DRIVER", "software", 1);
    std::vector<std::string> lines;
    EXPECT_EQ(Start(&lines), "software");
    ASSERT_EQ(lines.size(), 1u);
    // When the variable names a renderer, the whole log line is fixed and gives the variable as
    // the reason.
    EXPECT_EQ(lines[0], "Renderer: software, as SDL_RENDER_DRIVER asks");
}

}  // namespace
