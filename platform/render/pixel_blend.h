// TEMPORARY stand-in until the SIMD rows land.
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
namespace kit {
void BlendPerPixelAlphaRow(const std::uint32_t* src, std::uint32_t* dst, std::size_t count);
void BlendModulatedAlphaRow(const std::uint32_t* src, std::uint32_t* dst, std::size_t count, std::uint8_t alphaMod);
void ForRowBands(int rows, std::size_t pixelsPerRow, const std::function<void(int firstRow, int endRow)>& work);
}
