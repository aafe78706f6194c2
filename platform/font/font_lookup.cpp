/*
 * Finds installed font files through fontconfig and returns each as a path, face index, family and
 * an embolden flag. FindFace asks fontconfig for the named family at the wanted weight. Because
 * fontconfig always returns some best match, the result is kept only if it really carries that
 * family. Otherwise FindStandIn picks a sans face that covers the name's own non-ASCII characters.
 * FindFaceForCharacter walks a sorted font list that is built once per weight and kept in
 * FontState. The fontconfig config itself is loaded once per process.
 */
#include "platform/font/font_lookup.h"

#include <fontconfig/fontconfig.h>

#include <mutex>

#include "platform/font/font_state.h"
#include "platform/text/utf8.h"

namespace kit {
namespace {

// call_once makes concurrent first callers wait for a single load; the result can be null, which
// FindFace and FindFaceForCharacter turn into false.
FcConfig* Config() {
    FontState& s = GetFontState();
    std::call_once(s.fontconfigOnce, [&s] { s.fontconfig = FcInitLoadConfigAndFonts(); });
    return s.fontconfig;
}

std::string GetString(FcPattern* p, const char* object, int n = 0) {
    FcChar8* s = nullptr;
    return FcPatternGetString(p, object, n, &s) == FcResultMatch ? reinterpret_cast<const char*>(s) : std::string();
}

// Tries every family value of the match, ignoring case; a false result is how FindFace learns that
// the named face is not installed.
bool HasFamily(FcPattern* p, const char* name) {
    FcChar8* s = nullptr;
    for (int i = 0; FcPatternGetString(p, FC_FAMILY, i, &s) == FcResultMatch; ++i) {
        if (FcStrCmpIgnoreCase(s, reinterpret_cast<const FcChar8*>(name)) == 0) return true;
    }
    return false;
}

// Fails only when the match has no file. A missing index or weight falls back to 0 or regular. A
// regular face found for a bold request gets embolden set; a semibold or heavier one does not.
bool Describe(FcPattern* match, bool bold, FaceFile* out) {
    out->path = GetString(match, FC_FILE);
    if (out->path.empty()) return false;
    out->index = 0;
    FcPatternGetInteger(match, FC_INDEX, 0, &out->index);
    out->family = GetString(match, FC_FAMILY);
    int weight = FC_WEIGHT_REGULAR;
    FcPatternGetInteger(match, FC_WEIGHT, 0, &weight);
    out->embolden = bold && weight < FC_WEIGHT_DEMIBOLD;
    return true;
}

// Weight and scalability are added before substitution so that config rules and defaults see them;
// the same pattern is returned so callers can pass it straight to Match.
FcPattern* Prepare(FcPattern* p, bool bold) {
    FcPatternAddInteger(p, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddBool(p, FC_SCALABLE, FcTrue);
    FcConfigSubstitute(Config(), p, FcMatchPattern);
    FcDefaultSubstitute(p);
    return p;
}

// The match pattern is owned here and destroyed on every path; a null wantedFamily accepts any
// family.
bool Match(FcPattern* p, bool bold, FaceFile* out, const char* wantedFamily) {
    FcResult result;
    FcPattern* match = FcFontMatch(Config(), p, &result);
    bool ok =
        match != nullptr && (wantedFamily == nullptr || HasFamily(match, wantedFamily)) && Describe(match, bold, out);
    if (match != nullptr) FcPatternDestroy(match);
    return ok;
}

// A face named in kana is a Japanese face: its stand-in should set Japanese text.
bool HasKana(const std::string& name) {
    const char* p = name.c_str();
    while (*p != '\0') {
        char32_t c = NextCharacter(p);
        if (c >= 0x3040 && c <= 0x30FF) return true;
    }
    return false;
}

// A stand-in sans face that can at least write the missing face's own name.
bool FindStandIn(const std::string& name, bool bold, FaceFile* out) {
    // Only characters at or above 0x80 go into the charset, so an ASCII-only name asks for a plain
    // sans face. A name in kana also adds the Japanese language.
    FcPattern* p = FcPatternCreate();
    FcPatternAddString(p, FC_FAMILY, reinterpret_cast<const FcChar8*>("sans-serif"));
    FcCharSet* chars = FcCharSetCreate();
    const char* s = name.c_str();
    bool wide = false;
    while (*s != '\0') {
        char32_t c = NextCharacter(s);
        if (c >= 0x80) {
            FcCharSetAddChar(chars, c);
            wide = true;
        }
    }
    if (wide) FcPatternAddCharSet(p, FC_CHARSET, chars);
    FcCharSetDestroy(chars);
    if (HasKana(name)) FcPatternAddString(p, FC_LANG, reinterpret_cast<const FcChar8*>("ja"));
    // No family check here: whatever sans face fontconfig ranks best is accepted.
    bool ok = Match(Prepare(p, bold), bold, out, nullptr);
    FcPatternDestroy(p);
    return ok;
}

// The installed faces in order of preference for text the chosen face lacks, per weight.
FcFontSet* FallbackOrder(bool bold) {
    FontState& s = GetFontState();
    // The lock keeps two threads from building the same list; slot 0 is regular and slot 1 is
    // bold.
    std::lock_guard<std::mutex> lock(s.fallbackMutex);
    FcFontSet*& set = s.fallbackOrder[bold ? 1 : 0];
    if (set == nullptr) {
        FcPattern* p = FcPatternCreate();
        FcPatternAddString(p, FC_FAMILY, reinterpret_cast<const FcChar8*>("sans-serif"));
        FcPatternAddString(p, FC_LANG, reinterpret_cast<const FcChar8*>("ja"));
        Prepare(p, bold);
        FcResult result;
        // With trimming off, FcFontSort keeps every installed font in preference order; the set
        // stays cached for the process.
        set = FcFontSort(Config(), p, FcFalse, nullptr, &result);
        FcPatternDestroy(p);
    }
    return set;
}

}  // namespace

// fellBack is set only when a non-empty name is not installed. A null or empty name goes straight
// to the default sans face.
bool FindFace(const char* name, bool bold, FaceFile* out, bool* fellBack) {
    *fellBack = false;
    if (Config() == nullptr) return false;
    if (name != nullptr && name[0] != '\0') {
        FcPattern* p = FcPatternCreate();
        FcPatternAddString(p, FC_FAMILY, reinterpret_cast<const FcChar8*>(name));
        bool found = Match(Prepare(p, bold), bold, out, name);
        FcPatternDestroy(p);
        if (found) return true;
        *fellBack = true;
        return FindStandIn(name, bold, out);
    }
    FcPattern* p = FcPatternCreate();
    FcPatternAddString(p, FC_FAMILY, reinterpret_cast<const FcChar8*>("sans-serif"));
    bool found = Match(Prepare(p, bold), bold, out, nullptr);
    FcPatternDestroy(p);
    return found;
}

bool FindFaceForCharacter(char32_t c, bool bold, FaceFile* out) {
    if (Config() == nullptr) return false;
    FcFontSet* set = FallbackOrder(bold);
    if (set == nullptr) return false;
    for (int i = 0; i < set->nfont; ++i) {
        FcCharSet* chars = nullptr;
        // Entries without a charset are skipped; the first face in preference order that has c
        // wins.
        if (FcPatternGetCharSet(set->fonts[i], FC_CHARSET, 0, &chars) != FcResultMatch) continue;
        if (FcCharSetHasChar(chars, c)) return Describe(set->fonts[i], bold, out);
    }
    return false;
}

}  // namespace kit
