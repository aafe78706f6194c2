// The note skin catalogue, read from the skin files under "./userdata/noteskin", and the loading
// of the chosen skin's note pictures into the play view's note sheets.
#pragma once

#include <string>

#include "frontend/file_search.h"
#include "frontend/picture.h"

struct NoteSkin {
    std::string folder;  // the folder holding the skin file
    Picture thumbnail;
    std::string name;  // "-" marks a free slot
    std::string thumbnailFile;
    std::string normal;
    std::string hold;
    std::string holdLine;
    std::string repeatStart;
    std::string repeat;
    std::string repeatLine;
    std::string repeatLong;
    std::string chainStart;
    std::string chain;
    std::string chainLine;
};

constexpr int kNoteSkinSlots = 5;

extern NoteSkin noteSkins[kNoteSkinSlots];
extern int skinCount;     // slots the last scan filled, at most kNoteSkinSlots
extern int selectedSkin;  // index of the chosen slot

// Reads every skin file that the search reports into the first free slot.
class SkinFileSearch : public FileSearch {
public:
    void OnFileFound() override;
};

// Marks every slot free, zeroes the count and scans "./userdata/noteskin".
void ScanNoteSkins();
// Reads one skin file into the catalogue; `folder` is the folder that holds it.
void ReadSkinFile(const std::string& folder, const std::string& fileName);
// The chosen skin's ten pictures replace the play view's ten note sheets; with no skin in the
// chosen slot the program's own pictures do.
void LoadSkinSprites();
// The slot that selectedSkin names, kept inside the catalogue.
NoteSkin& SelectedSkinSlot();

// This file's globals to their process-start values.
void ResetNoteSkinGlobals();
