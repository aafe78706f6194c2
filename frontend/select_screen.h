// The selection screen: the pattern list with headers and jackets, the grid drawing and the
// hand-off of the chosen pattern to the play view.
#pragma once

#include <string>

#include "frontend/picture.h"
#include "pattern/chart.h"

// The screen's states; every change of state is made in select_screen.cpp.
enum SelectState : int { BuildList = 0, Browse = 1, StartPattern = 2 };

struct PatternEntry {
    std::string file;  // name inside "./patterns/"; "-" marks a free entry and ends the list
    PatternInfo info;

    // Reads the header of "./patterns/" + file into `info`; the fields it reads start empty.
    void ReadEntryHeader();
};

constexpr int kSelectEntryCount = 200;

extern PatternEntry selectEntries[kSelectEntryCount];
extern int selectCount;
extern int selectCursor;
extern Picture jacketPictures[kSelectEntryCount];
extern Picture cursorFramePicture;
extern Picture leftFramePicture;
extern Picture titleBarPicture;
extern int selectState;  // a SelectState

// A state out of range goes back to the first, and that frame does nothing else: false then.
bool SelectStateInRange();
// Enter while browsing asks for the highlighted pattern to start in the next update.
void SelectEnterPressed();

// One frame of the selection logic.
void UpdateSelectScreen();
void BuildSelectScreen();
void DrawSelectScreen();
// Releases the screen's pictures and opens the play view with the highlighted pattern.
void StartSelectedPattern();

// This file's globals to their process-start values.
void ResetSelectGlobals();
