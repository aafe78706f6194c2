/*
 * Starts, stops and places playback, and leaves the play view, working on the clock, tempo table
 * and note list shared with the play code. Both start commands restart the clock and rewind the
 * notes first, then either stop a running playback or start one. PlayFromMeasure also moves the
 * start time back so that the clock already reads the chosen measure's time. It marks the notes
 * before that measure as reached and works out where the music and the background movie begin. The
 * key handlers keep latches so that a held key acts once per press.
 */
#include "app/play_control.h"

#include <climits>
#include <cmath>
#include <string>

#include "app/input.h"
#include "common/app_state.h"
#include "pattern/chart.h"
#include "platform/kit.h"
#include "play/clock.h"
#include "play/graphics.h"
#include "play/play_view.h"
#include "play/playback_reset.h"
#include "play/status_line.h"

namespace {

void StartFromTheTop() {
    playing = 1;
    bgmStartSample = 0;
}

// The tempo record in force at tick `target`; -1 when the chart has no record at or before it.
int TempoRecordAt(double target) {
    // Scans the records in table order and stops at the first end marker (bpm -1) or the first
    // record past target, so the result is right only for a table ordered by scroll.
    int k = -1;
    for (int i = 0; i < kTempoCount; ++i) {
        if (tempoTable[i].bpm == -1.0 || tempoTable[i].scroll > target) break;
        k = i;
    }
    // Before the first change the first record's tempo is in force, as in a start from the top.
    if (k == -1 && tempoTable[0].bpm != -1.0) k = 0;
    return k;
}

int ClampToInt(double v) {
    // NaN is the only value unequal to itself; it gives 0.
    if (!(v == v)) return 0;
    if (v >= static_cast<double>(INT_MAX)) return INT_MAX;
    if (v <= static_cast<double>(INT_MIN)) return INT_MIN;
    return static_cast<int>(v);  // truncates towards zero
}

}  // namespace

void LeavePlayView() {
    screenMode = Select;
    // The Esc that leaves must not also end the program from the selection screen.
    selectKeyLatch[key::Escape] = 1;
    // The help picture belongs to the play view only.
    helpVisible = 0;
    if (playing != 0) StopPlayback();
    // Releases frames 0 to 15 of each note sheet.
    for (int frame = 0; frame < 16; ++frame) {
        for (SpriteSheet* sheet : noteSheets) ReleaseHandle(sheet->frames[frame], 0);
    }
}

void TogglePlayback() {
    // Set before acting, so the Space that is still held cannot toggle again next frame.
    playKeyLatch = 1;
    // The automatic start after a pattern was chosen fires only once.
    autoStart = 0;
    StartClock();
    RewindNotes();
    if (playing == 0) {
        StartFromTheTop();
    } else {
        StopPlayback();
    }
}

void PlayFromMeasure() {
    playKeyLatch = 1;
    StartClock();
    RewindNotes();
    const int m = currentMeasure;
    if (playing != 0) {
        StopPlayback();
        return;
    }
    // Measure 1 and anything below it, such as the 0 set at start-up, play from the top.
    if (m <= 1) {
        StartFromTheTop();
        return;
    }
    // Each measure is 1440 ticks here: measure 5 starts at tick 4 x 1440 = 5760.
    const int target = (m - 1) * 1440;
    const int k = TempoRecordAt(target);
    // Without a usable tempo there is no time for the measure: start from the top instead.
    if (k < 0 || !(tempoTable[k].bpm > 0) || !std::isfinite(tempoTable[k].bpm) ||
        !std::isfinite(tempoTable[k].timeMs)) {
        StartFromTheTop();
        return;
    }
    playing = 1;
    tempoIndex = k;
    chartInfo.bpm = tempoTable[k].bpm;

    const double b = tempoTable[k].bpm;
    const double r = tempoTable[k].measure;
    const double t = tempoTable[k].timeMs;
    const double now = GetMillisecondClock(0);
    // Puts the start time in the past by the time the chosen measure begins. Example: bpm 120,
    // measureScale 1, record at measure 1 and 0 ms, offset 0, m = 5: a measure lasts 60 / 120 x 4
    // = 2 s, so startTime = now - 8000 ms.
    startTime = now - chartInfo.offset * 1000 - t - (m - r) * (60 / b * 4) * 1000 * chartInfo.measureScale;

    int lastMarked = 0;
    // Walks the notes up to the end marker "-"; every note at or before the target tick is flagged
    // as reached with its span handled.
    for (int i = 0; i < kNoteCount && notes[i].kind != "-"; ++i) {
        if (notes[i].tick <= target) {
            notes[i].reached = 1;
            notes[i].spanHandled = 1;
            lastMarked = i;
        }
    }

    // Read from the clock again, so e is the elapsed time at this moment, slightly after `now`.
    const double e = GetMillisecondClock(0) - startTime;
    // At 44100 samples per second, 8000 ms gives sample 352800.
    bgmStartSample = ClampToInt(e / 1000 * 44100);

    if (chartInfo.bgaPresent) {
        const double movieMs = e - chartInfo.offset * 1000 - chartInfo.bgaOffset * 1000;
        // A measure that lies before the movie's start time starts nothing here.
        if (movieMs >= 0) {
            movieStarted = 1;
            SeekImageMovie(movieImage.handle, ClampToInt(movieMs));
            StartImageMovie(movieImage.handle, 1, 0);
        }
    }

    char message[256];
    // Shows the measure, its first tick and the tick of the last note marked; with no note marked,
    // that is note 0's tick.
    sprintf_s(message, sizeof message, "Play from Measure '%d' / %d / %d", m, target, notes[lastMarked].tick);
    ShowStatusMessage(message);
}

void HandleStartMeasureKeys(const char* keys) {
    const bool shift = keys[key::LeftShift];
    // Only while stopped, and at most one step per press. Shift+F5 and Shift+F6 are left to the
    // offset handler, but Shift does not block F7 and F8. The measure stays within 1 to 1000.
    if (playing == 0 && measureKeyLatch == 0) {
        if (keys[key::F5] && !shift) {
            currentMeasure -= 2;
            if (currentMeasure < 1) currentMeasure = 1;
            measureKeyLatch = 1;
        } else if (keys[key::F6] && !shift) {
            currentMeasure += 2;
            if (currentMeasure > 1000) currentMeasure = 1000;
            measureKeyLatch = 1;
        } else if (keys[key::F7]) {
            currentMeasure -= 1;
            if (currentMeasure < 1) currentMeasure = 1;
            measureKeyLatch = 1;
        } else if (keys[key::F8]) {
            currentMeasure += 1;
            if (currentMeasure > 1000) currentMeasure = 1000;
            measureKeyLatch = 1;
        }
    }
    // The latch is cleared only once all four keys are up, so switching from F5 to F7 without
    // letting go does nothing.
    if (!keys[key::F5] && !keys[key::F6] && !keys[key::F7] && !keys[key::F8]) measureKeyLatch = 0;
}

void HandleOffsetKeys(const char* keys) {
    if (keys[key::LeftShift] && offsetKeyLatch == 0) {
        if (keys[key::F5]) {
            chartInfo.offset -= 0.02;
            offsetKeyLatch = 1;
            ShowStatusMessage("Change Offset (-0.02)");
        }
        // Checking the latch again keeps Shift+F5+F6 held together to a single change.
        if (keys[key::F6] && offsetKeyLatch == 0) {
            chartInfo.offset += 0.02;
            offsetKeyLatch = 1;
            ShowStatusMessage("Change Offset (+0.02)");
        }
    }
    // Releasing Shift alone does not clear the latch; F5 and F6 must both be up.
    if (!keys[key::F5] && !keys[key::F6]) offsetKeyLatch = 0;
}
