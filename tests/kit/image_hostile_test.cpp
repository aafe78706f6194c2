// Pictures that are legal, or nearly, but claim far more work or memory than their bytes hold:
// each is refused with its reason, before the memory it claims is allocated, both when it is
// loaded and when a worker decodes it.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "platform/core/log_lines.h"
#include "platform/image/decoders.h"
#include "platform/kit.h"
#include "tests/kit/memory_cap.h"

namespace {

// Reads the named corpus file whole, as raw bytes; a missing file gives an empty string, which the
// loading test rejects with its first assertion.
std::string Corpus(const std::string& name) {
    std::ifstream in(std::string(SORVIK_FUZZ_CORPUS) + "/picture_path/" + name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Pairs a corpus file with a phrase that its refusal message must contain, whether that message
// comes as the log line from loading or as the reason from decoding.
struct Hostile {
    const char* file;
    const char* reason;
};

// Made by tools/fuzz/make_hostile_pictures.py.
constexpr Hostile kHostile[] = {
    {"jpeg_2000_scans.jpg", "too many scans"},
    {"jpeg_700_scans.jpg", "too many scans"},
    {"jpeg_101_scans.jpg", "too many scans"},
    {"jpeg_60_scans_4096x8192.jpg", "too much work in its scans"},
    {"jpeg_no_dc_scan_8192x8192.jpg", "no scan of its DC coefficients"},
    {"jpeg_dc_scan_short_8192x8192.jpg", "scan data is too short"},
    {"jpeg_progressive_4800x4800.jpg", "progressive, and too large to decode"},
    {"tiff_strip_claims_2gb.tif", "strip lies beyond the end of the file"},
    {"tiff_tiles_claim_256mb.tif", "too short for the picture's size"},
};

// LoadImageFile takes a path, so each file is first written to a temporary folder; a refusal is a
// return of -1 and exactly one log line containing the reason.
TEST(ImageHostile, EachIsRefusedWhenLoadedWithItsReason) {
    const char* folder = std::getenv("TMPDIR");
    const std::string dir = std::string(folder != nullptr ? folder : "/tmp");
    for (const Hostile& h : kHostile) {
        const std::string bytes = Corpus(h.file);
        ASSERT_FALSE(bytes.empty()) << h.file;
        const std::string path = dir + "/sorvik-hostile-" + h.file;
        std::ofstream(path, std::ios::binary) << bytes;
        // Clearing first keeps lines logged by the previous file out of the count of one.
        kit::ClearRecentLogLines();
        EXPECT_EQ(LoadImageFile(path.c_str(), 0), -1) << h.file;
        const std::vector<std::string> lines = kit::RecentLogLines();
        ASSERT_EQ(lines.size(), 1u) << h.file;
        EXPECT_NE(lines[0].find(h.reason), std::string::npos) << lines[0];
        // The copy is deleted even when an expectation failed, so the next run writes a fresh one.
        std::remove(path.c_str());
    }
}

// With a cap available, the decode must fail inside 64 << 20 = 67,108,864 bytes, so it refuses
// before allocating what the header claims; the uncapped call afterwards fills the reason that is
// checked.
TEST(ImageHostile, EachIsRefusedByTheWholeDecodeWithinSixtyFourMegabytes) {
    for (const Hostile& h : kHostile) {
        const std::string bytes = Corpus(h.file);
        std::string reason;
        auto decode = [&] {
            kit::Pixels pixels;
            return kit::DecodePicture(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(), &pixels,
                                      &reason) == kit::DecodeResult::Failed;
        };
        if (memory_cap::kAvailable) {
            EXPECT_EQ(memory_cap::RunWithin(64LL << 20, decode), memory_cap::Outcome::Passed) << h.file;
        }
        EXPECT_TRUE(decode()) << h.file;
        EXPECT_NE(reason.find(h.reason), std::string::npos) << h.file << ": " << reason;
    }
}

// The scaled JPEG path must repeat the checks done at load: at denominator 1 (whole) and 8 (an
// eighth) each file still fails with the same reason.
TEST(ImageHostile, TheScaledDecodeOnAWorkerChecksTheFileAgain) {
    for (const Hostile& h : kHostile) {
        // Only JPEG entries apply, since DecodeJpegScaled reads JPEG alone.
        if (std::string(h.file).find(".jpg") == std::string::npos) continue;
        const std::string bytes = Corpus(h.file);
        for (int denominator : {1, 8}) {
            kit::ArgbPixels pixels;
            std::string reason;
            EXPECT_FALSE(kit::DecodeJpegScaled(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(),
                                               denominator, &pixels, &reason))
                << h.file;
            EXPECT_NE(reason.find(h.reason), std::string::npos) << h.file << ": " << reason;
        }
    }
}

}  // namespace
