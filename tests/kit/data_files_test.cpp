// The program's own files as they lie in the runnable folder: every picture, sound, skin and the
// demo pattern is there, loads through the kit, and has the size that the places where the program
// draws it need.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/kit.h"

namespace {

namespace fs = std::filesystem;

// The runnable folder is a path given at build time; every relative path below is resolved against
// it.
const std::string kRun = SORVIK_RUN_DIR;

std::string InRun(const std::string& relative) { return kRun + "/" + relative; }

std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// -1 in either field means the picture did not load.
struct Size {
    int w = -1;
    int h = -1;
};

class DataFiles : public ::testing::Test {
protected:
    // Every test runs one small window with vsync off that keeps running without focus, because
    // every load below goes through the started kit.
    void SetUp() override {
        SetAllowSecondInstance(1);
        SetLogFileEnabled(0);
        SetRunWhileInactive(1);
        ChangeWindowMode(1);
        SetPresentVSync(0);
        ConfigureDisplayMode(320, 180, 32, 60);
        ASSERT_EQ(InitializePlatform(), 0);
    }
    void TearDown() override { ShutdownPlatform(); }

    // Loads a picture through the kit and gives its size; -1 x -1 when it does not load.
    static Size Picture(const std::string& relative) {
        Size s;
        // A negative handle means failure. The handle is released once its size is read, so a test
        // never holds the pictures it checked.
        ImageHandle h = LoadImageFile(InRun(relative).c_str(), 0);
        EXPECT_GE(h, 0) << relative << " does not load";
        if (h < 0) return s;
        EXPECT_EQ(QueryImageSize(h, &s.w, &s.h), 0) << relative;
        ReleaseHandle(h, 0);
        return s;
    }

    // Cuts a picture as the program cuts it and checks every cell; gives the cell size.
    static Size Cells(const std::string& relative, int across, int down) {
        Size whole = Picture(relative);
        Size cell;
        // When the whole picture failed, the cell stays -1 x -1; Picture has already recorded the
        // failure.
        if (whole.w < 0) return cell;
        // The picture must divide evenly: 4 across and 512 wide gives 128-pixel cells, while 514
        // wide fails here.
        EXPECT_EQ(whole.w % across, 0) << relative << " is " << whole.w << " wide";
        EXPECT_EQ(whole.h % down, 0) << relative << " is " << whole.h << " high";
        cell = {whole.w / across, whole.h / down};
        // The handles start at -1, so a cell the tiler never fills is seen as -1 rather than an
        // arbitrary value.
        std::vector<ImageHandle> frames(static_cast<std::size_t>(across * down), -1);
        EXPECT_EQ(
            LoadImageTiles(InRun(relative).c_str(), across * down, across, down, cell.w, cell.h, frames.data(), 0), 0)
            << relative;
        for (std::size_t i = 0; i < frames.size(); ++i) {
            Size got;
            EXPECT_EQ(QueryImageSize(frames[i], &got.w, &got.h), 0) << relative << " cell " << i;
            EXPECT_EQ(got.w, cell.w) << relative << " cell " << i;
            EXPECT_EQ(got.h, cell.h) << relative << " cell " << i;
            ReleaseHandle(frames[i], 0);
        }
        return cell;
    }

    // The key=value lines of a skin settings file, read with the kit's text reader.
    static std::map<std::string, std::string> SkinKeys(const std::string& path) {
        std::map<std::string, std::string> keys;
        // A handle of 0 means the file did not open; the loop and the close below are both guarded
        // by it.
        FileHandle f = OpenTextFile(path.c_str(), 0);
        EXPECT_NE(f, 0) << path;
        char line[256];
        while (f != 0 && IsTextFileAtEnd(f) == 0) {
            // Each line is split at its first '=', so a value may itself hold '='. A later
            // duplicate key overwrites an earlier one, lines without '=' are ignored, and nothing
            // is trimmed.
            ReadTextLine(line, sizeof line, f);
            std::string s(line);
            std::size_t eq = s.find('=');
            if (eq != std::string::npos) keys[s.substr(0, eq)] = s.substr(eq + 1);
        }
        if (f != 0) CloseTextFile(f);
        return keys;
    }
};

// Each of these sheets is cut into a 4 x 4 grid.
const char* const kSheets[] = {
    "_graphic/a_flash.png",
    "_graphic/a_flash_repeat.png",
    "_graphic/a_flash_long.png",
    "_graphic/a_flash_longstart.png",
    "_graphic/a_flash_repeatstart.png",
    "_graphic/a_flash_draglong.png",
    "_graphic/a_note_1_normal.png",
    "_graphic/a_note_2_hold.png",
    "_graphic/a_note_2_holdline.png",
    "_graphic/a_note_3_repeatstart.png",
    "_graphic/a_note_3_repeat.png",
    "_graphic/a_note_3_repeatline.png",
    "_graphic/a_note_3_repeatlong.png",
    "_graphic/a_note_4_chainstart.png",
    "_graphic/a_note_4_chainline.png",
    "_graphic/a_note_4_chain.png",
};

// The order matters: entries 0 and 1 are the name and thumbnail, and 2 to 11 are the sheets the
// skin test cuts, from normal to chainline.
const char* const kSkinKeys[] = {"name",   "thumbnail",  "normal",     "hold",       "holdline", "repeatstart",
                                 "repeat", "repeatline", "repeatlong", "chainstart", "chain",    "chainline"};

// Sheets whose cells are drawn at a note's point and so must share the note cell.
const char* const kNoteHeads[] = {"normal", "hold", "repeatstart", "repeat", "chainstart", "chain"};

std::vector<std::string> SkinFiles() {
    std::vector<std::string> found;
    std::error_code ec;
    // The error-code form turns a missing folder into an empty list instead of an exception; the
    // skin test then fails on its count.
    for (auto it = fs::recursive_directory_iterator(InRun("userdata/noteskin"), ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        // Any file whose name contains ".ini" anywhere is taken, not only names ending in it.
        if (it->is_regular_file() && it->path().filename().string().find(".ini") != std::string::npos)
            found.push_back(it->path().string());
    }
    return found;
}

TEST_F(DataFiles, EverySheetCutsIntoSixteenCells) {
    // The returned size is not needed; Cells checks each sheet itself.
    for (const char* sheet : kSheets) Cells(sheet, 4, 4);
}

TEST_F(DataFiles, ComboDigitsCutIntoTenCellsAsHighAsTheLabel) {
    Size digit = Cells("_graphic/max_number.png", 10, 1);
    Size label = Picture("_graphic/max_font.png");
    // label and digits are drawn from the same top edge
    EXPECT_EQ(digit.h, label.h);
}

TEST_F(DataFiles, PicturesDrawnAtTheOriginCoverTheCanvas) {
    // These are drawn at the origin, so they must be exactly the 1920 x 1080 canvas.
    for (const char* p : {"_graphic/base_1.png", "_graphic/base_2.png", "_graphic/base_measure1.png",
                          "_graphic/help.png", "resource/graphic/1000/title_l1.png"}) {
        Size s = Picture(p);
        EXPECT_EQ(s.w, 1920) << p;
        EXPECT_EQ(s.h, 1080) << p;
    }
    // stretched over the canvas or a 320 x 180 jacket: keep the canvas's shape
    for (const char* p : {"_graphic/title.png", "_graphic/_null.png"}) {
        Size s = Picture(p);
        EXPECT_GT(s.w, 0) << p;
        // w * 9 == h * 16 tests 16:9 without division, for example 1920 * 9 = 17280 = 1080 * 16.
        EXPECT_EQ(s.w * 9, s.h * 16) << p;
    }
}

TEST_F(DataFiles, HeaderSpansTheCanvasAboveTheFirstNoteRow) {
    Size header = Picture("_graphic/header.png");
    EXPECT_EQ(header.w, 1920);
    EXPECT_GE(header.h, 88);   // the last row of figures is written at y 74
    EXPECT_LT(header.h, 123);  // the upper half's first note row
}

TEST_F(DataFiles, ScanLineTrailAndEdgeFlashShareTheBandHeight) {
    Size line = Picture("_graphic/line.png");
    Size trail = Picture("_graphic/linegraph.png");
    Size edge = Picture("_graphic/edgeflash.png");
    // the lower trail is drawn as high as the line; the upper band starts at 90, the lower at 588
    EXPECT_EQ(trail.h, line.h);
    EXPECT_EQ(edge.h, line.h);
    EXPECT_GT(line.h, 0);
    // A band starting at 90 must end by 588, where the lower band starts, and the lower band must
    // end by 1080.
    EXPECT_LE(90 + line.h, 588);
    EXPECT_LE(588 + line.h, 1080);
    Size flash1 = Picture("_graphic/flash_longline_1.png");
    Size flash2 = Picture("_graphic/flash_longline_2.png");
    EXPECT_GT(flash1.h, 0);
    EXPECT_GT(flash2.h, 0);
}

TEST_F(DataFiles, TitlePromptIsCentredUnderTheLogo) {
    Size press = Picture("resource/graphic/1000/press.png");
    // Drawn at x 818, centred on 960, half of 1920: 960 - 818 = 142, so with integer halving the
    // width must be 284 or 285.
    EXPECT_EQ(818 + press.w / 2, 960);
    // Drawn at y 900, it must end within the canvas.
    EXPECT_LE(900 + press.h, 1080);
}

TEST_F(DataFiles, SelectionPicturesFitTheGrid) {
    Size cursor = Picture("resource/graphic/2000/selected.png");
    EXPECT_EQ(cursor.w, 320);  // drawn at a jacket's corner, jackets are 320 x 180
    EXPECT_EQ(cursor.h, 180);
    Size panel = Picture("resource/graphic/2000/leftframe.png");
    EXPECT_GT(panel.w, 0);
    EXPECT_LE(panel.w, 560);  // the first jacket column
    EXPECT_LE(panel.h, 950);
    Size bar = Picture("resource/graphic/2000/titlebg.png");
    EXPECT_EQ(bar.w, 1920);
    // Drawn at y 950, the bar must reach the bottom edge.
    EXPECT_GE(950 + bar.h, 1080);
}

TEST_F(DataFiles, HandClapIsAShortSixteenBitWave) {
    const std::string path = InRun("resource/sound/handclap.wav");
    std::string b = ReadBytes(path);
    ASSERT_GE(b.size(), 44u);
    // WAV header fields are little-endian; u32 joins two 16-bit halves.
    auto u16 = [&](std::size_t at) { return unsigned(std::uint8_t(b[at])) | unsigned(std::uint8_t(b[at + 1])) << 8; };
    auto u32 = [&](std::size_t at) { return u16(at) | u16(at + 2) << 16; };
    EXPECT_EQ(b.substr(0, 4), "RIFF");
    EXPECT_EQ(b.substr(8, 4), "WAVE");
    EXPECT_EQ(b.substr(12, 4), "fmt ");
    // These offsets assume a canonical header with the fmt chunk right after WAVE: format at 20,
    // sample rate at 24, byte rate at 28, bits per sample at 34.
    EXPECT_EQ(u16(20), 1u);  // PCM
    EXPECT_EQ(u32(24), 44100u);
    EXPECT_EQ(u16(34), 16u);
    unsigned bytesPerSecond = u32(28);
    ASSERT_GT(bytesPerSecond, 0u);
    // File size over byte rate approximates the length. At 44100 Hz, 16 bits and one channel
    // (88200 bytes a second), the file must stay under 88200 bytes.
    EXPECT_LT(double(b.size()) / bytesPerSecond, 1.0);  // a clap, not a sample loop
    SoundHandle clap = LoadSoundFile(path.c_str(), 3, -1);
    EXPECT_GE(clap, 0);
    ReleaseHandle(clap, 0);
}

TEST_F(DataFiles, SkinsHaveEveryKeyAndLoadableSheets) {
    std::vector<std::string> files = SkinFiles();
    ASSERT_GE(files.size(), 2u);  // the default skin and one to switch to
    EXPECT_LE(files.size(), 5u);  // the catalogue has five slots
    Size line = Picture("_graphic/line.png");
    for (const std::string& file : files) {
        SCOPED_TRACE(file);
        std::map<std::string, std::string> keys = SkinKeys(file);
        for (const char* key : kSkinKeys) EXPECT_EQ(keys.count(key), 1u) << "missing " << key;
        EXPECT_NE(keys["name"], "-");
        // The skin's folder relative to the runnable folder: "<run>/userdata/noteskin/x/skin.ini"
        // gives "userdata/noteskin/x".
        std::string folder = fs::path(file).parent_path().string().substr(kRun.size() + 1);
        Size thumb = Picture(folder + "/" + keys["thumbnail"]);
        Size panel = Picture("resource/graphic/2000/leftframe.png");
        EXPECT_LE(52 + thumb.w, panel.w);  // drawn at (52, 244) inside the left panel
        EXPECT_LE(244 + thumb.h, panel.h);
        std::map<std::string, Size> cells;
        // A missing key yields an empty file name here through the map's operator[], and that
        // sheet then fails to load; the count check above has already reported it.
        for (int k = 2; k < 12; ++k) cells[kSkinKeys[k]] = Cells(folder + "/" + keys[kSkinKeys[k]], 4, 4);
        for (const char* head : kNoteHeads) {
            EXPECT_EQ(cells[head].w, cells["normal"].w) << head;
            EXPECT_EQ(cells[head].h, cells["normal"].h) << head;
        }
        EXPECT_LE(cells["normal"].h, 108);     // note rows are 108 apart
        EXPECT_EQ(cells["normal"].w, line.w);  // the scan line's centre crosses the note's centre
    }
}

TEST_F(DataFiles, SkinsLookDifferent) {
    std::vector<std::string> files = SkinFiles();
    std::set<std::string> normals;
    for (const std::string& file : files) {
        std::map<std::string, std::string> keys = SkinKeys(file);
        // Identical files collapse into one entry, so the set has one entry per skin only when
        // every normal sheet differs.
        normals.insert(ReadBytes((fs::path(file).parent_path() / keys["normal"]).string()));
    }
    EXPECT_EQ(normals.size(), files.size());
}

// ---- The demo pattern ------------------------------------------------------------------------

struct Pattern {
    std::string file;
    std::map<std::string, std::string> header;
    std::vector<std::string> noteLines;
    std::vector<std::string> tempoLines;
};

std::vector<Pattern> Patterns() {
    std::vector<Pattern> out;
    std::error_code ec;
    // Only .ksq files directly inside patterns are read, not in subfolders; a missing folder gives
    // no patterns.
    for (const auto& e : fs::directory_iterator(InRun("patterns"), ec)) {
        if (e.path().extension() != ".ksq") continue;
        Pattern p;
        p.file = e.path().string();
        std::string bytes = ReadBytes(p.file);
        std::size_t at = 0;
        // Lines end only at CR LF, so a lone LF stays inside a line. Stepping 2 past the end of
        // the last line ends the loop.
        while (at < bytes.size()) {
            std::size_t end = bytes.find("\r\n", at);
            if (end == std::string::npos) end = bytes.size();
            std::string line = bytes.substr(at, end - at);
            at = end + 2;
            if (line.empty()) continue;
            std::size_t colon = line.find(':');
            if (colon == std::string::npos || colon == 0) continue;
            // The key drops the line's first character, whatever it is, and runs up to the first
            // colon: "#title:Demo" gives title. A line starting with a colon is skipped.
            std::string key = line.substr(1, colon - 1);
            std::string value = line.substr(colon + 1);
            // Anything from the first ';' on is cut from the value; with no ';' the value stays
            // whole.
            value = value.substr(0, value.find(';'));
            if (key == "p") p.noteLines.push_back(value);
            else if (key == "b") p.tempoLines.push_back(value);
            else p.header[key] = value;
        }
        out.push_back(p);
    }
    return out;
}

TEST_F(DataFiles, PatternsEndEveryLineWithCarriageReturnAndLineFeed) {
    std::vector<Pattern> patterns = Patterns();
    ASSERT_FALSE(patterns.empty());
    for (const Pattern& p : patterns) {
        std::string b = ReadBytes(p.file);
        ASSERT_FALSE(b.empty()) << p.file;
        // The file must end in CR LF, and every LF must follow a CR and every CR precede an LF.
        EXPECT_EQ(b.substr(b.size() - 2), "\r\n") << p.file;
        for (std::size_t i = 0; i < b.size(); ++i) {
            if (b[i] == '\n') {
                ASSERT_TRUE(i > 0 && b[i - 1] == '\r') << p.file << " byte " << i;
            }
            if (b[i] == '\r') {
                ASSERT_TRUE(i + 1 < b.size() && b[i + 1] == '\n') << p.file << " byte " << i;
            }
        }
    }
}

TEST_F(DataFiles, PatternNoteLinesHaveTheirFixedFields) {
    for (const Pattern& p : Patterns()) {
        ASSERT_FALSE(p.noteLines.empty()) << p.file;
        for (const std::string& v : p.noteLines) {
            SCOPED_TRACE(p.file + ": " + v);
            // The fixed start is three measure digits, a colon, a lane from 1 to 4 and a colon, as
            // in "012:3:" followed by the positions.
            ASSERT_GE(v.size(), 8u);  // measure, lane and at least two positions
            EXPECT_TRUE(isdigit(v[0]) && isdigit(v[1]) && isdigit(v[2]));
            EXPECT_EQ(v[3], ':');
            EXPECT_TRUE(v[4] >= '1' && v[4] <= '4');
            EXPECT_EQ(v[5], ':');
        }
    }
}

TEST_F(DataFiles, PatternMediaLoad) {
    for (const Pattern& p : Patterns()) {
        SCOPED_TRACE(p.file);
        auto it = p.header.find("background");
        ASSERT_NE(it, p.header.end());
        Size jacket = Picture("patterns/" + it->second);
        // The jacket must be 16:9, checked by cross-multiplying.
        EXPECT_EQ(jacket.w * 9, jacket.h * 16);  // shown as a 320 x 180 jacket and over the canvas
        it = p.header.find("header");
        ASSERT_NE(it, p.header.end());
        // The header value names a picture _graphic/header_<value>.png, which must match the
        // default header's size.
        Size header = Picture("_graphic/header_" + it->second + ".png");
        Size standard = Picture("_graphic/header.png");
        EXPECT_EQ(header.w, standard.w);  // stretched to the default header's size
        EXPECT_EQ(header.h, standard.h);
        it = p.header.find("bga");
        ASSERT_NE(it, p.header.end());
        // The bga file is loaded through the picture loader and must give a valid handle.
        ImageHandle movie = LoadImageFile(InRun("patterns/" + it->second).c_str(), 0);
        EXPECT_GE(movie, 0);
        ReleaseHandle(movie, 0);
        it = p.header.find("bgm");
        ASSERT_NE(it, p.header.end());
        SoundHandle music = LoadSoundFile(InRun("patterns/" + it->second).c_str(), 3, -1);
        EXPECT_GE(music, 0);
        ReleaseHandle(music, 0);
    }
}

TEST_F(DataFiles, DemoShowsEveryNoteKindATempoChangeAndAnOffset) {
    bool found = false;
    for (const Pattern& p : Patterns()) {
        // The demo is found by its title; at() is reached only after the count check, so it cannot
        // throw here.
        if (p.header.count("title") == 0 || p.header.at("title") != "Lanes of Light") continue;
        found = true;
        std::set<char> kinds;
        for (const std::string& v : p.noteLines)
            for (char c : v.substr(6))
                if (c != '0' && c != '-') kinds.insert(c);
        for (char c : std::string("123xX456RsS7abcdefzABCDEFZGg")) EXPECT_EQ(kinds.count(c), 1u) << c;
        EXPECT_FALSE(p.tempoLines.empty());
        EXPECT_EQ(p.header.at("measure"), "1");
        // atof must give a nonzero offset; at() throws, and the test errors, when the pattern has
        // no offset.
        EXPECT_NE(std::atof(p.header.at("offset").c_str()), 0.0);
    }
    // Fails when no pattern carries the demo's title.
    EXPECT_TRUE(found);
}

}  // namespace
