/*
 * Carries out the play view's commands that change what is shown or read files again: option
 * flags, the base picture, screenshots and reloads. Each key handler acts only while its latch is
 * clear, sets the latch when it acts, and clears it once all the keys involved are up. The reloads
 * draw and present a notice at once, because the frame loop draws nothing until the load returns,
 * and then put the outcome on the status line.
 */
#include "app/view_commands.h"

#include <cstdio>

#include "app/input.h"
#include "common/app_state.h"
#include "common/config.h"
#include "common/geometry.h"
#include "pattern/chart.h"
#include "platform/kit.h"
#include "play/graphics.h"
#include "play/pattern_open.h"
#include "play/status_line.h"

namespace {

// Ties one option flag to the name that the status line shows when the flag is flipped.
struct OptionKey {
    unsigned char* flag;
    const char* name;
};

// A file name holds at most this many bytes on the usual Linux file systems.
constexpr std::size_t kMaxFileName = 255;

void ShowNotice(const char* text) {
    ClearRenderTarget(nullptr);
    // The notice goes at canvas point (0, 0), scaled and shifted like other drawing.
    DrawTextWithFont(static_cast<int>(drawScale * 0), static_cast<int>(drawScale * 0 + drawOffsetY), text, 0xFFFFFF,
                     font30, 0, 0);
    PresentFrame();
}

// A file that cannot be opened loads as an empty chart; the status line says so instead of
// reporting success.
void ShowReloadResult(bool opened, const char* success) {
    if (!opened) {
        // Named after the file that was asked for, since nothing usable was loaded.
        ShowStatusMessage("Reload Failed. (Cannot Open Ksq File : " + currentPatternFile + ")");
        return;
    }
    ShowStatusMessage(success);
}

// Cuts `text` to at most `bytes` bytes without splitting a UTF-8 character.
std::string CutAtCharacter(const std::string& text, std::size_t bytes) {
    if (text.size() <= bytes) return text;
    std::size_t end = bytes;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    return text.substr(0, end);
}

}  // namespace

std::string FileSafeTitle(const std::string& title) {
    std::string safe = title;
    for (char& c : safe) {
        const unsigned char u = static_cast<unsigned char>(c);
        if ((u >= 0x01 && u <= 0x1F) || c == '\\' || c == '/' || c == ':' || c == '*' || c == '?' || c == '"' ||
            c == '<' || c == '>' || c == '|') {
            c = '_';
        }
    }
    return safe;
}

void HandleOptionKeys(const char* keys) {
    static const OptionKey options[] = {
        {&optDrawHeader, "Option 1 [Draw Header]"},
        {&optBlind, "Option 2 [Blind Option]"},
        {&optBomb, "Option 3 [Bomb]"},
        {&optHandclap, "Option 4 [Handclap]"},
        {&optDeleteObject, "Option 5 [Delete Object]"},
        {&optDrawFps, "Option 6 [Draw FPS]"},
    };
    if (optionKeyLatch == 0) {
        // Only keys 1 to 6 flip a flag, and with several held, the lowest one wins.
        for (int i = 0; i < 6; ++i) {
            if (!keys[key::Digit1 + i]) continue;
            unsigned char& flag = *options[i].flag;
            flag = flag != 0 ? 0 : 1;
            ShowStatusMessage(std::string(options[i].name) + (flag ? " Enabled" : " Disabled"));
            optionKeyLatch = 1;
            break;
        }
    }
    bool anyDigit = false;
    // Every key code from Digit1 through Digit0 must be up before the latch clears, so a held 7
    // also blocks the next flip.
    for (int code = key::Digit1; code <= key::Digit0; ++code) anyDigit = anyDigit || keys[code];
    if (!anyDigit) optionKeyLatch = 0;
}

void HandleBasePictureKeys(const char* keys) {
    if (upDownKeyLatch == 0) {
        if (keys[key::Up]) {
            // The index cycles through 0, 1 and 2: Up goes forward from 2 to 0, Down goes back
            // from 0 to 2.
            baseImageIndex = baseImageIndex + 1 == 3 ? 0 : baseImageIndex + 1;
            upDownKeyLatch = 1;
        } else if (keys[key::Down]) {
            baseImageIndex = baseImageIndex - 1 == -1 ? 2 : baseImageIndex - 1;
            upDownKeyLatch = 1;
        }
    }
    if (!keys[key::Up] && !keys[key::Down]) upDownKeyLatch = 0;
}

void SaveScreenshot() {
    // The shot is read from the visible buffer; drawing returns to the back buffer below.
    SelectRenderTarget(VisibleBufferTarget);
    screenshotKeyLatch = 1;

    char measure[32];
    // Pads to at least three digits: measure 7 gives "007".
    std::snprintf(measure, sizeof measure, "%03d", currentMeasure);
    // A title too long for a file name is shortened so that the picture can still be written.
    const std::size_t room = kMaxFileName - (1 + std::string(measure).size() + 4);
    const std::string title = CutAtCharacter(FileSafeTitle(chartInfo.title), room);
    const std::string path = "./" + title + "_" + measure + ".jpg";

    // The window keeps the size it was made with, whatever a reload of the settings says now.
    const int saved = SaveScreenRegion(0, 0, static_cast<int>(windowWidth), static_cast<int>(windowHeight),
                                       path.c_str(), 1, 80, 1, -1);
    SelectRenderTarget(BackBufferTarget);
    const std::string name = title + "_" + measure + ".jpg";
    // A return of 0 counts as saved.
    ShowStatusMessage(saved == 0 ? "Save Screen Shot (Filename : " + name + ")"
                                 : "Failed to Save Screen Shot (Filename : " + name + ")");
}

void ReloadAll() {
    reloadKeyLatch = 1;
    ShowNotice("Config File Reloading. And KsqFile Reloading. Please Wait.");
    LoadConfig();
    // LoadPattern's result decides between the failure and success messages.
    ShowReloadResult(LoadPattern(currentPatternFile), "Reload Successful. (Config, Ksq)");
}

void ReloadPatternOnly() {
    reloadKeyLatch = 1;
    ShowNotice("Reload Ksq File without Sound,Movie,Background. Please Wait.");
    ShowReloadResult(ReloadPatternData(currentPatternFile),
                     "Reload Successful. (Ksq[Without Sound, Movie, Background)");
}
