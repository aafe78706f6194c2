/*
 * Draws one play-view frame by calling each layer's drawer from bottom to top, after storing which
 * measures the two halves of the field show. The reset zeroes this file's globals and resets the
 * background spans, note links and note drawing.
 */
#include "play/play_view.h"

#include "common/app_state.h"
#include "pattern/chart.h"
#include "platform/kit.h"
#include "play/background_spans.h"
#include "play/graphics.h"
#include "play/hud.h"
#include "play/note_layout.h"
#include "play/note_links.h"
#include "play/notes_draw.h"
#include "play/play_field.h"
#include "play/spans.h"
#include "play/status_line.h"

int frameParity;
int lastMovieTime;
int upperMeasure;
int lowerMeasure;

void DrawPlayView() {
    StartMusicWhenDue();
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
    // Spans advance and count their steps after the notes and effects are drawn, so their flashes
    // lie above both.
    AdvanceHoldSpans();
    AdvanceDragSpans();
    DrawCombo();
    if (playing == 1) DrawEdgeFlashes();
    DrawStatusLine();
}

void ResetPlayViewGlobals() {
    frameParity = lastMovieTime = upperMeasure = lowerMeasure = 0;
    ClearBackgroundSpans();
    ResetNoteLinks();
    ResetNotesDrawGlobals();
}
