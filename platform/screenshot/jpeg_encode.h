// Baseline JPEG encoding of RGB pixels into memory, apart from any device or file.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kit {

// `rgb`: rows top to bottom, 3 bytes a pixel, no padding. Quality 0 to 100.
bool EncodeJpeg(const std::uint8_t* rgb, int width, int height, int quality, std::vector<std::uint8_t>* out,
                std::string* reason);

// Writes the bytes to a new file beside `path`, then renames it over `path`, so that a reader
// never sees a half-written file and a failure leaves the old file as it was.
bool ReplaceFile(const std::string& path, const std::vector<std::uint8_t>& bytes, std::string* reason);

}  // namespace kit
