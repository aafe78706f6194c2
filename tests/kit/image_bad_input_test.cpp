// Broken picture files: every load fails cleanly (or gives a sound picture), the process goes
// on, and each failure leaves one log line that names the file.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/log_lines.h"
#include "platform/kit.h"
#include "tests/kit/core/temp_dir.h"
#include "tests/kit/image_fixtures.h"

namespace {

struct BadFile {
    std::string name;
    std::string bytes;
    bool mustFail;  // damaged data may still decode to a picture of the right size
};

// Each of the six good encodings yields three broken copies: its first 20 bytes (or all of it if
// shorter), its first half, and a copy with bits inverted. After those come an empty file, one
// huge-size file per format and a text file named .png. Only the inverted copies may load.
std::vector<BadFile> BadFiles(const TempDir& dir) {
    kit::Pixels sample = fixtures::Sample();
    kit::Pixels opaque = fixtures::OpaqueSample();
    const std::pair<std::string, std::string> good[] = {
        {"png", fixtures::Png(sample)},
        {"jpg", fixtures::Jpeg(opaque, 90)},
        {"tif", fixtures::Tiff(sample, dir.Path())},
        {"bmp", fixtures::Bmp24(opaque)},
        {"tga", fixtures::Tga32Rle(sample)},
        {"dds", fixtures::DdsArgb(sample)},
    };
    std::vector<BadFile> files;
    for (const auto& [ext, bytes] : good) {
        files.push_back({"header_only." + ext, bytes.substr(0, std::min<std::size_t>(bytes.size(), 20)), true});
        files.push_back({"half." + ext, bytes.substr(0, bytes.size() / 2), true});
        std::string corrupt = bytes;
        // Inverts every seventh byte from the one-third mark on, so the leading header bytes stay
        // intact; for a 300-byte file that is bytes 100, 107, 114 and so on.
        for (std::size_t i = corrupt.size() / 3; i < corrupt.size(); i += 7)
            corrupt[i] = static_cast<char>(~corrupt[i]);
        files.push_back({"corrupt." + ext, corrupt, false});
    }
    files.push_back({"empty.png", "", true});
    files.push_back({"huge.png", fixtures::HugePng(), true});
    files.push_back({"huge.bmp", fixtures::HugeBmp(), true});
    files.push_back({"huge.tga", fixtures::HugeTga(), true});
    files.push_back({"huge.dds", fixtures::HugeDds(), true});
    files.push_back({"huge.tif", fixtures::HugeTiff(), true});
    files.push_back({"huge.jpg", fixtures::HugeJpeg(), true});
    files.push_back({"readme.png", "Not a picture at all, just text renamed .png\n", true});
    return files;
}

TEST(ImageBadInput, EveryBrokenFileFailsCleanlyWithOneLogLine) {
    TempDir dir;
    for (const BadFile& f : BadFiles(dir)) {
        std::string path = dir.Write(f.name, f.bytes);
        // Cleared before each load, so the single line counted belongs to this file alone.
        kit::ClearRecentLogLines();
        ImageHandle h = LoadImageFile(path.c_str(), 0);
        if (h == -1) {
            std::vector<std::string> lines = kit::RecentLogLines();
            ASSERT_EQ(lines.size(), 1u) << f.name;
            EXPECT_NE(lines[0].find(path), std::string::npos) << lines[0];
        } else {
            // A load is accepted only from a damaged copy that kept the sample's five by three
            // size; its handle is then released.
            EXPECT_FALSE(f.mustFail) << f.name << " loaded";
            int w = 0;
            int hgt = 0;
            ASSERT_EQ(QueryImageSize(h, &w, &hgt), 0);
            EXPECT_EQ(w, 5) << f.name;
            EXPECT_EQ(hgt, 3) << f.name;
            ReleaseHandle(h, 0);
        }
    }
    // Still able to load a good picture afterwards.
    ImageHandle good = LoadImageFile(dir.Write("good.png", fixtures::Png(fixtures::Sample())).c_str(), 0);
    EXPECT_GE(good, 0);
}

TEST(ImageBadInput, MissingFilesAndFoldersFailWithOneLogLine) {
    TempDir dir;
    // Writing a file inside folder.png creates a directory with a picture's name, so the second
    // path exists but is not a file.
    dir.Write("folder.png/inside.txt", "x");
    for (const std::string& path : {dir.File("missing.png"), dir.File("folder.png")}) {
        kit::ClearRecentLogLines();
        EXPECT_EQ(LoadImageFile(path.c_str(), 0), -1) << path;
        std::vector<std::string> lines = kit::RecentLogLines();
        ASSERT_EQ(lines.size(), 1u) << path;
        EXPECT_NE(lines[0].find(path), std::string::npos) << lines[0];
    }
    // A null path must also return -1; its log lines are not checked.
    EXPECT_EQ(LoadImageFile(nullptr, 0), -1);
}

}  // namespace
