// Checking a JPEG file's structure without decoding its pictures.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace kit {

// Walks the file's marker segments and scan data up to the end-of-image marker the way
// libjpeg reads them, with the checks on tables and scan headers that make libjpeg give up,
// so that a file passing it decodes. On failure `reason` says why.
bool CheckJpegStructure(const std::uint8_t* d, std::size_t n, std::string* reason);

}  // namespace kit
