#include "app/input.h"

#include <cstring>

#include "app/play_control.h"
#include "app/view_commands.h"
#include "common/app_state.h"
#include "frontend/front_end.h"
#include "platform/kit.h"

char keyState[256];
unsigned char selectKeyLatch[256];
int upDownKeyLatch;
int measureKeyLatch;
int playKeyLatch;
int screenshotKeyLatch;
int offsetKeyLatch;
int optionKeyLatch;
int reloadKeyLatch;

namespace {

bool Down(int code) { return keyState[code] != 0; }

// Esc and Enter on the selection screen wait for a key still held from the screen before
// (latched by LeavePlayView and TitleKeys) to be let go; any frame of these screens may see that.
void ForgetReleasedCarryOver() {
    for (int code : {key::Escape, key::Enter}) {
        if (!Down(code)) selectKeyLatch[code] = 0;
    }
}

void TitleKeys() {
    if (!TitleStateInRange()) return;
    if (Down(key::Enter) && TitleEnterPressed()) {
        // The press that leaves the title must not also start a pattern when the selection
        // screen comes up while it is still held.
        selectKeyLatch[key::Enter] = 1;
    }
}

// A selection key acts once per press: its latch follows the key in every browsing frame.
bool SelectPress(int code) {
    const bool act = Down(code) && selectKeyLatch[code] == 0;
    selectKeyLatch[code] = Down(code) ? 1 : 0;
    return act;
}

int AtLeastZero(int v) { return v < 0 ? 0 : v; }

void SelectKeys() {
    if (!SelectStateInRange()) return;
    if (selectState != Browse) return;
    if (SelectPress(key::Escape)) screenMode = Quit;
    if (SelectPress(key::Right)) {
        selectCursor = selectCursor + 1 > selectCount - 1 ? selectCount - 1 : selectCursor + 1;
        selectCursor = AtLeastZero(selectCursor);
    }
    if (SelectPress(key::Left)) selectCursor = AtLeastZero(selectCursor - 1);
    if (SelectPress(key::Up)) selectCursor = AtLeastZero(selectCursor - 4);
    if (SelectPress(key::Down)) {
        selectCursor = selectCursor + 4 > selectCount - 1 ? selectCount - 1 : selectCursor + 4;
        selectCursor = AtLeastZero(selectCursor);
    }
    if (SelectPress(key::Digit1)) selectedSkin = AtLeastZero(selectedSkin - 1);
    if (SelectPress(key::Digit1 + 1)) {
        int limit = skinCount - 1 < 4 ? skinCount - 1 : 4;
        selectedSkin = AtLeastZero(selectedSkin + 1 > limit ? limit : selectedSkin + 1);
    }
    if (SelectPress(key::Enter)) SelectEnterPressed();
}

// Returns true when Esc left the view.
bool PlayKeys() {
    if (Down(key::Escape)) {
        LeavePlayView();
        return true;
    }
    HandleBasePictureKeys(keyState);
    helpVisible = Down(key::F1) ? 1 : 0;
    HandleStartMeasureKeys(keyState);

    if (Down(key::LeftControl) && Down(key::Space) && playKeyLatch == 0) PlayFromMeasure();
    if ((Down(key::Space) && !Down(key::LeftControl) && playKeyLatch == 0) || autoStart) TogglePlayback();
    if (!Down(key::Space)) playKeyLatch = 0;

    if (Down(key::F3) && screenshotKeyLatch == 0) SaveScreenshot();
    if (!Down(key::F3)) screenshotKeyLatch = 0;

    HandleOffsetKeys(keyState);
    HandleOptionKeys(keyState);

    const bool ctrl = Down(key::LeftControl);
    const bool shift = Down(key::LeftShift);
    if (ctrl && shift && Down(key::F12) && reloadKeyLatch == 0) ReloadAll();
    if (ctrl && Down(key::F12) && !shift && reloadKeyLatch == 0) ReloadPatternOnly();
    if (Down(key::R) && reloadKeyLatch == 0) ReloadPatternOnly();
    if (!ctrl && !shift && !Down(key::F12) && !Down(key::R)) reloadKeyLatch = 0;
    return false;
}

}  // namespace

int HandleInput() {
    ReadKeyboardState(keyState);
    switch (screenMode) {
        case Title:
            ForgetReleasedCarryOver();
            TitleKeys();
            return 0;
        case Select:
            ForgetReleasedCarryOver();
            SelectKeys();
            return screenMode == Quit ? -1 : 0;
        case Play:
            return PlayKeys() ? -2 : 0;
        default:
            return screenMode == Quit ? -1 : 0;
    }
}

void ResetInputGlobals() {
    std::memset(keyState, 0, sizeof keyState);
    std::memset(selectKeyLatch, 0, sizeof selectKeyLatch);
    upDownKeyLatch = measureKeyLatch = playKeyLatch = screenshotKeyLatch = 0;
    offsetKeyLatch = optionKeyLatch = reloadKeyLatch = 0;
}
