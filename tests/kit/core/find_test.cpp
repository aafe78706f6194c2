#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <string>

#include "platform/kit.h"
#include "tests/kit/core/temp_dir.h"

namespace {

// name -> attributes of every entry the search reports.
std::map<std::string, unsigned> Search(const std::string& pattern) {
    std::map<std::string, unsigned> found;
    FindData data{};
    std::intptr_t h = _findfirst(pattern.c_str(), &data);
    if (h == -1) return found;
    do {
        found[data.name] = data.attrib;
    } while (_findnext(h, &data) == 0);
    EXPECT_EQ(_findclose(h), 0);
    return found;
}

TEST(DirectorySearch, ReportsFilesFoldersAndLinksWithTheirAttributes) {
    TempDir dir;
    dir.Write("skins/a.ini", "x");
    dir.Write("skins/sub/b.ini", "x");
    std::filesystem::create_symlink(dir.File("skins/sub"), dir.File("skins/link"));
    std::string locked = dir.Write("skins/locked.txt", "x");
    chmod(locked.c_str(), 0444);

    auto found = Search(dir.File("skins") + "/*");
    std::map<std::string, unsigned> expected{
        {".", 0x10}, {"..", 0x10}, {"a.ini", 0x20}, {"sub", 0x10}, {"link", 0x10 | 0x400},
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
    EXPECT_EQ(found, (std::map<std::string, unsigned>{{"one.ksq", 0x20}, {"TWO.KSQ", 0x20}}));
}

TEST(DirectorySearch, NoMatchAndMissingFolderGiveMinusOne) {
    TempDir dir;
    dir.Write("patterns/notes.txt", "");
    FindData data{};
    EXPECT_EQ(_findfirst((dir.File("patterns") + "/*.ksq").c_str(), &data), -1);
    EXPECT_EQ(_findfirst((dir.File("missing") + "/*").c_str(), &data), -1);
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
    EXPECT_EQ(GetModuleFileNameA(nullptr, tiny, sizeof tiny), 7u);
    EXPECT_EQ(tiny[7], '\0');

    TempDir dir;
    auto before = std::filesystem::current_path();
    EXPECT_NE(SetCurrentDirectoryA(dir.Path().c_str()), 0);
    EXPECT_EQ(std::filesystem::current_path(), std::filesystem::canonical(dir.Path()));
    EXPECT_EQ(SetCurrentDirectoryA(dir.File("missing").c_str()), 0);
    EXPECT_EQ(std::filesystem::current_path(), std::filesystem::canonical(dir.Path()));
    std::filesystem::current_path(before);
}

}  // namespace
