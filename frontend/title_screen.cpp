/*
 * Runs the title screen as a state machine. LoadPictures loads the logo and the prompt.
 * WaitForEnter blinks the prompt until TitleEnterPressed starts FadeOut. FadeOut keeps blinking
 * and raises titleFade until it passes 255, then moves to Leave. Leave frees both pictures and
 * hands over to the selection screen. The steps scale with frameRate, so the fade lasts about the
 * same time at any rate.
 */
#include "frontend/title_screen.h"

#include <algorithm>

#include "common/app_state.h"
#include "common/config.h"

Picture titleLogoPicture;
Picture titlePressPicture;
int pressAlpha;
int pressFalling;
int titleFade;
int titleState;

namespace {

// A rate of 0 or less would divide by zero or step backwards, and one above 600 would give a
// fade step of 0 that never leaves the title.
double UsableRate(int rate) { return std::clamp(rate, 1, 600); }

}  // namespace

// At 60 fps the step is 5 (5.1 truncated); at 144 fps it is 2 (2.125 truncated).
int PressBlinkStep(int rate) { return static_cast<int>(60.0 / UsableRate(rate) * 5.1); }

// At 60 fps the fade rises by 10 a frame and passes 255 after 26 frames.
int TitleFadeStep(int rate) { return static_cast<int>(60.0 / UsableRate(rate) * 10.0); }

bool TitleStateInRange() {
    if (titleState >= LoadPictures && titleState <= FadeOut) return true;
    titleState = LoadPictures;
    return false;
}

bool TitleEnterPressed() {
    if (titleState != WaitForEnter) return false;
    titleState = FadeOut;
    return true;
}

void UpdatePressBlink() {
    if (pressFalling == 0) {
        pressAlpha += PressBlinkStep(frameRate);
        if (pressAlpha > 255) {
            pressAlpha = 255;
            pressFalling = 1;
        }
    } else if (pressFalling == 1) {
        // The negated step is truncated toward zero, so falling moves by the same amount as
        // rising.
        pressAlpha += static_cast<int>(-60.0 / UsableRate(frameRate) * 5.1);
        if (pressAlpha < 0) {
            pressAlpha = 0;
            pressFalling = 0;
        }
    }
}

bool UpdateTitleScreen() {
    if (!TitleStateInRange()) return false;
    switch (titleState) {
        case LoadPictures:
            LoadPicture(titleLogoPicture);
            LoadPicture(titlePressPicture);
            titleState = WaitForEnter;
            return false;
        case WaitForEnter:
            UpdatePressBlink();
            return false;
        case Leave:
            ReleasePicture(titleLogoPicture);
            ReleasePicture(titlePressPicture);
            screenMode = Select;
            // Going back to LoadPictures makes the next visit reload the pictures freed above.
            titleState = LoadPictures;
            return true;
        case FadeOut:
            UpdatePressBlink();
            titleFade += TitleFadeStep(frameRate);
            if (titleFade > 255) {
                titleFade = 255;
                titleState = Leave;
            }
            return false;
    }
    return false;
}

void DrawTitleScreen() {
    DrawPicture(titleLogoPicture, 0, 0);
    SetBlendState(1, pressAlpha);
    DrawPicture(titlePressPicture, 818, 900);
    SetBlendState(0, 0);
}

void ResetTitleGlobals() {
    titleLogoPicture = Picture("resource/graphic/1000/title_l1.png");
    titlePressPicture = Picture("resource/graphic/1000/press.png");
    pressAlpha = 255;
    pressFalling = 0;
    titleFade = 0;
    titleState = LoadPictures;
}
