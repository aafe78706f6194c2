#include "play/clock.h"

#include "common/config.h"
#include "common/play_math.h"
#include "common/play_records.h"
#include "pattern/chart.h"
#include "platform/kit.h"
#include "play/background_spans.h"
#include "play/graphics.h"
#include "play/note_links.h"

double startTime;
int tempoIndex;
int scrollTick;
int rawTick;
int animPhase;
double upperLineX;
double lowerLineX;
int clockMeasure;

void StartClock() {
    tempoIndex = 0;
    startTime = static_cast<double>(GetMillisecondClock(0)) + leadInSeconds * 1000;
    handclapVoice = 0;
    effectIndex = 0;
    scrollTick = -99999;
    comboState.count = 0;
    comboState.timer = 0;
    chartInfo.bpm = tempoTable[0].bpm;
    for (EffectSlot& slot : effectSlots) slot.active = 0;
}

void UpdateClock() {
    // A mid-song start names the record; anything outside the table falls back to the first.
    const int k = (tempoIndex >= 0 && tempoIndex < kTempoCount) ? tempoIndex : 0;
    const TempoChange& change = tempoTable[k];
    // A chart without any tempo has no map: it stands at tick 0, timed by nothing.
    const bool timed = change.bpm != kFreeTempo;
    const double bpm = timed ? change.bpm : 0.0;
    const double changeTime = timed ? change.timeMs : 0.0;
    const double changeScroll = timed ? change.scroll : 0.0;
    const double measureScale = UsableMeasureScale(chartInfo.measureScale);

    const double elapsed = GetMillisecondClock(0) - startTime;
    const double t = elapsed / 1000 - chartInfo.offset - changeTime / 1000;
    const double d = t * (bpm * speedFactor / 60) * 360;
    scrollTick = TruncToTick(d / measureScale + changeScroll);

    if (chartInfo.bgaPresent != 0 && elapsed - chartInfo.offset * 1000 >= chartInfo.bgaOffset * 1000 &&
        IsImageMoviePlaying(movieImage.handle) == 0) {
        movieStarted = 1;
        SeekImageMovie(movieImage.handle, 0);
        StartImageMovie(movieImage.handle, 1, 0);
    }

    rawTick = TruncToTick(d + changeScroll);

    const int s = scrollTick;
    animPhase = static_cast<int>(FloorMod(s, 360) / 22.5);
    const int m = FloorMod(s, 2880);
    upperLineX = m + 252;
    if (upperLineX >= 1920) upperLineX -= 2880;
    lowerLineX = 3021 - m;
    if (lowerLineX >= 1920) lowerLineX -= 2880;
    clockMeasure = FloorDiv(s, 1440) + 1;

    if (timed && k + 1 < kTempoCount && tempoTable[k + 1].bpm != kFreeTempo &&
        static_cast<double>(s) >= tempoTable[k + 1].scroll) {
        tempoIndex = k + 1;
        chartInfo.bpm = tempoTable[k + 1].bpm;
    }
}

void RewindNotes() {
    const NoteLinks& links = CurrentNoteLinks();
    for (int i = 0; i < kNoteCount; ++i) {
        Note& note = notes[i];
        note.reached = 0;
        note.spanHandled = 0;
        note.visible = 1;
        if (IsKind(note, '3') || IsKind(note, 'X') || IsKind(note, 'x') || IsKind(note, 's') || IsKind(note, 'g')) {
            note.reached = 1;
        }
        // A repeat end that closes a long repeat resume gives no clap, flash or step of its own,
        // however the frames fall around its resume (the drawing marks it as well).
        if (links.spans.closedResume[i] >= 0) note.reached = 1;
    }
    DeactivateAllSpans();
    ClearBackgroundSpans();
}

void ResetClockGlobals() {
    startTime = 0;
    tempoIndex = scrollTick = rawTick = animPhase = clockMeasure = 0;
    upperLineX = lowerLineX = 0;
}
