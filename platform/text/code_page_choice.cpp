#include "platform/text/code_page_choice.h"

#include <cstddef>
#include <vector>

#include "platform/text/utf8.h"

namespace kit {
namespace {

bool IsAsciiLetter(int c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsAsciiLower(int c) { return c >= 'a' && c <= 'z'; }

// ---- The Windows-1252 reading: one character a byte. ----

// Š Œ Ž Ÿ š œ ž ƒ: letters, but rare in Western-European words; in CP932 they are lead bytes.
bool IsRareLatinLetter(int b) {
    return b == 0x8A || b == 0x8C || b == 0x8E || b == 0x9F || b == 0x9A || b == 0x9C || b == 0x9E || b == 0x83;
}
bool IsLatinUpper(int b) {
    return (b >= 0xC0 && b <= 0xDE && b != 0xD7) || b == 0x8A || b == 0x8C || b == 0x8E || b == 0x9F;
}
bool IsLatinLower(int b) { return (b >= 0xDF && b != 0xF7) || b == 0x9A || b == 0x9C || b == 0x9E || b == 0x83; }
bool IsLatinLetter(int b) { return IsAsciiLetter(b) || IsLatinUpper(b) || IsLatinLower(b); }
bool IsGap(int b) { return b < 0 || b == ' ' || b == '\t' || b == '\r' || b == '\n' || b == 0xA0; }
bool IsClosingPunct(int b) { return b == '.' || b == ',' || b == '!' || b == '?' || b == ';' || b == ':' || b == ')'; }
// ASCII that never stands right beside a letter of a word.
bool IsOddBesideLetter(int b) {
    return (b >= '0' && b <= '9') || b == '@' || b == '[' || b == '\\' || b == ']' || b == '^' || b == '_' ||
           b == '`' || b == '{' || b == '|' || b == '}' || b == '~';
}

// A word is a run of letters; real words hold at least one unaccented letter.
struct Word {
    std::size_t length = 0;
    bool plain = false;
};

int LatinLetterCost(int b, int prev, int next, const Word& word) {
    int cost = IsRareLatinLetter(b) ? 1 : 0;
    if (IsLatinUpper(b) && (IsAsciiLower(prev) || (prev >= 0x80 && IsLatinLower(prev)))) cost += 2;
    if (IsOddBesideLetter(prev) || IsOddBesideLetter(next)) cost += 1;
    if (!word.plain) cost += word.length == 1 ? (IsLatinUpper(b) ? 1 : 0) : 2;
    return cost;
}

int LatinPunctCost(int b, int prev, int next) {
    const bool afterLetter = IsLatinLetter(prev);
    switch (b) {
        case 0x92:  // right single quote, the typographic apostrophe
            return afterLetter ? 0 : 2;
        case 0x91:  // left quotes, guillemet, inverted marks: open a word
        case 0x93:
        case 0xAB:
        case 0xBF:
        case 0xA1:
            return !afterLetter && !(prev >= '0' && prev <= '9') && (IsLatinLetter(next) || IsGap(next)) ? 0 : 2;
        case 0x94:  // closing quotes
        case 0xBB:
            return (afterLetter || IsClosingPunct(prev) || IsGap(prev)) && (IsGap(next) || IsClosingPunct(next)) ? 0
                                                                                                                 : 2;
        case 0x96:  // dashes
        case 0x97:
            return IsGap(prev) || IsGap(next) ? 0 : 2;
        case 0x85:  // ellipsis
            return afterLetter && (IsGap(next) || next == 0x94 || next == 0xBB) ? 0 : 2;
        case 0xA0:  // no-break space, degree, middle dot
        case 0xB0:
        case 0xB7:
            return 1;
        default:
            return 2;
    }
}

// ---- The CP932 reading: one or two bytes a character. ----

bool IsLeadByte(int b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }
bool IsHalfWidthKana(int b) { return b >= 0xA1 && b <= 0xDF; }

// What a two-byte character is by its place in the code page.
int PairCost(int lead, int trail) {
    const int code = lead << 8 | trail;
    if (lead == 0x81 || lead == 0x82) return 0;       // punctuation, full-width letters, hiragana
    if (lead == 0x83) return code <= 0x8396 ? 0 : 2;  // katakana; Greek
    if (lead == 0x84) return 2;                       // Cyrillic, box drawing
    if (lead == 0x87) return 1;                       // circled numbers, units
    if (code >= 0x889F && code <= 0x9872) return 0;   // everyday kanji
    if (code >= 0x989F && code <= 0xEAA4) return 1;   // the rarer kanji
    if (lead >= 0xF0 && lead <= 0xF9) return 3;       // the user-defined area
    return 2;                                         // vendor extensions
}

struct Cp932Char {
    std::size_t at;
    std::size_t length;  // 1 for ASCII and half-width katakana
    bool japanese;       // not ASCII
};

std::vector<Cp932Char> SplitCp932(std::string_view s) {
    std::vector<Cp932Char> chars;
    for (std::size_t i = 0; i < s.size();) {
        const int b = static_cast<unsigned char>(s[i]);
        const std::size_t length = IsLeadByte(b) && i + 1 < s.size() ? 2 : 1;
        chars.push_back({i, length, b >= 0x80});
        i += length;
    }
    return chars;
}

int ByteAt(std::string_view s, const std::vector<Cp932Char>& chars, std::ptrdiff_t k) {
    if (k < 0 || k >= static_cast<std::ptrdiff_t>(chars.size())) return -1;
    const Cp932Char& c = chars[static_cast<std::size_t>(k)];
    return c.japanese ? 0x100 : static_cast<unsigned char>(s[c.at]);
}

// A Japanese character standing alone among Latin letters is a Latin word misread: 2 for each
// letter beside it, 1 for each letter one blank away.
int IsolationCost(std::string_view s, const std::vector<Cp932Char>& chars, std::ptrdiff_t k) {
    int cost = 0;
    for (const int step : {-1, 1}) {
        const int near = ByteAt(s, chars, k + step);
        if (near == 0x100) return 0;
        if (IsAsciiLetter(near)) cost += 2;
        if (near == ' ' && IsAsciiLetter(ByteAt(s, chars, k + 2 * step))) cost += 1;
    }
    return cost;
}

}  // namespace

int Windows1252Oddness(std::string_view s) {
    int cost = 0;
    Word word;
    std::size_t wordEnd = 0;  // where the current word ends; each word is walked once more
    for (std::size_t i = 0; i < s.size(); ++i) {
        const int b = static_cast<unsigned char>(s[i]);
        const int prev = i > 0 ? static_cast<unsigned char>(s[i - 1]) : -1;
        const int next = i + 1 < s.size() ? static_cast<unsigned char>(s[i + 1]) : -1;
        if (IsLatinLetter(b) && i >= wordEnd) {
            word = Word{};
            for (wordEnd = i; wordEnd < s.size() && IsLatinLetter(static_cast<unsigned char>(s[wordEnd])); ++wordEnd) {
                ++word.length;
                word.plain = word.plain || IsAsciiLetter(static_cast<unsigned char>(s[wordEnd]));
            }
        }
        // A capital right after an accented small letter ("ãJ") is a CP932 pair.
        if (b >= 'A' && b <= 'Z' && prev >= 0x80 && IsLatinLower(prev)) cost += 2;
        if (b < 0x80) continue;
        cost +=
            IsLatinUpper(b) || IsLatinLower(b) ? LatinLetterCost(b, prev, next, word) : LatinPunctCost(b, prev, next);
    }
    return cost;
}

int Cp932Oddness(std::string_view s) {
    const std::vector<Cp932Char> chars = SplitCp932(s);
    int cost = 0;
    for (std::size_t k = 0; k < chars.size(); ++k) {
        const Cp932Char& c = chars[k];
        if (!c.japanese) continue;
        const auto kk = static_cast<std::ptrdiff_t>(k);
        const int b = static_cast<unsigned char>(s[c.at]);
        if (c.length == 2) {
            cost += PairCost(b, static_cast<unsigned char>(s[c.at + 1]));
        } else if (IsHalfWidthKana(b)) {
            const bool kanaBefore = k > 0 && chars[k - 1].length == 1 && chars[k - 1].japanese;
            const bool kanaAfter = k + 1 < chars.size() && chars[k + 1].length == 1 && chars[k + 1].japanese;
            if (!kanaBefore && !kanaAfter) cost += 1;  // a lone half-width katakana
            // Half-width katakana written right against Latin letters
            if (!kanaBefore && IsAsciiLetter(ByteAt(s, chars, kk - 1))) cost += 1;
            if (!kanaAfter && IsAsciiLetter(ByteAt(s, chars, kk + 1))) cost += 1;
            if ((b == 0xDE || b == 0xDF) && !kanaBefore) cost += 2;  // a voicing mark on nothing
        } else {
            cost += 3;  // a cut lead byte
        }
        cost += IsolationCost(s, chars, kk);
    }
    return cost;
}

int Utf8Oddness(std::string_view bytes) {
    // The characters of Windows-1252 keep their byte and are judged as there; letters of other
    // alphabets stand for a plain letter; the rest of the two-byte range (phonetic signs,
    // combining marks, scripts written right to left) is odd.
    std::string view;
    int cost = 0;
    bool lastWasGreekOrCyrillic = false;
    for (std::size_t i = 0; i < bytes.size();) {
        const Utf8Character c = Utf8CharacterAt(bytes, i);
        const char32_t v = c.value;
        const bool greekOrCyrillic = v >= 0x370 && v <= 0x4FF;
        if (v < 0x80) {
            view += static_cast<char>(v);
        } else if (v < 0x100) {
            view += static_cast<char>(v);
        } else if (v < 0x250 || greekOrCyrillic) {
            view += 'a';
            if (v >= 0x180 && v < 0x250) cost += 1;  // Latin Extended-B: seldom written
        } else if (v < 0x800) {
            view += '\x81';
        } else {
            view += ' ';
        }
        // A Greek or Cyrillic letter alone is seldom a word.
        const std::size_t next = i + c.length;
        const bool nextIsGreekOrCyrillic = next < bytes.size() && [&] {
            const char32_t w = Utf8CharacterAt(bytes, next).value;
            return w >= 0x370 && w <= 0x4FF;
        }();
        if (greekOrCyrillic && !lastWasGreekOrCyrillic && !nextIsGreekOrCyrillic) cost += 1;
        lastWasGreekOrCyrillic = greekOrCyrillic;
        i = next;
    }
    return cost + Windows1252Oddness(view);
}

bool ReadsAsWindows1252(std::string_view bytes) { return Windows1252Oddness(bytes) < Cp932Oddness(bytes); }

}  // namespace kit
