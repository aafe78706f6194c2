// The settings file and a note-skin file, both key=value text, read by the program's own code
// against the fake kit.
#include <cstdint>
#include <string>

#include "common/config.h"
#include "frontend/note_skins.h"
#include "tests/fake_kit/fake_kit.h"
#include "tests/unit/app/unit_reset.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    ResetProgramState();
    ResetNoteSkinGlobals();
    fake::SetFile("./config.ini", bytes);
    LoadConfig();
    fake::SetFile("./userdata/noteskin/fuzz/skin.ini", bytes);
    ReadSkinFile("./userdata/noteskin/fuzz", "skin.ini");
    SelectedSkinSlot();
    return 0;
}
