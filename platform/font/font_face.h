// One created font: its FreeType faces (the chosen one and stand-ins for characters it
// lacks), the glyphs it has rendered, and the textures they are cached in.
#pragma once

#include <SDL.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/font/font_lookup.h"

namespace kit {

struct Glyph {
    int advance = 0;  // 26.6 pixels
    int left = 0;     // bitmap offset from the pen, pixels
    int top = 0;      // bitmap top above the baseline, pixels
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> coverage;  // until it is placed in a texture
    int page = -1;                       // texture page once placed
    SDL_Rect rect{0, 0, 0, 0};
};

class Font {
public:
    // False when no face can be opened; `fellBackTo` names the stand-in for a missing face.
    bool Open(const char* name, int pixelSize, bool bold, bool antialiased, std::string* fellBackTo);
    ~Font();

    // The glyph for a character, rendered on first use.
    const Glyph& GlyphFor(char32_t c);
    // Puts the glyph in a texture page of the renderer; false when that fails.
    bool Place(Glyph& glyph, SDL_Renderer* renderer);
    SDL_Texture* Page(int page) const { return pages_[page].texture; }
    int Ascender() const { return ascender_; }

private:
    struct LoadedFace {
        FT_Face face = nullptr;
        bool embolden = false;
    };
    struct PageState {
        SDL_Texture* texture = nullptr;
        int size = 0;
        int x = 0;
        int y = 0;
        int shelf = 0;
    };

    int FaceIndexFor(char32_t c);
    int AddFace(const FaceFile& file);
    void Render(int faceIndex, char32_t c, Glyph* glyph);

    int pixelSize_ = 0;
    bool bold_ = false;
    bool antialiased_ = true;
    int ascender_ = 0;
    std::vector<LoadedFace> faces_;
    std::unordered_map<std::string, int> facesByFile_;
    std::unordered_map<char32_t, int> faceForCharacter_;
    std::unordered_map<char32_t, Glyph> glyphs_;
    std::vector<PageState> pages_;
};

}  // namespace kit
