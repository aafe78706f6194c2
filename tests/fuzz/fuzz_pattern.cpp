// A pattern file through the program's own code against the fake kit: the selection screen's
// header reader, the full load with its totals and tempo map, and a few frames of the play view
// while it plays (a chart that loads must also play).
#include <cstdint>
#include <string>

#include "app/play_control.h"
#include "frontend/select_screen.h"
#include "tests/unit/play/play_test_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    SetUpPlayView();
    fake::SetFile("./patterns/fuzz.ksq", std::string(reinterpret_cast<const char*>(data), size));
    PatternEntry entry;
    entry.file = "fuzz.ksq";
    entry.ReadEntryHeader();
    LoadPattern("fuzz.ksq");

    screenMode = Play;
    TogglePlayback();
    for (int frame = 0; frame < 6; ++frame) {
        fake::AdvanceClock(frame < 3 ? 16 : 5000);
        DrawFrame();
    }
    StopPlayback();
    fake::ClearCalls();
    return 0;
}
