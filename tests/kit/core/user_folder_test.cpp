// Where an installed program keeps the user's files, how that folder is seeded, and how the
// program's own files are still found from it.
#include "platform/system/user_folder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/files/path.h"
#include "tests/kit/core/temp_dir.h"

namespace {

namespace fs = std::filesystem;

// The whole file as raw bytes; a file that cannot be opened gives an empty string.
std::string Slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Every file below `root`, relative to it, in name order.
std::vector<std::string> FilesBelow(const std::string& root) {
    // Folders are left out, so an empty folder does not show. A symbolic link counts as a file,
    // even a broken one. Without an error code the iterator throws when root is missing. The sort
    // keeps the comparison independent of the order the file system lists entries.
    std::vector<std::string> files;
    for (const auto& e : fs::recursive_directory_iterator(root)) {
        if (!e.is_directory()) files.push_back(e.path().lexically_relative(root).string());
    }
    std::sort(files.begin(), files.end());
    return files;
}

// One row of the folder-planning table; user starts with '/' when set, because it is appended to
// the temporary folder's path.
struct PlanCase {
    const char* name;
    bool shared;           // <prefix>/share/sorvik/_graphic exists
    const char* dataHome;  // XDG_DATA_HOME, null when unset
    const char* home;      // HOME
    bool installed;
    std::string user;  // relative to the temporary folder; "" for none
};

class PlanFoldersTest : public ::testing::TestWithParam<PlanCase> {};

TEST_P(PlanFoldersTest, FollowsTheXdgRules) {
    const PlanCase& c = GetParam();
    TempDir dir;
    fs::create_directories(dir.File("prefix/bin"));
    if (c.shared) fs::create_directories(dir.File("prefix/share/sorvik/_graphic"));
    // Absolute values are moved under the temporary folder; relative or empty ones are kept as
    // given, and null becomes "". So "/data" becomes the temporary path followed by "/data", while
    // "data" stays "data".
    auto under = [&](const char* v) { return v == nullptr || v[0] != '/' ? std::string(v ? v : "") : dir.Path() + v; };
    const std::string dataHome = under(c.dataHome);
    const std::string home = under(c.home);

    // The program lies in prefix/bin. Null stays null, so an unset variable reaches PlanFolders as
    // unset rather than as an empty string.
    const kit::FolderPlan plan = kit::PlanFolders(
        dir.File("prefix/bin/sorvik"), c.dataHome ? dataHome.c_str() : nullptr, c.home ? home.c_str() : nullptr);

    EXPECT_EQ(plan.installed, c.installed);
    EXPECT_EQ(plan.userFolder, c.user.empty() ? "" : dir.Path() + c.user);
    // The shared folder is prefix/share/sorvik exactly when the plan counts as installed;
    // otherwise it is empty.
    EXPECT_EQ(plan.sharedFolder, c.installed ? dir.File("prefix/share/sorvik") : "");
}

// XDG_DATA_HOME is used only when absolute, and a trailing slash is not doubled. An empty or
// relative value falls back to HOME/.local/share. With neither variable there is no user folder,
// yet the program still counts as installed. Without share/sorvik/_graphic nothing counts as
// installed.
INSTANTIATE_TEST_SUITE_P(
    Cases, PlanFoldersTest,
    ::testing::Values(PlanCase{"DataHomeSet", true, "/data", "/home", true, "/data/orvanta-sorvik"},
                      PlanCase{"DataHomeWithSlash", true, "/data/", "/home", true, "/data/orvanta-sorvik"},
                      PlanCase{"DataHomeUnset", true, nullptr, "/home", true, "/home/.local/share/orvanta-sorvik"},
                      PlanCase{"DataHomeEmpty", true, "", "/home", true, "/home/.local/share/orvanta-sorvik"},
                      PlanCase{"DataHomeRelativeIsIgnored", true, "data", "/home", true,
                               "/home/.local/share/orvanta-sorvik"},
                      PlanCase{"NoFolderNamed", true, nullptr, nullptr, true, ""},
                      PlanCase{"BuildFolderIsPortable", false, "/data", "/home", false, ""}),
    [](const auto& info) { return std::string(info.param.name); });

// Installed for the user alone (`make install PREFIX=$HOME/.local`), the installed files and the
// user's own still lie apart, so that an uninstall cannot take the user's files with it.
TEST(PlanFolders, InstalledInTheUsersOwnPrefixKeepsTheTwoFoldersApart) {
    // The prefix here is home/.local, so the shared folder (sorvik) and the user folder
    // (orvanta-sorvik) both lie in home/.local/share under different names.
    TempDir dir;
    fs::create_directories(dir.File("home/.local/bin"));
    fs::create_directories(dir.File("home/.local/share/sorvik/_graphic"));
    const kit::FolderPlan plan =
        kit::PlanFolders(dir.File("home/.local/bin/sorvik"), nullptr, dir.File("home").c_str());
    ASSERT_TRUE(plan.installed);
    EXPECT_EQ(plan.sharedFolder, dir.File("home/.local/share/sorvik"));
    EXPECT_EQ(plan.userFolder, dir.File("home/.local/share/orvanta-sorvik"));
}

// A source tree with a top-level file pair and one nested folder; reason receives the failure text
// of the last call.
class SeedTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir.Write("share/patterns/demo.ksq", "#title:Demo\r\n");
        dir.Write("share/patterns/demo.ogg", "music");
        dir.Write("share/patterns/deep/inner.png", "picture");
    }
    TempDir dir;
    std::string reason;
};

// user/patterns does not exist yet, so seeding must create it and the nested deep folder.
TEST_F(SeedTest, CopiesEverythingIntoAnEmptyFolder) {
    ASSERT_TRUE(kit::SeedMissingFiles(dir.File("share/patterns"), dir.File("user/patterns"), &reason)) << reason;
    EXPECT_EQ(FilesBelow(dir.File("user/patterns")),
              (std::vector<std::string>{"deep/inner.png", "demo.ksq", "demo.ogg"}));
    EXPECT_EQ(Slurp(dir.File("user/patterns/demo.ksq")), "#title:Demo\r\n");
    EXPECT_EQ(Slurp(dir.File("user/patterns/deep/inner.png")), "picture");
}

TEST_F(SeedTest, NeverReplacesWhatTheUserHasAndAddsOnlyWhatIsMissing) {
    // The user's own files: a changed demo.ksq, an extra file absent from the source, an already
    // existing but empty deep folder, and a dangling link where demo.ogg would go.
    dir.Write("user/patterns/demo.ksq", "#title:Mine\r\n");
    dir.Write("user/patterns/other.ksq", "#title:Other\r\n");
    fs::create_directories(dir.File("user/patterns/deep"));
    symlink("/nonexistent", dir.File("user/patterns/demo.ogg").c_str());  // even a broken link is the user's

    // Seeding twice shows that a second pass over a seeded folder changes nothing.
    ASSERT_TRUE(kit::SeedMissingFiles(dir.File("share/patterns"), dir.File("user/patterns"), &reason)) << reason;
    ASSERT_TRUE(kit::SeedMissingFiles(dir.File("share/patterns"), dir.File("user/patterns"), &reason)) << reason;

    EXPECT_EQ(Slurp(dir.File("user/patterns/demo.ksq")), "#title:Mine\r\n");
    EXPECT_EQ(Slurp(dir.File("user/patterns/other.ksq")), "#title:Other\r\n");
    // is_symlink does not follow the link, so this proves the link itself was left and not
    // replaced by a copy.
    EXPECT_TRUE(fs::is_symlink(dir.File("user/patterns/demo.ogg")));
    EXPECT_EQ(Slurp(dir.File("user/patterns/deep/inner.png")), "picture");
    // No half-made copies are left behind.
    EXPECT_EQ(FilesBelow(dir.File("user/patterns")),
              (std::vector<std::string>{"deep/inner.png", "demo.ksq", "demo.ogg", "other.ksq"}));
}

TEST_F(SeedTest, SkipsWhatIsNotAPlainFileAndSaysWhenItCannotWrite) {
    // A named pipe in the source must be passed over without failing the whole seeding.
    ASSERT_EQ(mkfifo(dir.File("share/patterns/pipe.ksq").c_str(), 0600), 0);
    ASSERT_TRUE(kit::SeedMissingFiles(dir.File("share/patterns"), dir.File("user/patterns"), &reason)) << reason;
    EXPECT_FALSE(fs::exists(dir.File("user/patterns/pipe.ksq")));

    // A file where the folder should be: the copy cannot be made, and the reason names the spot.
    dir.Write("blocked", "a file");
    // "blocked" is a regular file, so blocked/patterns can never be created as a folder.
    EXPECT_FALSE(kit::SeedMissingFiles(dir.File("share/patterns"), dir.File("blocked/patterns"), &reason));
    EXPECT_NE(reason.find("blocked"), std::string::npos) << reason;
}

// Relative paths of the program's own files are found in the installed folder when the
// working directory (the user's folder) lacks them; the user's own files come first.
class SharedLookupTest : public ::testing::Test {
protected:
    // Title.png is capitalised only in the shared folder, and handclap.wav lies in both folders,
    // so the tests can tell which one a path came from. The working directory becomes the user
    // folder.
    void SetUp() override {
        // The previous working directory is saved so TearDown can return to it; the buffer holds
        // up to 4096 bytes.
        ASSERT_NE(getcwd(previous, sizeof previous), nullptr);
        dir.Write("share/_graphic/Title.png", "shared");
        dir.Write("share/resource/sound/handclap.wav", "clap");
        dir.Write("user/resource/sound/handclap.wav", "my clap");
        fs::create_directories(dir.File("user/patterns"));
        ASSERT_EQ(chdir(dir.File("user").c_str()), 0);
        kit::SetSharedFolder(dir.File("share"));
    }
    // The shared folder is a process-wide setting, so it is cleared before the other tests in the
    // process run.
    void TearDown() override {
        kit::SetSharedFolder("");
        ASSERT_EQ(chdir(previous), 0);
    }
    TempDir dir;
    char previous[4096];
};

TEST_F(SharedLookupTest, MissingRelativePathsComeFromTheInstalledFiles) {
    // Lookup ignores letter case and accepts backslashes, and it returns the shared file's real
    // name: both spellings give Title.png.
    EXPECT_EQ(kit::ResolvePath("_graphic/title.png"), dir.File("share/_graphic/Title.png"));
    EXPECT_EQ(kit::ResolvePath("_graphic\\TITLE.png"), dir.File("share/_graphic/Title.png"));
    // The user's file wins over the shared one. The path keeps its "./" start, and a wrongly cased
    // folder name comes back with the name that exists on disk.
    EXPECT_EQ(kit::ResolvePath("./resource/sound/handclap.wav"), "./resource/sound/handclap.wav");
    EXPECT_EQ(kit::ResolvePath("./Resource/sound/handclap.wav"), "./resource/sound/handclap.wav");
    EXPECT_EQ(kit::ResolvePath("_graphic/none.png"), "_graphic/none.png");  // the open fails here
    // An absolute path is returned as written even though no such file exists; only relative paths
    // are looked up elsewhere.
    EXPECT_EQ(kit::ResolvePath(dir.File("user/_graphic/title.png")), dir.File("user/_graphic/title.png"));
}

TEST_F(SharedLookupTest, WritesStayInTheWorkingDirectory) {
    // A missing file is never sent to the shared folder for writing. An existing one in the
    // working directory is returned with its real case, mine.png becoming Mine.png.
    EXPECT_EQ(kit::ResolvePathForWriting("_graphic/title.png"), "_graphic/title.png");
    dir.Write("user/_graphic/Mine.png", "mine");
    EXPECT_EQ(kit::ResolvePathForWriting("_graphic/mine.png"), "_graphic/Mine.png");
}

TEST_F(SharedLookupTest, WithoutAnInstalledFolderNothingIsLookedUpElsewhere) {
    // Clearing the folder inside the test is allowed; TearDown clears it once more.
    kit::SetSharedFolder("");
    EXPECT_EQ(kit::ResolvePath("_graphic/title.png"), "_graphic/title.png");
}

}  // namespace
