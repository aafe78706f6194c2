// Shared set-up of the pattern tests: a fresh process state and small helpers to build files.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <initializer_list>
#include <sstream>
#include <string>
#include <vector>

#include "app/program_state.h"
#include "common/config.h"
#include "common/media.h"
#include "pattern/chart.h"
#include "play/clock.h"
#include "play/graphics.h"
#include "play/pattern_open.h"
#include "play/play_view.h"
#include "play/playback_reset.h"
#include "tests/fake_kit/fake_kit.h"
#include "tests/unit/call_texts.h"

class PatternTest : public ::testing::Test {
protected:
    void SetUp() override {
        fake::Reset();
        ResetProgramGlobals();
        speedFactor = 1.0;  // what LoadConfig always sets
    }
};

inline void SetPattern(const std::string& name, const std::string& bytes) {
    fake::SetFile("./patterns/" + name, bytes);
}

// A fixture of tests/data/patterns, as bytes.
inline std::string FixtureBytes(const std::string& name) {
    std::ifstream in(std::string(SORVIK_TEST_DATA) + "/patterns/" + name, std::ios::binary);
    EXPECT_TRUE(in.good()) << "missing fixture " << name;
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// The used notes, in pool order up to the first free slot.
inline int UsedNoteCount() {
    int n = 0;
    while (n < kNoteCount && IsFreeNote(notes[n]) == false) ++n;
    return n;
}

inline int UsedTempoCount() {
    int n = 0;
    while (n < kTempoCount && tempoTable[n].bpm != kFreeTempo) ++n;
    return n;
}
