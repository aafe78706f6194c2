#include "platform/text/text_decode.h"

#include <iconv.h>
#include <uchardet.h>

#include <cerrno>
#include <cctype>
#include <cstring>

namespace kit {

bool IsValidUtf8(const std::string& s) {
    std::size_t i = 0;
    const std::size_t n = s.size();
    while (i < n) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        std::size_t len;
        unsigned min;
        unsigned cp;
        if (c < 0x80) {
            ++i;
            continue;
        } else if ((c & 0xE0) == 0xC0) {
            len = 2;
            min = 0x80;
            cp = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            len = 3;
            min = 0x800;
            cp = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            len = 4;
            min = 0x10000;
            cp = c & 0x07;
        } else {
            return false;
        }
        if (i + len > n) return false;
        for (std::size_t k = 1; k < len; ++k) {
            unsigned char cc = static_cast<unsigned char>(s[i + k]);
            if ((cc & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (cc & 0x3F);
        }
        if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
        i += len;
    }
    return true;
}

namespace {

std::string GuessEncoding(const std::string& bytes) {
    if (IsValidUtf8(bytes)) return "UTF-8";
    std::string guess;
    if (uchardet_t detector = uchardet_new()) {
        if (uchardet_handle_data(detector, bytes.data(), bytes.size()) == 0) {
            uchardet_data_end(detector);
            const char* charset = uchardet_get_charset(detector);
            if (charset != nullptr) guess = charset;
        }
        uchardet_delete(detector);
    }
    for (char& c : guess) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    // Japanese patterns without a mark are nearly always CP932, a superset of Shift-JIS.
    if (guess.empty() || guess == "ASCII" || guess == "SHIFT_JIS") return "CP932";
    if (guess == "ISO-8859-1") return "WINDOWS-1252";
    return guess;
}

}  // namespace

TextEncoding DetectEncoding(const std::string& bytes) {
    auto starts = [&](const char* mark, std::size_t len) {
        return bytes.size() >= len && std::memcmp(bytes.data(), mark, len) == 0;
    };
    if (starts("\xEF\xBB\xBF", 3)) return {"UTF-8", 3};
    if (starts("\xFF\xFE", 2)) return {"UTF-16LE", 2};
    if (starts("\xFE\xFF", 2)) return {"UTF-16BE", 2};
    return {GuessEncoding(bytes), 0};
}

std::string DecodeToUtf8(const std::string& bytes) {
    TextEncoding enc = DetectEncoding(bytes);
    std::string input = bytes.substr(enc.markLength);
    if (enc.name == "UTF-8") return input;

    iconv_t cd = iconv_open("UTF-8", enc.name.c_str());
    if (cd == reinterpret_cast<iconv_t>(-1)) cd = iconv_open("UTF-8", "CP932");
    if (cd == reinterpret_cast<iconv_t>(-1)) return input;

    std::string out;
    out.reserve(input.size() * 3 / 2 + 16);
    char* in = input.data();
    std::size_t inLeft = input.size();
    const std::size_t unit = enc.name.rfind("UTF-16", 0) == 0 ? 2 : 1;
    char buffer[4096];
    while (inLeft > 0) {
        char* outPtr = buffer;
        std::size_t outLeft = sizeof buffer;
        std::size_t rc = iconv(cd, &in, &inLeft, &outPtr, &outLeft);
        out.append(buffer, sizeof buffer - outLeft);
        if (rc == static_cast<std::size_t>(-1)) {
            if (errno == E2BIG) continue;
            // An unconvertible or cut sequence: mark it and go on after it.
            out += '?';
            std::size_t skip = inLeft < unit ? inLeft : unit;
            in += skip;
            inLeft -= skip;
            iconv(cd, nullptr, nullptr, nullptr, nullptr);
        }
    }
    iconv_close(cd);
    return out;
}

}  // namespace kit
