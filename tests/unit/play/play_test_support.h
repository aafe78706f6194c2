// Shared set-up of the play view tests: a fresh process, the play pictures loaded from the fake
// file system with distinct sizes, and small helpers to load charts and read the recorded calls.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "common/app_state.h"
#include "common/config.h"
#include "common/geometry.h"
#include "common/play_records.h"
#include "pattern/chart.h"
#include "pattern/pattern_load.h"
#include "play/clock.h"
#include "play/graphics.h"
#include "play/pattern_open.h"
#include "play/play_view.h"
#include "play/playback_reset.h"
#include "play/status_line.h"
#include "tests/fake_kit/fake_kit.h"
#include "tests/unit/app/unit_reset.h"
#include "tests/unit/call_texts.h"

using Texts = std::vector<std::string>;

// The pictures of the play view with sizes that differ from one another, so that a test sees
// which picture's size went into a position.
inline void SetPlayPictureSizes() {
    struct Size {
        const char* path;
        int width;
        int height;
    };
    const Size sizes[] = {
        {"_graphic/_null.png", 32, 32},
        {"_graphic/base_1.png", 1920, 1081},
        {"_graphic/base_2.png", 1920, 1082},
        {"_graphic/base_measure1.png", 1920, 1080},
        {"_graphic/header.png", 1920, 120},
        {"_graphic/help.png", 1000, 700},
        {"_graphic/edgeflash.png", 120, 400},
        {"_graphic/line.png", 21, 480},
        {"_graphic/linegraph.png", 200, 470},
        {"_graphic/flash_longline_1.png", 16, 30},
        {"_graphic/flash_longline_2.png", 18, 40},
        {"_graphic/a_flash.png", 512, 512},               // cells 128
        {"_graphic/a_flash_repeat.png", 384, 384},        // cells 96
        {"_graphic/a_flash_long.png", 256, 256},          // cells 64
        {"_graphic/a_flash_longstart.png", 320, 320},     // cells 80
        {"_graphic/a_flash_repeatstart.png", 640, 640},   // cells 160
        {"_graphic/a_flash_draglong.png", 192, 192},      // cells 48
        {"_graphic/a_note_1_normal.png", 400, 400},       // cells 100
        {"_graphic/a_note_2_hold.png", 256, 256},         // cells 64
        {"_graphic/a_note_2_holdline.png", 256, 160},     // cells 64 x 40
        {"_graphic/a_note_3_repeatstart.png", 288, 288},  // cells 72
        {"_graphic/a_note_3_repeat.png", 192, 192},       // cells 48
        {"_graphic/a_note_3_repeatline.png", 256, 96},    // cells 64 x 24
        {"_graphic/a_note_3_repeatlong.png", 256, 128},   // cells 64 x 32
        {"_graphic/a_note_4_chainstart.png", 256, 256},   // cells 64
        {"_graphic/a_note_4_chainline.png", 256, 164},    // cells 64 x 41
        {"_graphic/a_note_4_chain.png", 224, 224},        // cells 56
        {"_graphic/max_font.png", 100, 50},
        {"_graphic/max_number.png", 400, 60},  // digits 40 x 60
    };
    for (const Size& s : sizes) fake::SetImageSize(s.path, s.width, s.height);
}

// A fresh process with the play view's pictures and fonts loaded and no chart.
inline void SetUpPlayView() {
    ResetProgramState();
    speedFactor = 1.0;
    uiScale = 1.0;
    drawScale = 1.0;
    drawOffsetY = 0.0;
    language = "en";
    fake::SetFile("./resource/sound/handclap.wav", "RIFF");
    SetPlayPictureSizes();
    CreateFonts();
    LoadPlayGraphics();
    ResetChartAndPlayback();
    SetStateDefaults();
    fake::ClearCalls();
}

class PlayTest : public ::testing::Test {
protected:
    void SetUp() override { SetUpPlayView(); }
};

// Loads a chart of header and note lines (each written without its marker byte) through the
// pattern loader.
inline void LoadChart(std::initializer_list<std::string> lines, const std::string& name = "t.ksq") {
    std::string bytes;
    for (const std::string& line : lines) bytes += "~" + line + "\r\n";
    fake::SetFile("./patterns/" + name, bytes);
    LoadPattern(name);
}

inline int UsedNotes() {
    int n = 0;
    while (n < kNoteCount && !IsFreeNote(notes[n])) ++n;
    return n;
}

// The index of the first used note of `kind`, at or after `from`; -1 when none.
inline int NoteIndex(char kind, int from = 0) {
    for (int i = from; i < UsedNotes(); ++i) {
        if (IsKind(notes[i], kind)) return i;
    }
    return -1;
}
