// Sound files made by the tests themselves, and small helpers for the sound and movie tests.
#pragma once

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/core/log_lines.h"

namespace sound_fixtures {

inline std::string Media(const std::string& name) { return std::string(SORVIK_TEST_DATA) + "/media/" + name; }

inline std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void Put16(std::string& s, unsigned v) {
    s += char(v & 0xFF);
    s += char((v >> 8) & 0xFF);
}
inline void Put32(std::string& s, std::uint32_t v) {
    Put16(s, v & 0xFFFF);
    Put16(s, v >> 16);
}

struct WavFormat {
    int tag = 1;  // 1 integer PCM, 3 float, 0xFFFE extensible (integer sub-format)
    int bits = 16;
    int channels = 1;
    int rate = 44100;
};

// A RIFF WAVE file whose sample data are `data` as they stand; `declaredData` overrides the
// data chunk's size field (a bogus header).
inline std::string Wav(const WavFormat& f, const std::string& data, std::int64_t declaredData = -1) {
    const int block = f.channels * f.bits / 8;
    std::string fmt;
    Put16(fmt, unsigned(f.tag));
    Put16(fmt, unsigned(f.channels));
    Put32(fmt, std::uint32_t(f.rate));
    Put32(fmt, std::uint32_t(f.rate * block));
    Put16(fmt, unsigned(block));
    Put16(fmt, unsigned(f.bits));
    if (f.tag == 0xFFFE) {
        Put16(fmt, 22);
        Put16(fmt, unsigned(f.bits));
        Put32(fmt, 3);  // front left and right
        Put16(fmt, 1);  // sub-format: integer PCM
        fmt += std::string("\x00\x00\x00\x00\x10\x00\x80\x00\x00\xAA\x00\x38\x9B\x71", 14);
    }
    std::string body = "WAVE";
    body += "fmt ";
    Put32(body, std::uint32_t(fmt.size()));
    body += fmt;
    body += "data";
    Put32(body, declaredData >= 0 ? std::uint32_t(declaredData) : std::uint32_t(data.size()));
    body += data;
    if (data.size() % 2 == 1) body += '\0';
    std::string file = "RIFF";
    Put32(file, std::uint32_t(body.size()));
    return file + body;
}

// 16-bit mono samples.
inline std::string S16(const std::vector<std::int16_t>& samples) {
    std::string s;
    for (std::int16_t v : samples) Put16(s, std::uint16_t(v));
    return s;
}

inline bool LogMentions(const std::string& text) {
    for (const std::string& line : kit::RecentLogLines()) {
        if (line.find(text) != std::string::npos) return true;
    }
    return false;
}

}  // namespace sound_fixtures
