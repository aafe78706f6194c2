#include "frontend/note_skins.h"

#include <cstring>
#include <string_view>

#include "common/key_value_lines.h"
#include "play/graphics.h"

NoteSkin noteSkins[kNoteSkinSlots];
int skinCount;
int selectedSkin;

namespace {

NoteSkin* FirstFreeSlot() {
    for (NoteSkin& skin : noteSkins) {
        if (skin.name == "-") return &skin;
    }
    return nullptr;
}

// The skin file's keys of the ten note pictures and the fields that keep them, in the order of
// noteSheets.
struct SheetKey {
    std::string_view key;
    std::string NoteSkin::*file;
};
const SheetKey kSheetKeys[kNoteSheetCount] = {
    {"normal", &NoteSkin::normal},         {"hold", &NoteSkin::hold},
    {"holdline", &NoteSkin::holdLine},     {"repeatstart", &NoteSkin::repeatStart},
    {"repeat", &NoteSkin::repeat},         {"repeatline", &NoteSkin::repeatLine},
    {"repeatlong", &NoteSkin::repeatLong}, {"chainstart", &NoteSkin::chainStart},
    {"chainline", &NoteSkin::chainLine},   {"chain", &NoteSkin::chain}};

std::string* FieldOf(NoteSkin& skin, std::string_view key) {
    if (key == "name") return &skin.name;
    if (key == "thumbnail") return &skin.thumbnailFile;
    for (const SheetKey& sheet : kSheetKeys) {
        if (key == sheet.key) return &(skin.*sheet.file);
    }
    return nullptr;
}

// Note-picture paths are limited to 255 bytes; a longer one is not cut short (that would load
// some other file) but leaves its sheet without frames.
SpriteSheet LoadSkinSheet(const NoteSkin& skin, const std::string& file) {
    char path[256];
    int length = sprintf_s(path, sizeof path, "%s/%s", skin.folder.c_str(), file.c_str());
    if (length < 0 || length >= static_cast<int>(sizeof path)) {
        SpriteSheet invalid{};
        for (ImageHandle& frame : invalid.frames) frame = -1;
        return invalid;
    }
    return LoadSpriteSheet(path);
}

}  // namespace

void ReadSkinFile(const std::string& folder, const std::string& fileName) {
    // Five slots only: once they are all taken, further skin files are passed over.
    NoteSkin* slot = FirstFreeSlot();
    if (slot == nullptr) return;

    std::string path = folder + "/" + fileName;
    FileHandle file = OpenTextFile(path.c_str(), 0);
    if (file == -1) return;
    ReadKeyValueLines(file, [slot](std::string_view key, std::string_view value) {
        if (std::string* field = FieldOf(*slot, key)) *field = value;
    });
    CloseTextFile(file);

    slot->folder = folder;
    // A slot left free by an earlier file of this scan still holds that file's thumbnail.
    if (slot->thumbnail.sourceHandle != -1) ReleasePicture(slot->thumbnail);
    slot->thumbnail.file = slot->folder + "/" + slot->thumbnailFile;
    LoadPicture(slot->thumbnail);
    // Only a file that takes its slot counts: the skin keys then never reach a free slot.
    if (slot->name != "-") skinCount += 1;
}

void SkinFileSearch::OnFileFound() { ReadSkinFile(folder, findData.name); }

void ScanNoteSkins() {
    for (NoteSkin& skin : noteSkins) skin.name = "-";
    skinCount = 0;
    SkinFileSearch search;
    search.SearchFiles("./userdata/noteskin", ".ini");
}

NoteSkin& SelectedSkinSlot() {
    if (selectedSkin < 0) return noteSkins[0];
    if (selectedSkin >= kNoteSkinSlots) return noteSkins[kNoteSkinSlots - 1];
    return noteSkins[selectedSkin];
}

void LoadSkinSprites() {
    const NoteSkin& skin = SelectedSkinSlot();
    // Without a skin in the chosen slot the notes keep the program's own look.
    if (skin.name == "-" || skinCount == 0) {
        LoadOwnNoteSheets();
        return;
    }
    for (int i = 0; i < kNoteSheetCount; ++i) *noteSheets[i] = LoadSkinSheet(skin, skin.*kSheetKeys[i].file);
}

void ResetNoteSkinGlobals() {
    for (NoteSkin& skin : noteSkins) skin = NoteSkin{};
    skinCount = 0;
    selectedSkin = 0;
}
