// The recursive search: depth-first order, which folders are entered and which names are reported.
#include "frontend/file_search.h"
#include "front_end_test_support.h"

namespace {

using namespace frontend_test;

// Records each reported file as folder + "/" + name.
class RecordingSearch : public FileSearch {
public:
    // folder is read while the search is inside a level, so each recorded path shows the folder
    // the entry was found in.
    void OnFileFound() override { found.push_back(folder + "/" + findData.name); }
    std::vector<std::string> found;
};

using FileSearchTest = FrontEndTest;

// A folder that cannot be opened costs one _findfirst and reports nothing. The folder and the
// search text are still stored.
TEST_F(FileSearchTest, MissingFolderReportsNothing) {
    RecordingSearch search;
    search.SearchFiles("./userdata/noteskin", ".ini");
    EXPECT_TRUE(search.found.empty());
    EXPECT_EQ(fake::CallTexts(), Calls{"_findfirst(\"./userdata/noteskin/*\")"});
    EXPECT_EQ(search.folder, "./userdata/noteskin");
    EXPECT_EQ(search.extension, ".ini");
}

// Depth-first: subfolder A is searched in full before the next entry, B.ini. When the recursion
// returns, folder is back to "root".
TEST_F(FileSearchTest, SubFolderIsSearchedBeforeTheNextEntry) {
    fake::AddDirectory("root/A");
    fake::SetFile("root/A/X.ini", "");
    fake::SetFile("root/B.ini", "");

    RecordingSearch search;
    search.SearchFiles("root", ".ini");

    EXPECT_EQ(search.found, (Calls{"root/A/X.ini", "root/B.ini"}));
    EXPECT_EQ(search.folder, "root");
    EXPECT_EQ(fake::CallTexts("_findfirst"), (Calls{"_findfirst(\"root/*\")", "_findfirst(\"root/A/*\")"}));
    // Every level closes its own search.
    EXPECT_EQ(fake::CountCalls("_findclose"), 2);
}

// Expected order: r/a.ini, then all of r/m including r/m/deep, then r/z.ini. Entries at each level
// are taken in name order.
TEST_F(FileSearchTest, EntriesComeInNameOrderAtEveryDepth) {
    fake::SetFile("r/z.ini", "");
    fake::AddDirectory("r/m");
    fake::SetFile("r/m/b.ini", "");
    fake::AddDirectory("r/m/deep");
    fake::SetFile("r/m/deep/c.ini", "");
    fake::SetFile("r/m/a.ini", "");
    fake::SetFile("r/a.ini", "");

    RecordingSearch search;
    search.SearchFiles("r", ".ini");

    EXPECT_EQ(search.found, (Calls{"r/a.ini", "r/m/a.ini", "r/m/b.ini", "r/m/deep/c.ini", "r/z.ini"}));
}

// Matching is a case-sensitive substring test anywhere in the name. "my.initial" and
// "skin.ini.bak" match, while "skin.INI" and "ini", which has no dot, do not.
TEST_F(FileSearchTest, NamesContainingTheTextAreReported) {
    struct Case {
        const char* name;
        bool reported;
    };
    // In the order the search lists them.
    const Case cases[] = {
        {".ini", true},      {"ini", false},     {"my.initial", true},   {"skin.in", false},
        {"skin.INI", false}, {"skin.ini", true}, {"skin.ini.bak", true}, {"skin.png", false},
    };
    for (const Case& c : cases) fake::SetFile(std::string("d/") + c.name, "");

    RecordingSearch search;
    search.SearchFiles("d", ".ini");

    Calls expected;
    for (const Case& c : cases)
        if (c.reported) expected.push_back(std::string("d/") + c.name);
    EXPECT_EQ(search.found, expected);
}

// Only an attribute equal to 0x10 exactly is entered. If any other bit is set next to it, the
// entry is handled as a file.
TEST_F(FileSearchTest, OnlyAPlainFolderIsEntered) {
    struct Case {
        const char* name;
        unsigned attrib;
        bool entered;
    };
    const Case cases[] = {
        {"plain", 0x10, true},   {"archive.ini", 0x30, false}, {"readonly.ini", 0x11, false},
        {"hidden", 0x12, false}, {"link.ini", 0x410, false},
    };
    for (const Case& c : cases) {
        fake::AddDirectory(std::string("d/") + c.name, c.attrib);
        fake::SetFile(std::string("d/") + c.name + "/inside.ini", "");
    }

    RecordingSearch search;
    search.SearchFiles("d", ".ini");

    // A folder that is not entered is taken as a file: reported when its name matches.
    EXPECT_EQ(search.found, (Calls{"d/archive.ini", "d/link.ini", "d/plain/inside.ini", "d/readonly.ini"}));
}

// A single _findfirst shows that "up" was never opened. It is not reported either, because its
// name lacks ".ini".
TEST_F(FileSearchTest, FileWithDirectoryBitAmongOthersIsNotEntered) {
    // A link back up the tree would loop if it were entered.
    fake::AddDirectory("d/up", 0x410);
    fake::SetFile("d/up/a.ini", "");
    fake::SetFile("d/b.ini", "");
    RecordingSearch search;
    search.SearchFiles("d", ".ini");
    EXPECT_EQ(search.found, Calls{"d/b.ini"});
    EXPECT_EQ(fake::CountCalls("_findfirst"), 1);
}

// An empty text matches every name. The folder "s" is entered rather than reported, so only its
// file "b" appears.
TEST_F(FileSearchTest, EmptyTextReportsEveryFile) {
    fake::SetFile("d/a.png", "");
    fake::AddDirectory("d/s");
    fake::SetFile("d/s/b", "");
    RecordingSearch search;
    search.SearchFiles("d", "");
    EXPECT_EQ(search.found, (Calls{"d/a.png", "d/s/b"}));
}

// With an empty text, "." and ".." would match, yet neither is reported or entered: only one
// _findfirst is made.
TEST_F(FileSearchTest, DotEntriesAreNeverEntered) {
    fake::SetFile("d/a.ini", "");
    RecordingSearch search;
    search.SearchFiles("d", "");
    EXPECT_EQ(search.found, Calls{"d/a.ini"});
    EXPECT_EQ(fake::CallTexts("_findfirst"), Calls{"_findfirst(\"d/*\")"});
}

TEST_F(FileSearchTest, PathsAreJoinedWithOneSlashWhateverTheFolderEndsWith) {
    fake::SetFile("d/a.ini", "");
    RecordingSearch search;
    search.SearchFiles("d/", ".ini");
    EXPECT_EQ(fake::CallTexts("_findfirst"), Calls{"_findfirst(\"d//*\")"});
    EXPECT_EQ(search.found, Calls{"d//a.ini"});
}

}  // namespace
