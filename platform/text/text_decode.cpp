#include "platform/text/text_decode.h"

#include <iconv.h>
#include <uchardet.h>

#include <cctype>
#include <cerrno>
#include <cstring>

#include "platform/text/code_page_choice.h"

namespace kit {
namespace {

const char kReplacement[] = "\xEF\xBF\xBD";

// Converts `input` from `encoding` to UTF-8 a block at a time, appending to `out` when given.
// Unconvertible or cut sequences become U+FFFD, or, with `out` null, make the call fail at once.
// False when iconv knows no such encoding.
bool Convert(const std::string& encoding, std::string_view input, std::string* out) {
    iconv_t cd = iconv_open("UTF-8", encoding.c_str());
    if (cd == reinterpret_cast<iconv_t>(-1)) return false;
    const std::size_t unit = encoding.rfind("UTF-16", 0) == 0 ? 2 : 1;
    char* in = const_cast<char*>(input.data());  // iconv never writes to its input
    std::size_t inLeft = input.size();
    char block[16384];
    bool ok = true;
    while (inLeft > 0) {
        char* outPtr = block;
        std::size_t outLeft = sizeof block;
        const std::size_t rc = iconv(cd, &in, &inLeft, &outPtr, &outLeft);
        if (out != nullptr) out->append(block, sizeof block - outLeft);
        if (rc != static_cast<std::size_t>(-1) || errno == E2BIG) continue;
        if (out == nullptr) {
            ok = false;
            break;
        }
        // EILSEQ or a sequence cut by the end of the text: mark it and go on after one unit.
        out->append(kReplacement);
        const std::size_t skip = inLeft < unit ? inLeft : unit;
        in += skip;
        inLeft -= skip;
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
    }
    iconv_close(cd);
    return ok;
}

// The detector reads about 2 MB a second of noise: it gets only lines that hold bytes above
// 0x7F (the others cannot tell encodings apart), and at most 64 KiB of them.
std::string DetectorSample(std::string_view bytes) {
    constexpr std::size_t kSample = 64 * 1024;
    std::string sample;
    std::size_t start = 0;
    while (start < bytes.size() && sample.size() < kSample) {
        std::size_t end = bytes.find('\n', start);
        end = end == std::string_view::npos ? bytes.size() : end + 1;
        const std::string_view line = bytes.substr(start, end - start);
        for (char c : line) {
            if (static_cast<unsigned char>(c) >= 0x80) {
                sample.append(line.substr(0, kSample - sample.size()));
                break;
            }
        }
        start = end;
    }
    return sample;
}

std::string AskDetector(const std::string& sample) {
    std::string guess;
    if (uchardet_t detector = uchardet_new()) {
        if (uchardet_handle_data(detector, sample.data(), sample.size()) == 0) {
            uchardet_data_end(detector);
            const char* charset = uchardet_get_charset(detector);
            if (charset != nullptr) guess = charset;
        }
        uchardet_delete(detector);
    }
    for (char& c : guess) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    // What it cannot name is taken as the code page of most unmarked patterns.
    if (guess.empty() || guess == "ASCII" || guess == "SHIFT_JIS") return "CP932";
    if (guess == "ISO-8859-1") return "WINDOWS-1252";
    return guess;
}

}  // namespace

TextEncoding DetectEncoding(std::string_view bytes) {
    auto starts = [&](const char* mark, std::size_t len) {
        return bytes.size() >= len && std::memcmp(bytes.data(), mark, len) == 0;
    };
    if (starts("\xEF\xBB\xBF", 3)) return {"UTF-8", 3};
    if (starts("\xFF\xFE", 2)) return {"UTF-16LE", 2};
    if (starts("\xFE\xFF", 2)) return {"UTF-16BE", 2};
    // Patterns made on Japanese Windows carry no mark, and the detector mistakes short Japanese
    // texts for single-byte code pages. But Western-European letters make valid CP932 too, and
    // pairs of half-width katakana valid UTF-8: where two readings are whole, the plausible one.
    // The readings are judged on the lines that hold bytes above 0x7F.
    if (IsValidUtf8(bytes)) {
        // Lines of ASCII read the same either way: only the sample needs converting.
        const std::string sample = DetectorSample(bytes);
        if (sample.empty() || !Convert("CP932", sample, nullptr)) return {"UTF-8", 0};
        return {Cp932Oddness(sample) < Utf8Oddness(sample) ? "CP932" : "UTF-8", 0};
    }
    const bool cp932 = Convert("CP932", bytes, nullptr);
    const bool windows1252 = Convert("WINDOWS-1252", bytes, nullptr);
    if (cp932 && !windows1252) return {"CP932", 0};
    const std::string sample = DetectorSample(bytes);
    if (cp932) return {ReadsAsWindows1252(sample) ? "WINDOWS-1252" : "CP932", 0};
    // The detector takes short Western-European texts for Central-European code pages.
    if (windows1252 && Windows1252Oddness(sample) == 0) return {"WINDOWS-1252", 0};
    return {AskDetector(sample), 0};
}

std::string DecodeToUtf8(std::string_view bytes) {
    const TextEncoding enc = DetectEncoding(bytes);
    const std::string_view input = bytes.substr(enc.markLength);
    std::string out;
    if (enc.name != "UTF-8") {
        out.reserve(input.size() + input.size() / 2);  // two bytes of CP932 make three of UTF-8
        if (Convert(enc.name, input, &out) || Convert("CP932", input, &out)) return out;
    }
    out.reserve(input.size());
    AppendValidUtf8(out, input);
    return out;
}

}  // namespace kit
