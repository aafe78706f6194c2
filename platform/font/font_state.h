// The font side's state in one place: the created fonts, and FreeType and fontconfig.
#pragma once

#include <fontconfig/fontconfig.h>

#include <mutex>
#include <set>
#include <string>

#include "platform/core/handles.h"
#include "platform/font/font_face.h"

namespace kit {

struct FontState {
    HandleTable<Font> fonts{HandleKind::Font};
    std::set<std::string> reportedStandIns;  // once per face and run, not once per size
    // Kept across a shut-down: both are set up once per process, on first use (reading the
    // font list is slow), and the installed fonts do not change while it runs.
    std::once_flag freetypeOnce;
    FT_Library freetype = nullptr;
    std::once_flag fontconfigOnce;
    FcConfig* fontconfig = nullptr;
    std::mutex fallbackMutex;
    FcFontSet* fallbackOrder[2] = {nullptr, nullptr};  // by weight: regular, bold
};

FontState& GetFontState();

}  // namespace kit
