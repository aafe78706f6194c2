/*
 * Draws one frame of whichever screen is active, then the help picture over it, and presents it.
 * The play view is built from layers drawn bottom to top, and the hold and drag spans are advanced
 * during that drawing.
 */
#include "play/frame_draw.h"

#include "app/app_state.h"
#include "frontend/front_end.h"
#include "pattern/chart.h"
#include "platform/kit.h"
#include "play/graphics.h"
#include "play/hud.h"
#include "play/note_layout.h"
#include "play/notes_draw.h"
#include "play/play_field.h"
#include "play/spans.h"
#include "play/status_line.h"

int bgmStarted;
int frameParity;
int lastMovieTime;
int upperMeasure;
int lowerMeasure;

namespace {

void DrawFadeBox() {
    SetBlendState(1, titleFade);
    DrawRectangle(MapX(0), MapY(0), MapX(1920), MapY(1080), 0, 1);
    SetBlendState(0, 0);
}

// An unknown state is reset to LoadPictures; that state and Leave draw nothing, so the frame stays
// cleared.
void DrawTitleFrame() {
    switch (titleState) {
        case WaitForEnter:
            DrawTitleScreen();
            break;
        case FadeOut:
            DrawTitleScreen();
            DrawFadeBox();
            break;
        case LoadPictures:
        case Leave:
            break;
        default:
            titleState = LoadPictures;
            break;
    }
}

// An unknown state is reset to BuildList; only Browse draws anything.
void DrawSelectFrame() {
    switch (selectState) {
        case Browse:
            DrawSelectScreen();
            break;
        case BuildList:
        case StartPattern:
            break;
        default:
            selectState = BuildList;
            break;
    }
}

}  // namespace

int DrawFrame() {
    // Flips between 0 and 1 on every call.
    frameParity = frameParity == 0 ? 1 : 0;
    ClearRenderTarget(nullptr);
    if (screenMode == Title) {
        DrawTitleFrame();
    } else if (screenMode == Select) {
        DrawSelectFrame();
    } else if (screenMode == Play) {
        DrawPlayView();
    }
    if (helpVisible != 0) DrawCanvasImage(helpImage, 0, 0);
    PresentFrame();
    return 0;
}

void DrawPlayView() {
    StartMusicWhenDue();
    // The two halves' measures are stored before any layer is drawn.
    const HalfMeasures shown = ShownMeasures(currentMeasure);
    upperMeasure = shown.upper;
    lowerMeasure = shown.lower;
    DrawBackground();
    DrawBase();
    DrawHeadUpDisplay();
    DrawFpsCounter();
    if (optBlind == 0) DrawScanLines();
    DrawNotes();
    DrawEffectSlots();
    // The spans advance once per drawn play-view frame, after the notes and effects.
    AdvanceHoldSpans();
    AdvanceDragSpans();
    DrawCombo();
    if (playing == 1) DrawEdgeFlashes();
    DrawStatusLine();
}

void ResetFrameDrawGlobals() { bgmStarted = frameParity = lastMovieTime = upperMeasure = lowerMeasure = 0; }
