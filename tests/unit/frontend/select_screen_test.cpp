// The selection screen: building the list with headers and jackets, drawing the grid, the
// per-frame states and the hand-off to the play view.
#include <algorithm>

#include "common/app_state.h"
#include "front_end_test_support.h"
#include "play/graphics.h"

namespace {

using namespace frontend_test;

// Fallback jacket, loaded when a pattern has no background or its background fails to load.
const std::string kNull = "_graphic/_null.png";
// The next three pictures are loaded by each build, after the jackets.
const std::string kCursorFrame = "resource/graphic/2000/selected.png";
const std::string kLeftFrame = "resource/graphic/2000/leftframe.png";
const std::string kTitleBar = "resource/graphic/2000/titlebg.png";

class SelectScreenTest : public FrontEndTest {
protected:
    // The fonts get distinct numbers so each expected text call shows which font drew it.
    void SetUp() override {
        FrontEndTest::SetUp();
        screenMode = Select;
        fontCaption = 71;
        font72 = 72;
        font36 = 36;
    }

    static void SetPattern(const std::string& name, const std::string& bytes) {
        // Patterns are read from ./patterns/, which is also the prefix of the background paths.
        fake::SetFile("./patterns/" + name, bytes);
    }

    static std::string Header(const std::string& title, const std::string& pattern, const std::string& background) {
        return CrLf({"#title:" + title, "#pattern:" + pattern, "#background:" + background});
    }

    // The cursor frame's 340 x 200 size becomes its drawn size on the grid; the frame and the bar
    // are drawn at their own sizes too.
    static void SetScreenPictures() {
        fake::SetImageSize(kCursorFrame, 340, 200);
        fake::SetImageSize(kLeftFrame, 500, 1080);
        fake::SetImageSize(kTitleBar, 1920, 130);
    }
};

TEST_F(SelectScreenTest, ListsMatchingNamesInNameOrderAndEndsWithTheSentinel) {
    // notes.txt does not match *.ksq and is left out; the folder's name matches, so it is listed.
    SetPattern("C.ksq", "");
    SetPattern("notes.txt", "");
    SetPattern("a.ksq", "");
    fake::AddDirectory("./patterns/folder.ksq");  // a folder that matches is listed too

    BuildSelectScreen();

    // The search lists names with letters compared regardless of case.
    EXPECT_EQ(selectCount, 3);
    EXPECT_EQ(selectEntries[0].file, "a.ksq");
    EXPECT_EQ(selectEntries[1].file, "C.ksq");
    EXPECT_EQ(selectEntries[2].file, "folder.ksq");
    // Every slot past selectCount holds "-".
    for (int i = 3; i < kSelectEntryCount; ++i) ASSERT_EQ(selectEntries[i].file, "-") << i;
    EXPECT_EQ(fake::CallTexts("_findfirst")[0], "_findfirst(\"./patterns/*.ksq\")");
    EXPECT_EQ(fake::CountCalls("_findclose"), 1);
    // The folder's header reads as empty and its jacket falls back.
    EXPECT_EQ(jacketPictures[2].file, kNull);
}

TEST_F(SelectScreenTest, ListStopsAtItsSlotsAndLogsWhatItLeftOut) {
    struct Case {
        int files;
        int listed;
        const char* summary;  // the log's first line, null when nothing is left out
    };
    // 199 and 200 fit; with 203, three names are left out, one log line each after the summary.
    for (const Case& c : {Case{199, 199, nullptr}, Case{200, 200, nullptr},
                          Case{203, 200, "203 patterns found; the list shows the first 200, these 3 are left out:"}}) {
        fake::Reset();
        // Zero-padding to three digits makes name order the same as index order, so p000 to p199
        // are the ones listed.
        auto name = [](int i) {
            return "p" + std::string(i < 10 ? "00" : i < 100 ? "0" : "") + std::to_string(i) + ".ksq";
        };
        for (int i = 0; i < c.files; ++i) SetPattern(name(i), "");

        BuildSelectScreen();

        EXPECT_EQ(selectCount, c.listed) << c.files;
        EXPECT_EQ(selectEntries[c.listed - 1].file, name(c.listed - 1));
        // At exactly 200 no slot lies past the last entry, so there is no "-" to check.
        if (c.listed < kSelectEntryCount) {
            EXPECT_EQ(selectEntries[c.listed].file, "-");
        }
        // Only listed patterns have their headers read.
        EXPECT_EQ(fake::CountCalls("OpenTextFile"), c.listed);
        EXPECT_EQ(fake::CountCalls("_findclose"), 1);
        Calls log;
        if (c.summary != nullptr) log.push_back("WriteLogLine(\"" + std::string(c.summary) + "\")");
        for (int i = c.listed; i < c.files; ++i) log.push_back("WriteLogLine(\"  patterns/" + name(i) + "\")");
        EXPECT_EQ(fake::CallTexts("WriteLogLine"), log) << c.files;
    }
}

TEST_F(SelectScreenTest, EmptyOrMissingFolderGivesAnEmptyList) {
    BuildSelectScreen();
    EXPECT_EQ(selectCount, 0);
    EXPECT_EQ(selectEntries[0].file, "-");
    // Nothing is found, so there is nothing to close, and the build still ends in Browse.
    EXPECT_EQ(fake::CountCalls("_findclose"), 0);  // nothing was opened
    EXPECT_EQ(selectState, Browse);
}

TEST_F(SelectScreenTest, HeaderReadsItsEightKeys) {
    // The title keeps everything after the first colon up to ";". Keys match only when spelled
    // exactly, lower case and with no space before the colon. The level reads its leading digits,
    // 12. The #p and #b lines are not header keys.
    SetPattern("a.ksq",
               CrLf({"#title:Song: Long;comment", "#artist:Band", "#genre:Trance", "#pattern:HARD", "#creator:Me",
                     "#level:12abc", "#bpm:128.5", "#background:img/bg.png", "#measure:3", "#offset:2",
                     "#Title:ignored", "#title :ignored", "#p:001:1:1000", "#b:005:180:1", "#bpm:140"}));
    // Preset so the check below shows that #measure does not touch it.
    selectEntries[0].info.measureScale = 7;

    BuildSelectScreen();

    const PatternInfo& info = selectEntries[0].info;
    EXPECT_EQ(info.title, "Song: Long");
    EXPECT_EQ(info.artist, "Band");
    EXPECT_EQ(info.genre, "Trance");
    EXPECT_EQ(info.patternName, "HARD");
    EXPECT_EQ(info.creator, "Me");
    EXPECT_EQ(info.level, 12);
    EXPECT_EQ(info.bpm, 140.0);  // the later line wins
    // The background is stored with the patterns folder prepended.
    EXPECT_EQ(info.backgroundPath, "./patterns/img/bg.png");
    EXPECT_EQ(info.measureScale, 7);  // not a key of the header reader
    EXPECT_EQ(info.offset, 0);
    EXPECT_EQ(fake::CallTexts("OpenTextFile"), Calls{"OpenTextFile(\"./patterns/a.ksq\",0)"});
}

TEST_F(SelectScreenTest, NumbersWithoutDigitsReadAsZero) {
    SetPattern("a.ksq", CrLf({"#level:high", "#bpm:fast"}));
    // Presets show that text with no digits overwrites the values with 0 instead of leaving them.
    selectEntries[0].info.level = 5;
    selectEntries[0].info.bpm = 99;
    BuildSelectScreen();
    EXPECT_EQ(selectEntries[0].info.level, 0);
    EXPECT_EQ(selectEntries[0].info.bpm, 0.0);
}

TEST_F(SelectScreenTest, EachBuildReadsEveryHeaderAfresh) {
    SetPattern("x.ksq", CrLf({"#title:X", "#pattern:PX", "#artist:AX", "#genre:GX", "#creator:CX", "#level:7",
                              "#bpm:150", "#background:x.png"}));
    fake::SetImageSize("./patterns/x.png", 640, 360);
    BuildSelectScreen();
    EXPECT_EQ(jacketPictures[0].file, "./patterns/x.png");

    // Another folder content: y.ksq now lies at index 0 and has no header line at all.
    fake::Reset();
    SetPattern("y.ksq", CrLf({"#measure:3"}));
    // x.png and the null picture both exist, so a stale jacket path would load just as the
    // fallback would.
    fake::SetImageSize("./patterns/x.png", 640, 360);
    fake::SetImageSize(kNull, 8, 8);
    // The hand-off between builds switches to Play, so the mode is set back to Select before
    // building again.
    StartSelectedPattern();
    screenMode = Select;
    BuildSelectScreen();

    const PatternInfo& info = selectEntries[0].info;
    EXPECT_EQ(selectEntries[0].file, "y.ksq");
    for (const std::string* text :
         {&info.title, &info.artist, &info.genre, &info.patternName, &info.creator, &info.backgroundPath})
        EXPECT_EQ(*text, "");
    EXPECT_EQ(info.level, 0);
    EXPECT_EQ(info.bpm, 0);
    EXPECT_EQ(jacketPictures[0].file, kNull);  // not x.ksq's jacket
}

TEST_F(SelectScreenTest, UnreadablePatternIsListedWithAnEmptyHeader) {
    SetPattern("a.ksq", "#title:New\r\n");
    // The open fails, yet the entry stays listed and its preset title is cleared.
    fake::FailLoad("./patterns/a.ksq");
    selectEntries[0].info.title = "Old";

    BuildSelectScreen();

    EXPECT_EQ(selectCount, 1);
    EXPECT_EQ(selectEntries[0].info.title, "");
}

TEST_F(SelectScreenTest, JacketFallsBackToTheNullPicture) {
    struct Case {
        std::string background;  // "" for no key
        bool backgroundExists;
        bool nullExists;
        Calls loads;
        std::string file;
        bool drawn;
    };
    // The "-1" case shows the value is taken as a file name under ./patterns/; the last case shows
    // that when the fallback fails too, file still names it but the handle stays -1.
    const Case cases[] = {
        {"bg.png", true, true, {"./patterns/bg.png"}, "./patterns/bg.png", true},
        {"bg.png", false, true, {"./patterns/bg.png", kNull}, kNull, true},
        {"", false, true, {kNull}, kNull, true},  // no key: nothing to load, so no failed load is logged
        {"-1", false, true, {"./patterns/-1", kNull}, kNull, true},
        {"bg.png", false, false, {"./patterns/bg.png", kNull}, kNull, false},
    };
    for (const Case& c : cases) {
        // Both the globals and the fake are reset for each case, since the fixture resets them
        // only once.
        ResetFrontEndGlobals();
        fake::Reset();
        SetPattern("a.ksq", c.background.empty() ? "#title:T\r\n" : CrLf({"#background:" + c.background}));
        if (c.backgroundExists) fake::SetImageSize("./patterns/" + c.background, 640, 480);
        if (c.nullExists) fake::SetImageSize(kNull, 32, 32);

        BuildSelectScreen();

        Calls loads = fake::CallTexts("LoadImageFile");
        Calls expected;
        for (const std::string& path : c.loads) expected.push_back("LoadImageFile(\"" + path + "\",0)");
        // Screen pictures are loaded after the jackets, so only the leading loads are compared;
        // the ASSERT keeps that slice in range.
        ASSERT_GE(loads.size(), expected.size());
        EXPECT_EQ(Calls(loads.begin(), loads.begin() + expected.size()), expected) << c.background;
        EXPECT_EQ(jacketPictures[0].file, c.file);
        EXPECT_EQ(jacketPictures[0].handle != -1, c.drawn) << c.background;
    }
}

TEST_F(SelectScreenTest, BuildLoadsScreenPicturesResetsTheCursorAndRescansSkins) {
    SetPattern("a.ksq", "");
    SetScreenPictures();
    fake::SetFile("./userdata/noteskin/s.ini", "name=S\r\nthumbnail=t.png\r\n");
    selectCursor = 7;
    selectedSkin = 2;
    skinCount = 4;
    for (NoteSkin& skin : noteSkins) skin.name = "taken";

    BuildSelectScreen();

    // Build order: search the patterns and close, read each header, load its jacket (the fallback,
    // since a.ksq has no background), load the three screen pictures, then search the skins, read
    // each .ini and load its thumbnail before closing. The fake numbers the searches 1 and 2.
    EXPECT_EQ(fake::CallTextsOf({"_findfirst", "_findclose", "OpenTextFile", "LoadImageFile"}),
              (Calls{"_findfirst(\"./patterns/*.ksq\")", "_findclose(1)", "OpenTextFile(\"./patterns/a.ksq\",0)",
                     "LoadImageFile(\"" + kNull + "\",0)", "LoadImageFile(\"" + kCursorFrame + "\",0)",
                     "LoadImageFile(\"" + kLeftFrame + "\",0)", "LoadImageFile(\"" + kTitleBar + "\",0)",
                     "_findfirst(\"./userdata/noteskin/*\")", "OpenTextFile(\"./userdata/noteskin/s.ini\",0)",
                     "LoadImageFile(\"./userdata/noteskin/t.png\",0)", "_findclose(2)"}));
    EXPECT_EQ(selectCursor, 0);
    // The skin rescan leaves selectedSkin at 2 even though only one skin is found; the slots after
    // the found skins are renamed "-".
    EXPECT_EQ(selectedSkin, 2);
    EXPECT_EQ(skinCount, 1);
    EXPECT_EQ(noteSkins[0].name, "S");
    for (int i = 1; i < kNoteSkinSlots; ++i) EXPECT_EQ(noteSkins[i].name, "-");
    EXPECT_EQ(cursorFramePicture.width, 340);
    EXPECT_EQ(titleBarPicture.height, 130);
    EXPECT_EQ(selectState, Browse);
}

TEST_F(SelectScreenTest, GridOfFiveWithTheCursorOnTheSecondRow) {
    for (int i = 0; i < 5; ++i) {
        std::string n = std::to_string(i);
        SetPattern(n + ".ksq", Header("T" + n, "P" + n, n + ".png"));
        fake::SetImageSize("./patterns/" + n + ".png", 100 + i, 50);
    }
    SetScreenPictures();
    fake::SetFile("./userdata/noteskin/s.ini", "name=S\r\nthumbnail=t.png\r\n");
    fake::SetImageSize("./userdata/noteskin/t.png", 400, 300);
    BuildSelectScreen();
    selectCursor = 4;
    fake::ClearCalls();

    DrawSelectScreen();

    auto J = [](int i) { return jacketPictures[i].handle; };
    Calls expected;
    // The first row lies at y 250, the cursor's row at 450; every jacket is 320 x 180.
    const int xs[] = {560, 900, 1240, 1580, 560};
    const int ys[] = {250, 250, 250, 250, 450};
    for (int i = 0; i < 5; ++i) {
        std::string n = std::to_string(i);
        expected.push_back(Stretched(xs[i], ys[i], xs[i] + 320, ys[i] + 180, J(i)));
        expected.push_back(Text(xs[i] + 2, ys[i] + 148, "T" + n, 71));
        expected.push_back(Text(xs[i] + 2, ys[i] + 164, "P" + n, 71));
    }
    // After the grid come the cursor frame on the cursor's cell, the left frame, the title bar,
    // the selected entry's title and pattern in the large fonts, and the skin thumbnail at 400 x
    // 300.
    expected.push_back(Stretched(560, 450, 900, 650, cursorFramePicture.handle));
    expected.push_back(Stretched(0, 0, 500, 1080, leftFramePicture.handle));
    expected.push_back(Stretched(0, 950, 1920, 1080, titleBarPicture.handle));
    expected.push_back(Text(560, 950, "T4", 72));
    expected.push_back(Text(560, 1030, "P4", 36));
    expected.push_back(Stretched(52, 244, 452, 544, noteSkins[0].thumbnail.handle));
    EXPECT_EQ(fake::CallTexts(), expected);
}

TEST_F(SelectScreenTest, GridRowsScrollWithTheCursorAndAreMappedToTheWindow) {
    for (int i = 0; i < 10; ++i) SetPattern(std::to_string(i) + ".ksq", "");
    BuildSelectScreen();
    selectCursor = 9;  // third row, third column
    drawScale = 2.0 / 3.0;
    drawOffsetY = 0;
    fake::ClearCalls();

    DrawSelectScreen();

    Calls draws = fake::CallTexts("DrawImageStretched");
    // Ten jackets, then the cursor frame, the left frame, the title bar and the skin thumbnail.
    ASSERT_EQ(draws.size(), 10u + 4u);
    // Entry 0 lies two rows up, at canvas y 50; entry 8 at 450.
    EXPECT_EQ(draws[0], Stretched(373, 33, 586, 153, jacketPictures[0].handle));
    EXPECT_EQ(draws[8], Stretched(373, 300, 586, 420, jacketPictures[8].handle));
    // The screen pictures were never given sizes, so the frame has width -1: x2 = 899 * 2/3 =
    // 599.3, truncated to 599.
    EXPECT_EQ(draws[10], Stretched(600, 300, 599, 299, -1));  // the unloaded cursor frame, column 1
    Calls texts = fake::CallTexts("DrawTextWithFont");
    // Text positions are scaled too: (562, 198) * 2/3 gives (374, 132). The headers are empty, so
    // the text is "".
    EXPECT_EQ(texts[0], Text(374, 132, "", 71));
}

TEST_F(SelectScreenTest, EmptyListStillDrawsTheFramesAndEntryZerosStrings) {
    SetScreenPictures();
    BuildSelectScreen();
    fake::ClearCalls();

    DrawSelectScreen();

    // With no entries, no jacket draws appear, yet the selected-entry lines still draw entry 0's
    // empty strings. With no skins, the unloaded thumbnail is drawn with -1 for its size and
    // handle.
    EXPECT_EQ(fake::CallTexts(), (Calls{Stretched(560, 450, 900, 650, cursorFramePicture.handle),
                                        Stretched(0, 0, 500, 1080, leftFramePicture.handle),
                                        Stretched(0, 950, 1920, 1080, titleBarPicture.handle), Text(560, 950, "", 72),
                                        Text(560, 1030, "", 36), Stretched(52, 244, 51, 243, -1)}));
}

TEST_F(SelectScreenTest, CursorOutsideTheListStaysInsideItsSlots) {
    SetPattern("a.ksq", Header("A", "PA", "a.png"));
    BuildSelectScreen();
    selectEntries[kSelectEntryCount - 1].info.title = "last slot";
    // -5 draws entry 0 and 200 or more draws the last slot, so the cursor is held within the slots
    // rather than within the listed count.
    for (int cursor : {-5, 200, 100000}) {
        selectCursor = cursor;
        fake::ClearCalls();
        DrawSelectScreen();
        Calls texts = fake::CallTexts("DrawTextWithFont");
        // The one entry's two grid texts come first, so index 2 is the selected title.
        ASSERT_EQ(texts.size(), 4u);
        EXPECT_EQ(texts[2], Text(560, 950, cursor < 0 ? "A" : "last slot", 72)) << cursor;
    }
}

TEST_F(SelectScreenTest, HandOffReleasesEverythingThenLoadsThePatternAndTheSkin) {
    SetPattern("a.ksq", Header("A", "PA", "a.png"));
    SetPattern("b.ksq", Header("B", "PB", "b.png"));
    fake::SetImageSize("./patterns/a.png", 64, 36);
    fake::SetImageSize("./patterns/b.png", 64, 36);
    SetScreenPictures();
    fake::SetFile("./userdata/noteskin/s.ini", CrLf({"name=S", "thumbnail=t.png", "normal=n.png"}));
    fake::SetImageSize("./userdata/noteskin/t.png", 10, 10);
    fake::SetImageSize("./userdata/noteskin/n.png", 64, 64);
    BuildSelectScreen();
    selectCursor = 1;
    selectState = StartPattern;
    // Release passes each picture's sourceHandle, in this order: the three screen pictures, every
    // jacket slot, then every skin slot; empty slots pass -1.
    Calls released = {"ReleaseHandle(" + std::to_string(cursorFramePicture.sourceHandle) + ",0)",
                      "ReleaseHandle(" + std::to_string(leftFramePicture.sourceHandle) + ",0)",
                      "ReleaseHandle(" + std::to_string(titleBarPicture.sourceHandle) + ",0)",
                      "ReleaseHandle(" + std::to_string(jacketPictures[0].sourceHandle) + ",0)",
                      "ReleaseHandle(" + std::to_string(jacketPictures[1].sourceHandle) + ",0)"};
    for (int i = 2; i < kSelectEntryCount; ++i) released.push_back("ReleaseHandle(-1,0)");
    released.push_back("ReleaseHandle(" + std::to_string(noteSkins[0].thumbnail.sourceHandle) + ",0)");
    for (int i = 1; i < kNoteSkinSlots; ++i) released.push_back("ReleaseHandle(-1,0)");
    fake::ClearCalls();

    UpdateFrontEnd();

    Calls calls = fake::CallTexts();
    ASSERT_GE(calls.size(), released.size());
    EXPECT_EQ(Calls(calls.begin(), calls.begin() + released.size()), released);
    // The pattern is read in full before the skin's pictures are loaded.
    auto at = [&calls](const std::string& text) { return std::find(calls.begin(), calls.end(), text) - calls.begin(); };
    auto open = at("OpenTextFile(\"./patterns/b.ksq\",0)");
    auto skin = at("LoadImageFile(\"./userdata/noteskin/n.png\",0)");
    EXPECT_LT(open, static_cast<long>(calls.size()));
    EXPECT_LT(skin, static_cast<long>(calls.size()));
    EXPECT_LT(open, skin);
    EXPECT_EQ(chartInfo.title, "B");
    // The skin's normal= picture becomes the play view's normal sheet.
    EXPECT_EQ(fake::PathOf(normalSheet.frames[0]), "./userdata/noteskin/n.png");
    EXPECT_EQ(currentPatternFile, "b.ksq");
    EXPECT_EQ(screenMode, Play);
    EXPECT_EQ(selectState, BuildList);
    EXPECT_EQ(autoStart, 1);
    // Handles are cleared while files are kept, as release does for any picture.
    for (const Picture* p :
         {&cursorFramePicture, &leftFramePicture, &titleBarPicture, &jacketPictures[0], &noteSkins[0].thumbnail})
        EXPECT_EQ(p->handle, -1);
    EXPECT_EQ(jacketPictures[0].file, "./patterns/a.png");
    EXPECT_EQ(selectEntries[1].info.title, "B");  // the list's strings stay
}

TEST_F(SelectScreenTest, HandOffFromAnEmptyListLoadsTheFileNamedDash) {
    BuildSelectScreen();
    selectState = StartPattern;
    fake::ClearCalls();

    UpdateFrontEnd();

    // Slot 0 holds the "-" sentinel, so that name is opened as a pattern.
    EXPECT_EQ(fake::CallTexts("OpenTextFile"), Calls{"OpenTextFile(\"./patterns/-\",0)"});
    EXPECT_EQ(currentPatternFile, "-");
    EXPECT_EQ(screenMode, Play);
    EXPECT_EQ(autoStart, 1);
}

TEST_F(SelectScreenTest, StatesPerFrame) {
    SetPattern("a.ksq", "");
    UpdateFrontEnd();  // BuildList builds and ends in Browse
    EXPECT_EQ(selectState, Browse);
    EXPECT_EQ(selectCount, 1);

    fake::ClearCalls();
    UpdateFrontEnd();  // Browse: nothing
    EXPECT_EQ(fake::Calls().size(), 0u);

    // An unknown state is sent back to BuildList, and nothing else is done in that frame; the
    // build happens on the next update.
    for (int value : {3, -1, 2000}) {
        selectState = value;
        UpdateFrontEnd();
        EXPECT_EQ(selectState, BuildList) << value;
        EXPECT_EQ(fake::Calls().size(), 0u) << "nothing else in the same call";
    }
}

TEST_F(SelectScreenTest, ReturnFromPlayRebuildsWithCursorZeroAndChosenSkin) {
    SetPattern("a.ksq", "#title:First\r\n");
    SetPattern("b.ksq", "");
    UpdateFrontEnd();
    selectCursor = 1;
    selectedSkin = 3;
    selectState = StartPattern;
    // The hand-off leaves selectState at BuildList, so returning to Select rebuilds on the next
    // update.
    UpdateFrontEnd();
    ASSERT_EQ(screenMode, Play);

    SetPattern("a.ksq", "#title:Second\r\n");
    screenMode = Select;  // Esc in the play view
    UpdateFrontEnd();

    EXPECT_EQ(selectState, Browse);
    // The rebuild resets the cursor to 0, keeps the chosen skin, and reads the changed header
    // again.
    EXPECT_EQ(selectCursor, 0);
    EXPECT_EQ(selectedSkin, 3);
    EXPECT_EQ(selectEntries[0].info.title, "Second");
}

}  // namespace
