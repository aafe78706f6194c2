/*
 * Checks the kit's Windows-style directory search, its text-file opening and its program-path and
 * working-directory calls against files laid out in a temporary folder. Two helpers run a whole
 * search: Search collects each name with its attributes and Listed keeps the reported order. Both
 * open with _findfirst, step with _findnext until it returns nonzero, then close the handle. The
 * tests pin the listing order, the attribute bits, wildcard matching, how backslashes and letter
 * case in a path resolve, and the -1 results for misses and unknown handles.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "platform/kit.h"
#include "tests/kit/core/temp_dir.h"

namespace {

// name -> attributes of every entry the search reports.
std::map<std::string, unsigned> Search(const std::string& pattern) {
    std::map<std::string, unsigned> found;
    FindData data{};
    std::intptr_t h = _findfirst(pattern.c_str(), &data);
    // A -1 handle means nothing matched or the folder is missing; the helper returns empty and
    // skips _findclose, since there is no handle to close.
    if (h == -1) return found;
    do {
        // The map sorts by name, so the reported order is lost here; Listed keeps it.
        found[data.name] = data.attrib;
    } while (_findnext(h, &data) == 0);
    EXPECT_EQ(_findclose(h), 0);
    return found;
}

// Names in the order the search reports them.
std::vector<std::string> Listed(const std::string& pattern) {
    std::vector<std::string> names;
    FindData data{};
    std::intptr_t h = _findfirst(pattern.c_str(), &data);
    if (h == -1) return names;
    do {
        names.push_back(data.name);
    } while (_findnext(h, &data) == 0);
    EXPECT_EQ(_findclose(h), 0);
    return names;
}

using Names = std::vector<std::string>;

TEST(DirectorySearch, ListsDotsFirstThenNamesComparedUpperCased) {
    TempDir dir;
    const Names written{"song_sjis.ksq", "b.ksq",  "Song_08.ksq", "_x.ksq", "9.ksq",     "song_31.ksq",
                        "A.ksq",         "10.ksq", "x.ini",       "X.ini",  "a.ksq.bak", "sub"};
    for (const std::string& name : written) dir.Write("p/" + name, "");
    // Forty numbered names show that digits compare as characters, not numbers: "song_100" sorts
    // before "song_31" because '1' < '3'.
    for (int i = 0; i < 40; ++i) dir.Write("p/song_" + std::to_string(100 + i) + ".ksq", "");

    // "10.ksq" comes before "9.ksq" for the same reason. "A.ksq" comes before "a.ksq.bak" because,
    // once upper-cased, "A.KSQ" is a prefix of "A.KSQ.BAK".
    Names expected{".", "..", "10.ksq", "9.ksq", "A.ksq", "a.ksq.bak", "b.ksq", "Song_08.ksq"};
    for (int i = 0; i < 40; ++i) expected.push_back("song_" + std::to_string(100 + i) + ".ksq");
    // '_' comes after the letters once they are upper-cased; names equal but for case keep byte order.
    for (const char* name : {"song_31.ksq", "song_sjis.ksq", "sub", "X.ini", "x.ini", "_x.ksq"})
        expected.push_back(name);
    EXPECT_EQ(Listed(dir.File("p") + "/*"), expected);

    Names ksq{"10.ksq", "9.ksq", "A.ksq", "b.ksq", "Song_08.ksq"};
    for (int i = 0; i < 40; ++i) ksq.push_back("song_" + std::to_string(100 + i) + ".ksq");
    ksq.insert(ksq.end(), {"song_31.ksq", "song_sjis.ksq", "_x.ksq"});
    // "*.ksq" drops the dots, the .ini files, "a.ksq.bak" and "sub"; the rest keep their relative
    // order.
    EXPECT_EQ(Listed(dir.File("p") + "/*.ksq"), ksq);
}

TEST(DirectorySearch, FolderWithABackslashInItsNameIsSearchedLikeAnyOther) {
    TempDir dir;
    dir.Write("skins/a\\b/x.ini", "name=x\r\n");
    dir.Write("skins/a\\b/sub/y.ini", "name=y\n");
    const std::string root = dir.File("skins");

    // The folder walk joins the names the listing gives with "/".
    EXPECT_EQ(Search(root + "/*"), (std::map<std::string, unsigned>{{".", 0x10}, {"..", 0x10}, {"a\\b", 0x10}}));
    // Here the backslash is a character of the folder's name, not a separator, and listing inside
    // that folder still works.
    EXPECT_EQ(Listed(root + "/a\\b/*"), (Names{".", "..", "sub", "x.ini"}));
    EXPECT_EQ(Listed(root + "/a\\b/sub/*"), (Names{".", "..", "y.ini"}));

    char line[256] = {};
    FileHandle f = OpenTextFile((root + "/a\\b/sub/y.ini").c_str(), 0);
    ASSERT_NE(f, 0);
    ReadTextLine(line, sizeof line, f);
    CloseTextFile(f);
    EXPECT_STREQ(line, "name=y");

    // A path written inside such a folder with a backslash still has that kindness.
    f = OpenTextFile((root + "/a\\b/SUB\\y.ini").c_str(), 0);
    ASSERT_NE(f, 0);
    ReadTextLine(line, sizeof line, f);
    CloseTextFile(f);
    EXPECT_STREQ(line, "name=y");
}

TEST(DirectorySearch, BackslashesAndCaseOfAWrittenPathStillFindTheFolder) {
    TempDir dir;
    dir.Write("Patterns/Set/one.ksq", "");
    // Backslash separators and the wrong letter case both resolve to the folder written as
    // "Patterns/Set".
    EXPECT_EQ(Listed(dir.Path() + "\\patterns\\SET\\*.ksq"), (Names{"one.ksq"}));
    EXPECT_EQ(Listed(dir.File("patterns\\set") + "/*"), (Names{".", "..", "one.ksq"}));
}

TEST(DirectorySearch, ReportsFilesFoldersAndLinksWithTheirAttributes) {
    TempDir dir;
    dir.Write("skins/a.ini", "x");
    dir.Write("skins/sub/b.ini", "x");
    std::filesystem::create_symlink(dir.File("skins/sub"), dir.File("skins/link"));
    std::string locked = dir.Write("skins/locked.txt", "x");
    // Mode 0444 removes write access for everyone, which should add the read-only bit 0x01 to the
    // file's attributes.
    chmod(locked.c_str(), 0444);

    auto found = Search(dir.File("skins") + "/*");
    // These are the Windows attribute bits: 0x10 folder, 0x20 plain file, 0x01 read-only and 0x400
    // reparse point. A link to a folder reports as a folder with the reparse bit set.
    std::map<std::string, unsigned> expected{
        {".", 0x10},
        {"..", 0x10},
        {"a.ini", 0x20},
        {"sub", 0x10},
        {"link", 0x10 | 0x400},
        {"locked.txt", getuid() == 0 ? 0x20u : 0x21u},  // root may write anything
    };
    EXPECT_EQ(found, expected);
}

TEST(DirectorySearch, WildcardPicksNamesLikeWindowsDoes) {
    TempDir dir;
    dir.Write("patterns/one.ksq", "");
    dir.Write("patterns/TWO.KSQ", "");
    dir.Write("patterns/three.ksq.bak", "");
    dir.Write("patterns/notes.txt", "");
    auto found = Search(dir.File("patterns") + "/*.ksq");
    // The match ignores case, so "TWO.KSQ" counts. "three.ksq.bak" does not, because the extension
    // must end the name.
    EXPECT_EQ(found, (std::map<std::string, unsigned>{{"one.ksq", 0x20}, {"TWO.KSQ", 0x20}}));
}

TEST(DirectorySearch, NoMatchAndMissingFolderGiveMinusOne) {
    TempDir dir;
    dir.Write("patterns/notes.txt", "");
    FindData data{};
    EXPECT_EQ(_findfirst((dir.File("patterns") + "/*.ksq").c_str(), &data), -1);
    EXPECT_EQ(_findfirst((dir.File("missing") + "/*").c_str(), &data), -1);
    // 987654 was never returned by _findfirst, so both calls reject it with -1.
    EXPECT_EQ(_findnext(987654, &data), -1);
    EXPECT_EQ(_findclose(987654), -1);
}

TEST(DirectorySearch, EndsAfterTheLastEntryAndStaysEnded) {
    TempDir dir;
    dir.Write("one/only.txt", "");
    FindData data{};
    std::intptr_t h = _findfirst((dir.File("one") + "/*.txt").c_str(), &data);
    ASSERT_NE(h, -1);
    EXPECT_STREQ(data.name, "only.txt");
    // After the only entry, _findnext keeps failing when called again rather than starting over,
    // and the handle still closes with 0.
    EXPECT_NE(_findnext(h, &data), 0);
    EXPECT_NE(_findnext(h, &data), 0);
    EXPECT_EQ(_findclose(h), 0);
}

TEST(DirectorySearch, PatternBeyondThePathLimitFindsNothing) {
    TempDir dir;
    std::string deep = dir.Path();
    while (deep.size() < 300) deep += "/abcdefghij";
    std::filesystem::create_directories(deep);
    std::ofstream(deep + "/x.ini") << "x";
    FindData data{};
    EXPECT_EQ(_findfirst((deep + "/*").c_str(), &data), -1);
}

TEST(ProgramPath, NamesThisProgramAndTheWorkingDirectoryMoves) {
    char path[260];
    unsigned n = GetModuleFileNameA(nullptr, path, sizeof path);
    ASSERT_GT(n, 0u);
    EXPECT_EQ(std::filesystem::path(path), std::filesystem::canonical("/proc/self/exe"));

    char tiny[8];
    // With an 8-byte buffer the path is cut to 7 characters plus the terminator, and the call
    // returns 7.
    EXPECT_EQ(GetModuleFileNameA(nullptr, tiny, sizeof tiny), 7u);
    EXPECT_EQ(tiny[7], '\0');

    TempDir dir;
    auto before = std::filesystem::current_path();
    EXPECT_NE(SetCurrentDirectoryA(dir.Path().c_str()), 0);
    EXPECT_EQ(std::filesystem::current_path(), std::filesystem::canonical(dir.Path()));
    // A missing folder makes the call return 0 and leaves the working directory unchanged.
    EXPECT_EQ(SetCurrentDirectoryA(dir.File("missing").c_str()), 0);
    EXPECT_EQ(std::filesystem::current_path(), std::filesystem::canonical(dir.Path()));
    // Restores the starting directory so the tests that follow run from it.
    std::filesystem::current_path(before);
}

}  // namespace
