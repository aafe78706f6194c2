// The note skin catalogue: reading skin files into the five slots and loading the chosen skin's
// note pictures into the play view's sheets.
#include <string>
#include <vector>

#include "front_end_test_support.h"
#include "play/graphics.h"

namespace {

using namespace frontend_test;

// All skin files are searched for under this folder, and skin folders are built as paths below it.
const std::string kRoot = "./userdata/noteskin";

// The ten note sheets in the order the skin loads them, with the key that names each.
struct SheetKey {
    // The key's text is also used to name that sheet's picture file in FullSkin.
    const char* key;
    SpriteSheet* sheet;
};
// The order matches the order in which LoadSkinSprites loads the sheets, so TilePaths() can be
// compared index by index.
const SheetKey kSheets[] = {
    {"normal", &normalSheet},         {"hold", &holdSheet},
    {"holdline", &holdLineSheet},     {"repeatstart", &repeatStartSheet},
    {"repeat", &repeatSheet},         {"repeatline", &repeatLineSheet},
    {"repeatlong", &repeatLongSheet}, {"chainstart", &chainStartSheet},
    {"chainline", &chainLineSheet},   {"chain", &chainSheet},
};

// Builds a skin file that sets every key, each picture named after its key, with CR LF line ends.
std::string FullSkin(const std::string& name) {
    std::string text = "name=" + name + "\r\nthumbnail=thumb.png\r\n";
    for (const SheetKey& s : kSheets) text += std::string(s.key) + "=" + s.key + ".png\r\n";
    return text;
}

class NoteSkinTest : public FrontEndTest {
protected:
    // Collects only the path argument of each LoadImageTiles call, in call order; the path keeps
    // its quotes.
    static Calls TilePaths() {
        Calls out;
        for (const fake::Call& c : fake::Calls())
            if (c.name == "LoadImageTiles") out.push_back(c.args[0]);
        return out;
    }
};

// Before any scan, slots hold empty strings and a thumbnail handle of -1, and no skin is selected
// or counted.
TEST_F(NoteSkinTest, StartsWithFiveEmptySlots) {
    EXPECT_EQ(skinCount, 0);
    EXPECT_EQ(selectedSkin, 0);
    for (const NoteSkin& skin : noteSkins) {
        EXPECT_EQ(skin.name, "");
        EXPECT_EQ(skin.folder, "");
        EXPECT_EQ(skin.chain, "");
        EXPECT_EQ(skin.thumbnail.file, "");
        EXPECT_EQ(skin.thumbnail.handle, -1);
    }
}

// A 256x128 picture is cut into 64x32 cells, which is 4 columns by 4 rows, 16 frames, so
// frames[15] is the last valid one.
TEST_F(NoteSkinTest, FullSkinFillsOneSlotAndItsSheets) {
    fake::SetFile(kRoot + "/default/skin.ini", FullSkin("Default"));
    fake::SetImageSize(kRoot + "/default/thumb.png", 200, 150);
    for (const SheetKey& s : kSheets) fake::SetImageSize(kRoot + "/default/" + s.key + ".png", 256, 128);

    ScanNoteSkins();

    EXPECT_EQ(skinCount, 1);
    const NoteSkin& skin = noteSkins[0];
    EXPECT_EQ(skin.name, "Default");
    EXPECT_EQ(skin.folder, kRoot + "/default");
    EXPECT_EQ(skin.thumbnailFile, "thumb.png");
    EXPECT_EQ(skin.normal, "normal.png");
    EXPECT_EQ(skin.holdLine, "holdline.png");
    EXPECT_EQ(skin.repeatStart, "repeatstart.png");
    EXPECT_EQ(skin.repeatLong, "repeatlong.png");
    EXPECT_EQ(skin.chainLine, "chainline.png");
    EXPECT_EQ(skin.chain, "chain.png");
    EXPECT_EQ(skin.thumbnail.file, kRoot + "/default/thumb.png");
    EXPECT_EQ(skin.thumbnail.width, 200);
    EXPECT_NE(skin.thumbnail.handle, -1);
    // After a scan, slots left unfilled carry the name "-", unlike the empty names of a fresh
    // start.
    for (int i = 1; i < kNoteSkinSlots; ++i) EXPECT_EQ(noteSkins[i].name, "-");
    EXPECT_EQ(fake::CallTexts("OpenTextFile"), Calls{"OpenTextFile(\"" + kRoot + "/default/skin.ini\",0)"});
    EXPECT_EQ(fake::CountCalls("CloseTextFile"), 1);

    fake::ClearCalls();
    // Clears the scan's calls so TilePaths() holds only the sprite loads.
    LoadSkinSprites();

    Calls expected;
    for (const SheetKey& s : kSheets) expected.push_back("\"" + kRoot + "/default/" + s.key + ".png\"");
    EXPECT_EQ(TilePaths(), expected);
    for (const SheetKey& s : kSheets) {
        EXPECT_EQ(fake::PathOf(s.sheet->frames[0]), kRoot + "/default/" + s.key + ".png") << s.key;
        EXPECT_NE(s.sheet->frames[15], -1) << s.key;
        EXPECT_EQ(s.sheet->cellWidth, 64) << s.key;
        EXPECT_EQ(s.sheet->cellHeight, 32) << s.key;
    }
}

// Each case resets globals and the fake kit and scans a file with name=x, thumbnail=old, a blank
// line, then the case's line. The key is the text before the first "="; the value is everything
// after it, untrimmed. A line whose key is unknown leaves "old" in place.
TEST_F(NoteSkinTest, LineRules) {
    struct Case {
        std::string line;
        std::string thumbnailFile;  // what the line leaves in the field ("old" when ignored)
    };
    const Case cases[] = {
        {"thumbnail=t.png", "t.png"},
        {"thumbnail=a=b.png", "a=b.png"},              // further "=" belong to the value
        {"thumbnail= spaced .png ", " spaced .png "},  // nothing is trimmed
        {"thumbnail=", ""},
        {"thumbnail =t.png", "old"},  // a blank makes another key
        {"Thumbnail=t.png", "old"},   // keys are case-sensitive
        {"thumbnail", "old"},         // no "="
        {"=t.png", "old"},
        {"[skin]", "old"},
        {"; thumbnail=t.png", "old"},
    };
    for (const Case& c : cases) {
        ResetFrontEndGlobals();
        fake::Reset();
        fake::SetFile(kRoot + "/s.ini", CrLf({"name=x", "thumbnail=old", "", c.line}));
        ScanNoteSkins();
        EXPECT_EQ(noteSkins[0].thumbnailFile, c.thumbnailFile) << c.line;
        // The thumbnail path is always folder + "/" + field, so an empty value leaves a trailing
        // slash.
        EXPECT_EQ(noteSkins[0].thumbnail.file, kRoot + "/" + c.thumbnailFile) << c.line;
        EXPECT_EQ(skinCount, 1);
    }
}

// Keys are applied line by line, so the last line of a key overwrites earlier ones.
TEST_F(NoteSkinTest, LaterLineOfAKeyWins) {
    fake::SetFile(kRoot + "/s.ini", CrLf({"name=a", "normal=1.png", "normal=2.png", "name=b"}));
    ScanNoteSkins();
    EXPECT_EQ(noteSkins[0].name, "b");
    EXPECT_EQ(noteSkins[0].normal, "2.png");
}

// LF-only line ends and a 300-byte line with no key do not stop the reader; keys after it are
// still read.
TEST_F(NoteSkinTest, LfOnlyFileReadsEveryKey) {
    std::string text = "name=lf\nnormal=n.png\nhold=h.png\n";
    text += std::string(300, 'x') + "\n";  // a line longer than one read, without a key
    text += "thumbnail=t.png\nchain=c.png\n";
    fake::SetFile(kRoot + "/lf.ini", text);

    ScanNoteSkins();

    EXPECT_EQ(noteSkins[0].name, "lf");
    EXPECT_EQ(noteSkins[0].normal, "n.png");
    EXPECT_EQ(noteSkins[0].hold, "h.png");
    EXPECT_EQ(noteSkins[0].thumbnailFile, "t.png");
    EXPECT_EQ(noteSkins[0].thumbnail.file, kRoot + "/t.png");
    EXPECT_EQ(noteSkins[0].chain, "c.png");
}

// Slot fields are not cleared between files. b.ini fills slot 0, which a.ini left free, and
// inherits a.ini's chain and thumbnail. Both files load the thumbnail that stands in the slot
// after them, so ta.png is loaded twice.
TEST_F(NoteSkinTest, FileWithoutNameIsNotCountedAndLeavesItsSlotToTheNext) {
    fake::SetFile(kRoot + "/a.ini", CrLf({"thumbnail=ta.png", "normal=na.png", "chain=ca.png"}));
    fake::SetFile(kRoot + "/b.ini", CrLf({"name=B", "normal=nb.png"}));

    ScanNoteSkins();

    EXPECT_EQ(skinCount, 1);
    EXPECT_EQ(noteSkins[0].name, "B");
    EXPECT_EQ(noteSkins[0].normal, "nb.png");
    EXPECT_EQ(noteSkins[0].chain, "ca.png");          // left by the first file
    EXPECT_EQ(noteSkins[0].thumbnailFile, "ta.png");  // likewise
    EXPECT_EQ(noteSkins[1].name, "-");
    // Each file loaded the thumbnail as the slot stood after it.
    EXPECT_EQ(fake::CallTexts("LoadImageFile"),
              (Calls{"LoadImageFile(\"" + kRoot + "/ta.png\",0)", "LoadImageFile(\"" + kRoot + "/ta.png\",0)"}));
}

// When b.ini reloads slot 0, the thumbnail handle loaded for a.ini is released, leaving tb.png as
// the only live handle.
TEST_F(NoteSkinTest, SlotTakenOverInOneScanDoesNotLeakTheEarlierThumbnail) {
    fake::SetFile(kRoot + "/a.ini", CrLf({"thumbnail=ta.png"}));
    fake::SetFile(kRoot + "/b.ini", CrLf({"name=B", "thumbnail=tb.png"}));
    fake::SetImageSize(kRoot + "/ta.png", 8, 8);
    fake::SetImageSize(kRoot + "/tb.png", 8, 8);

    ScanNoteSkins();

    EXPECT_EQ(fake::LiveHandleCount(), 1);
    EXPECT_TRUE(fake::IsLive(noteSkins[0].thumbnail.handle));
    EXPECT_EQ(fake::PathOf(noteSkins[0].thumbnail.handle), kRoot + "/tb.png");
}

// The name "-" marks a slot free. Its fields and folder are still written, but it is not counted.
TEST_F(NoteSkinTest, NameDashLeavesTheSlotFree) {
    fake::SetFile(kRoot + "/a.ini", CrLf({"name=-", "normal=a.png"}));
    ScanNoteSkins();
    EXPECT_EQ(skinCount, 0);
    EXPECT_EQ(noteSkins[0].name, "-");
    EXPECT_EQ(noteSkins[0].normal, "a.png");
    EXPECT_EQ(noteSkins[0].folder, kRoot);
}

// A skin file that cannot be opened changes no key, so the pre-set thumbnailFile is kept. The
// folder is still set to the file's folder, and the thumbnail is loaded once from that folder.
TEST_F(NoteSkinTest, UnreadableSkinFileReadsAsAnEmptyOneAndIsNotCounted) {
    fake::SetFile(kRoot + "/sub/bad.ini", "name=never\r\n");
    fake::FailLoad(kRoot + "/sub/bad.ini");
    noteSkins[0].thumbnailFile = "kept.png";

    ScanNoteSkins();

    EXPECT_EQ(skinCount, 0);
    EXPECT_EQ(noteSkins[0].name, "-");
    EXPECT_EQ(noteSkins[0].folder, kRoot + "/sub");
    EXPECT_EQ(noteSkins[0].thumbnail.file, kRoot + "/sub/kept.png");
    EXPECT_EQ(fake::CountCalls("LoadImageFile"), 1);
}

// Picture paths are joined to the folder of the skin file, not to the root. A 128-wide picture
// gives 128/4 = 32-wide cells.
TEST_F(NoteSkinTest, PathsAreRelativeToTheSkinFilesFolder) {
    fake::SetFile(kRoot + "/a/b/skin.ini", CrLf({"name=deep", "thumbnail=pics/t.png", "normal=pics/n.png"}));
    fake::SetImageSize(kRoot + "/a/b/pics/n.png", 128, 128);

    ScanNoteSkins();
    LoadSkinSprites();

    EXPECT_EQ(noteSkins[0].folder, kRoot + "/a/b");
    EXPECT_EQ(noteSkins[0].thumbnail.file, kRoot + "/a/b/pics/t.png");
    EXPECT_EQ(fake::PathOf(normalSheet.frames[0]), kRoot + "/a/b/pics/n.png");
    EXPECT_EQ(normalSheet.cellWidth, 32);
}

// Seven files compete for five slots. Only five are opened, in search order s1 to s5.
TEST_F(NoteSkinTest, SlotsFillInSearchOrderAndStopAtFive) {
    for (int i = 1; i <= 7; ++i) fake::SetFile(kRoot + "/s" + std::to_string(i) + ".ini", "name=S" + std::to_string(i));

    ScanNoteSkins();

    EXPECT_EQ(skinCount, 5);
    for (int i = 0; i < kNoteSkinSlots; ++i) EXPECT_EQ(noteSkins[i].name, "S" + std::to_string(i + 1));
    // The sixth and seventh files find no free slot and are passed over unread.
    EXPECT_EQ(fake::CountCalls("OpenTextFile"), 5);
}

// 0.ini has no name, so slot 0 stays free and 1.ini to 5.ini fill slots 0 to 4.
TEST_F(NoteSkinTest, FilesThatLeaveSlotsFreeDoNotCount) {
    fake::SetFile(kRoot + "/0.ini", "normal=x.png");  // no name: not counted, slot stays free
    for (int i = 1; i <= 5; ++i) fake::SetFile(kRoot + "/" + std::to_string(i) + ".ini", "name=S" + std::to_string(i));

    ScanNoteSkins();

    EXPECT_EQ(skinCount, 5);
    EXPECT_EQ(noteSkins[4].name, "S5");
}

// A rescan writes only the keys the file contains, so chain=c1.png from the first scan survives
// into the sprite load.
TEST_F(NoteSkinTest, RescanKeepsFieldsThatTheNewFileLacks) {
    fake::SetFile(kRoot + "/s.ini", CrLf({"name=one", "chain=c1.png"}));
    ScanNoteSkins();
    // The skin file is changed on disk before the next build of the screen.
    fake::SetFile(kRoot + "/s.ini", CrLf({"name=two"}));
    fake::SetImageSize(kRoot + "/c1.png", 64, 64);

    ScanNoteSkins();
    LoadSkinSprites();

    EXPECT_EQ(noteSkins[0].name, "two");
    EXPECT_EQ(noteSkins[0].chain, "c1.png");
    EXPECT_EQ(fake::PathOf(chainSheet.frames[0]), kRoot + "/c1.png");
}

// An omitted key leaves an empty field, so the chain sheet, the tenth in kSheets, is loaded from
// folder + "/". That path gives no frames.
TEST_F(NoteSkinTest, OmittedNoteKeyGivesAnInvalidSheetAtTheFirstScan) {
    fake::SetFile(kRoot + "/s.ini", CrLf({"name=one", "normal=n.png"}));
    fake::SetImageSize(kRoot + "/n.png", 64, 64);
    ScanNoteSkins();
    LoadSkinSprites();
    EXPECT_NE(normalSheet.frames[0], -1);
    EXPECT_EQ(TilePaths()[9], "\"" + kRoot + "/\"");
    for (ImageHandle frame : chainSheet.frames) EXPECT_EQ(frame, -1);
}

// The program's own note pictures, in the order the sheets above are listed.
const char* const kOwnNotePictures[] = {
    "_graphic/a_note_1_normal.png",      "_graphic/a_note_2_hold.png",       "_graphic/a_note_2_holdline.png",
    "_graphic/a_note_3_repeatstart.png", "_graphic/a_note_3_repeat.png",     "_graphic/a_note_3_repeatline.png",
    "_graphic/a_note_3_repeatlong.png",  "_graphic/a_note_4_chainstart.png", "_graphic/a_note_4_chainline.png",
    "_graphic/a_note_4_chain.png",
};

// One case of the no-skin test: the skin files to create and which slot is selected.
struct NoSkinCase {
    const char* name;
    std::vector<std::string> skinFiles;  // file name, then its text, in pairs
    int selected;
};

// Lets gtest print a case by its name alone.
void PrintTo(const NoSkinCase& c, std::ostream* os) { *os << c.name; }

class NoSkinInSlot : public NoteSkinTest, public ::testing::WithParamInterface<NoSkinCase> {};

TEST_P(NoSkinInSlot, NotesUseTheProgramsOwnPictures) {
    const NoSkinCase& c = GetParam();
    // Walks skinFiles two at a time, creating each named file with the text after it.
    for (std::size_t i = 0; i + 1 < c.skinFiles.size(); i += 2)
        fake::SetFile(kRoot + "/" + c.skinFiles[i], c.skinFiles[i + 1]);
    for (const char* own : kOwnNotePictures) fake::SetImageSize(own, 64, 64);
    ScanNoteSkins();
    selectedSkin = c.selected;
    fake::ClearCalls();

    LoadSkinSprites();

    Calls expected;
    for (const char* own : kOwnNotePictures) expected.push_back("\"" + std::string(own) + "\"");
    EXPECT_EQ(TilePaths(), expected);
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(fake::PathOf(kSheets[i].sheet->frames[0]), kOwnNotePictures[i]) << kSheets[i].key;
}

// The third case selects slot 3, which stays free with only one skin present, so the program's own
// pictures are used there as well.
INSTANTIATE_TEST_SUITE_P(
    Skins, NoSkinInSlot,
    ::testing::Values(NoSkinCase{"NoSkinFolder", {}, 0},
                      NoSkinCase{"OnlyFilesWithoutName", {"a.ini", "normal=a.png\r\n", "b.ini", "name=-\r\n"}, 0},
                      NoSkinCase{"ChosenSlotIsFree", {"a.ini", "name=A\r\nnormal=a.png\r\n"}, 3}),
    [](const ::testing::TestParamInfo<NoSkinCase>& info) { return std::string(info.param.name); });

// a.ini and b.ini fill slots 0 and 1 in name order, so selecting 1 loads b.png first.
TEST_F(NoteSkinTest, SelectedSkinPicksTheSlot) {
    fake::SetFile(kRoot + "/a.ini", CrLf({"name=A", "normal=a.png"}));
    fake::SetFile(kRoot + "/b.ini", CrLf({"name=B", "normal=b.png"}));
    ScanNoteSkins();

    selectedSkin = 1;
    fake::ClearCalls();
    LoadSkinSprites();
    EXPECT_EQ(TilePaths()[0], "\"" + kRoot + "/b.png\"");
}

// a.ini sorts before s1 to s4, so a.png is in slot 0 and last.png fills slots 1 to 4. A selection
// below 0 falls back to slot 0; 5 and 1000 fall back to slot 4.
TEST_F(NoteSkinTest, SelectedSkinOutsideTheSlotsStaysInsideThem) {
    fake::SetFile(kRoot + "/a.ini", CrLf({"name=A", "normal=a.png"}));
    for (int i = 1; i <= 4; ++i) fake::SetFile(kRoot + "/s" + std::to_string(i) + ".ini", "name=S\r\nnormal=last.png");
    ScanNoteSkins();
    struct Case {
        int selected;
        const char* firstPath;
    };
    const Case cases[] = {{-3, "/a.png"}, {5, "/last.png"}, {1000, "/last.png"}};
    for (const Case& c : cases) {
        selectedSkin = c.selected;
        fake::ClearCalls();
        LoadSkinSprites();
        EXPECT_EQ(TilePaths()[0], "\"" + kRoot + c.firstPath + "\"") << c.selected;
    }
}

// Only the hold sheet fails: all of its frames stay -1, while the normal sheet at exactly 255
// bytes loads.
TEST_F(NoteSkinTest, NotePathLongerThan255BytesLeavesOnlyThatSheetInvalid) {
    // "./userdata/noteskin" is 19 bytes, "/" one more: a name of 235 bytes gives 255 in all.
    const std::string fits(235, 'f');
    const std::string tooLong(236, 'g');
    fake::SetFile(kRoot + "/s.ini", CrLf({"name=long", "normal=" + fits, "hold=" + tooLong}));
    fake::SetImageSize(kRoot + "/" + fits, 64, 64);
    fake::SetImageSize(kRoot + "/" + tooLong, 64, 64);
    ScanNoteSkins();

    LoadSkinSprites();

    EXPECT_EQ(fake::PathOf(normalSheet.frames[0]), kRoot + "/" + fits);
    for (ImageHandle frame : holdSheet.frames) EXPECT_EQ(frame, -1);
    Calls loaded = fake::CallTexts("LoadImageFile");
    for (const std::string& call : loaded) {
        EXPECT_EQ(call.find(tooLong), std::string::npos) << "the long path is not loaded at all";
        // Also checks that no load uses the path cut down to 255 bytes.
        EXPECT_EQ(call.find(kRoot + "/" + tooLong.substr(0, 235) + "\""), std::string::npos) << "nor a cut copy of it";
    }
}

}  // namespace
