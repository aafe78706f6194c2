// Spans that run without a place in the play records: a hold or long repeat whose lane state
// was taken by a later start in the same lane and half, or a drag whose slot a later drag took.
// They are not drawn, but they keep counting their steps and end at their own end note, so that
// every span yields its steps whatever else starts meanwhile.
#pragma once

#include "common/play_records.h"

// Moves a running span here from its record; the record is then free for the new span.
void KeepCounting(const LaneHoldState& state);
void KeepCounting(const DragState& state);
// Counts the steps the play position has passed, at most to each span's end.
void AdvanceBackgroundSpans();
// Ends every span here that ends at note `endIndex`, counting its remaining steps.
void EndBackgroundSpans(int endIndex);
// Whether any span runs here.
bool AnyBackgroundSpan();
// Forgets them all: a playback starts.
void ClearBackgroundSpans();
