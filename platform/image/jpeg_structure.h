// Checking a JPEG file's structure without decoding its pictures.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace kit {

// A progressive file can make the decoder pass over every block of the picture once per scan,
// at any output scale, from a few bytes per scan. Real files have about ten scans per
// component; more than these is refused, which keeps every decode well within a second.
constexpr int kMaxJpegScans = 100;
constexpr long long kMaxJpegBlockPasses = 24LL * 1000 * 1000;
// A progressive picture needs all its coefficients in memory however small it is drawn: this
// takes a 24-megapixel photo (4:2:0, 72 MB) and refuses an 8192x8192 one at full colour, which
// costs 400 MB and seconds at even an eighth of its size.
constexpr long long kMaxJpegCoefficientBytes = 128LL << 20;

// Walks the file's marker segments and scan data up to the end-of-image marker the way
// libjpeg reads them, with the checks on tables and scan headers that make libjpeg give up,
// so that a file passing it decodes. On failure `reason` says why.
bool CheckJpegStructure(const std::uint8_t* d, std::size_t n, std::string* reason);

}  // namespace kit
