#include "frontend/select_screen.h"

#include <algorithm>
#include <string>
#include <vector>

#include "common/app_state.h"
#include "frontend/note_skins.h"
#include "pattern/pattern_line.h"
#include "play/graphics.h"
#include "play/pattern_open.h"

PatternEntry selectEntries[kSelectEntryCount];
int selectCount;
int selectCursor;
Picture jacketPictures[kSelectEntryCount];
Picture cursorFramePicture;
Picture leftFramePicture;
Picture titleBarPicture;
int selectState;

namespace {

constexpr unsigned kWhite = 0xFFFFFF;

// The entry under the cursor, kept inside the list's slots whatever the cursor holds.
int CursorIndex() { return std::clamp(selectCursor, 0, kSelectEntryCount - 1); }

void DrawCanvasText(double x, double y, const std::string& text, FontHandle font) {
    DrawTextWithFont(static_cast<int>(x * drawScale), static_cast<int>(y * drawScale + drawOffsetY), text.c_str(),
                     kWhite, font, 0, 0);
}

// Lists "./patterns/*.ksq" in the order the search gives; names beyond the list's slots are
// left out, and the log says which, since nothing on the screen can reach them.
void ListPatternFiles() {
    // Every slot is marked free first, so names from an earlier build cannot outlast a shorter
    // list.
    for (PatternEntry& entry : selectEntries) entry.file = "-";
    FindData found;
    std::intptr_t search = _findfirst("./patterns/*.ksq", &found);
    if (search == -1) return;
    int count = 0;
    // The first name comes from _findfirst itself, so each pass stores a name before asking for
    // the next one. The loop stops when the slots are full or the search ends.
    do {
        selectEntries[count++].file = found.name;
    } while (count < kSelectEntryCount && _findnext(search, &found) == 0);
    // Names can remain only when all slots were filled. In that case the do-while never called
    // _findnext after the last store, so the loop below picks up from there.
    std::vector<std::string> left;
    while (count == kSelectEntryCount && _findnext(search, &found) == 0) left.emplace_back(found.name);
    _findclose(search);
    if (left.empty()) return;
    // With 230 files this reads "230 patterns found; the list shows the first 200, these 30 are
    // left out:".
    const std::string summary = std::to_string(kSelectEntryCount + left.size()) +
                                " patterns found; the list shows the first " + std::to_string(kSelectEntryCount) +
                                ", these " + std::to_string(left.size()) + " are left out:";
    WriteLogLine(summary.c_str());
    for (const std::string& name : left) WriteLogLine(("  patterns/" + name).c_str());
}

}  // namespace

bool SelectStateInRange() {
    if (selectState >= BuildList && selectState <= StartPattern) return true;
    selectState = BuildList;
    return false;
}

void SelectEnterPressed() {
    if (selectState == Browse) selectState = StartPattern;
}

void PatternEntry::ReadEntryHeader() {
    // The slot may have held another file at the last build: none of its values may show here.
    info.title.clear();
    info.artist.clear();
    info.genre.clear();
    info.patternName.clear();
    info.creator.clear();
    info.level = 0;
    info.bpm = 0;
    info.backgroundPath.clear();
    // Each key is tested against every name without an else, so a key that appears again
    // overwrites the earlier value.
    ReadPatternLines("./patterns/" + file, [this](const std::string& key, const std::string& value) {
        if (key == "title") info.title = value;
        if (key == "artist") info.artist = value;
        if (key == "genre") info.genre = value;
        if (key == "pattern") info.patternName = value;
        if (key == "creator") info.creator = value;
        if (key == "level") info.level = ReadInteger(value);
        if (key == "bpm") info.bpm = ReadNumber(value);
        // The background path is relative to the patterns folder, so "jk.png" becomes
        // "./patterns/jk.png".
        if (key == "background") info.backgroundPath = "./patterns/" + value;
    });
}

void BuildSelectScreen() {
    ListPatternFiles();

    int count = 0;
    // Stops at the first free entry, which ListPatternFiles leaves just after the last name it
    // stored.
    while (count < kSelectEntryCount && selectEntries[count].file != "-") {
        selectEntries[count].ReadEntryHeader();
        Picture& jacket = jacketPictures[count];
        jacket.file = selectEntries[count].info.backgroundPath;
        // A pattern without a background picture is normal: nothing to load, nothing to log.
        if (!jacket.file.empty()) LoadPicture(jacket);
        // A failed load falls back to the placeholder picture, so a listed entry still has a
        // jacket to draw.
        if (jacket.sourceHandle == -1) {
            jacket.file = "_graphic/_null.png";
            LoadPicture(jacket);
        }
        ++count;
    }
    selectCount = count;

    LoadPicture(cursorFramePicture);
    LoadPicture(leftFramePicture);
    LoadPicture(titleBarPicture);
    selectCursor = 0;
    ScanNoteSkins();
    selectState = Browse;
}

void DrawSelectScreen() {
    const int cursor = CursorIndex();
    for (int i = 0; i < selectCount && i < kSelectEntryCount; ++i) {
        // Four columns 340 apart and rows 200 apart, scrolled so that the cursor's row sits at y
        // 450. With cursor 9 (row 2), entry 5 (row 1) lands at x 900, y 250.
        const double x = 560 + 340 * (i % 4);
        const double y = 450 + 200 * (i / 4 - cursor / 4);
        DrawPictureSized(jacketPictures[i], x, y, 320, 180);
        DrawCanvasText(x + 2, y + 148, selectEntries[i].info.title, fontCaption);
        DrawCanvasText(x + 2, y + 164, selectEntries[i].info.patternName, fontCaption);
    }
    DrawPicture(cursorFramePicture, 560 + 340 * (cursor % 4), 450);
    DrawPicture(leftFramePicture, 0, 0);
    DrawPicture(titleBarPicture, 0, 950);
    DrawCanvasText(560, 950, selectEntries[cursor].info.title, font72);
    DrawCanvasText(560, 1030, selectEntries[cursor].info.patternName, font36);
    DrawPicture(SelectedSkinSlot().thumbnail, 52, 244);
}

void StartSelectedPattern() {
    // All 200 jackets and all five skin thumbnails are released, whether they are listed or not.
    ReleasePicture(cursorFramePicture);
    ReleasePicture(leftFramePicture);
    ReleasePicture(titleBarPicture);
    for (Picture& jacket : jacketPictures) ReleasePicture(jacket);
    for (NoteSkin& skin : noteSkins) ReleasePicture(skin.thumbnail);

    // The name is copied before LoadPattern runs, and CursorIndex keeps the index inside the
    // slots.
    const std::string file = selectEntries[CursorIndex()].file;
    LoadPattern(file);
    currentPatternFile = file;
    screenMode = Play;
    // Setting BuildList means the next visit to this screen rebuilds the list from disk.
    selectState = BuildList;
    autoStart = 1;
    LoadSkinSprites();
}

// SelectStateInRange may reset the state and skip this frame. Browse does nothing here because
// SelectEnterPressed handles Enter.
void UpdateSelectScreen() {
    if (!SelectStateInRange()) return;
    switch (selectState) {
        case BuildList:
            BuildSelectScreen();
            break;
        case Browse:
            break;
        case StartPattern:
            StartSelectedPattern();
            break;
    }
}

void ResetSelectGlobals() {
    for (PatternEntry& entry : selectEntries) entry = PatternEntry{};
    selectCount = 0;
    selectCursor = 0;
    for (Picture& jacket : jacketPictures) jacket = Picture{};
    cursorFramePicture = Picture("resource/graphic/2000/selected.png");
    leftFramePicture = Picture("resource/graphic/2000/leftframe.png");
    titleBarPicture = Picture("resource/graphic/2000/titlebg.png");
    selectState = BuildList;
}
