/*
 * Gives each created font its FreeType faces and glyphs, and caches the glyphs' coverage in
 * texture pages. Open looks up the asked-for face and loads it as face 0. GlyphFor renders a
 * character on first use, from a face chosen by FaceIndexFor, which tries face 0, then faces
 * already loaded, then asks the lookup for another. Place later copies that glyph's coverage into
 * shelf-packed ARGB pages and frees it. All fonts share one FreeType library, made once.
 */
#include "platform/font/font_face.h"

#include FT_SYNTHESIS_H

#include <algorithm>

#include "platform/font/font_state.h"
#include "platform/render/texture_write.h"

namespace kit {
namespace {

// Pages are 512 pixels square, unless a glyph is larger than that; then its page is made as large
// as the glyph.
constexpr int kPageSize = 512;
constexpr int kGap = 1;  // keeps neighbouring glyphs out of each other's edges

// call_once runs the initialisation at most once. A failure leaves the library null for good, so
// every later Open returns false.
FT_Library Library() {
    FontState& s = GetFontState();
    std::call_once(s.freetypeOnce, [&s] {
        FT_Library l = nullptr;
        s.freetype = FT_Init_FreeType(&l) == 0 ? l : nullptr;
    });
    return s.freetype;
}

// One byte per pixel comes out. Mono bitmaps pack eight pixels per byte, highest bit first: for x
// = 10 the code reads byte 1 with mask 0x80 >> 2 = 0x20.
void CopyCoverage(const FT_Bitmap& bitmap, Glyph* g) {
    g->width = static_cast<int>(bitmap.width);
    g->height = static_cast<int>(bitmap.rows);
    g->coverage.assign(static_cast<std::size_t>(g->width) * g->height, 0);
    for (int y = 0; y < g->height; ++y) {
        const unsigned char* row = bitmap.buffer + static_cast<std::ptrdiff_t>(y) * bitmap.pitch;
        std::uint8_t* out = g->coverage.data() + static_cast<std::size_t>(y) * g->width;
        for (int x = 0; x < g->width; ++x) {
            if (bitmap.pixel_mode == FT_PIXEL_MODE_MONO) {
                out[x] = (row[x / 8] & (0x80 >> (x % 8))) ? 255 : 0;
            } else {
                out[x] = row[x];
            }
        }
    }
}

}  // namespace

// The settings are stored before any face is loaded because AddFace sizes each face with
// pixelSize_.
bool Font::Open(const char* name, int pixelSize, bool bold, bool antialiased, std::string* fellBackTo) {
    pixelSize_ = pixelSize;
    bold_ = bold;
    antialiased_ = antialiased;
    FaceFile file;
    bool fellBack = false;
    if (Library() == nullptr || !FindFace(name, bold, &file, &fellBack)) return false;
    if (fellBack) *fellBackTo = file.family;
    if (AddFace(file) != 0) return false;
    // The 26.6 ascender is rounded up to whole pixels: 900 gives (900 + 63) >> 6 = 15.
    ascender_ = static_cast<int>((faces_[0].face->size->metrics.ascender + 63) >> 6);
    return true;
}

Font::~Font() {
    for (PageState& p : pages_) {
        DestroyTexture(p.texture);
    }
    for (LoadedFace& f : faces_) FT_Done_Face(f.face);
}

// The key is the path plus the face index, so asking again for a file already loaded returns its
// existing index and does not open it twice. The result is -1 when FreeType cannot open or size
// the face.
int Font::AddFace(const FaceFile& file) {
    std::string key = file.path + "#" + std::to_string(file.index);
    auto it = facesByFile_.find(key);
    if (it != facesByFile_.end()) return it->second;
    FT_Face face = nullptr;
    if (FT_New_Face(Library(), file.path.c_str(), file.index, &face) != 0) return -1;
    if (FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixelSize_)) != 0) {
        FT_Done_Face(face);
        return -1;
    }
    faces_.push_back({face, file.embolden});
    int index = static_cast<int>(faces_.size()) - 1;
    facesByFile_[key] = index;
    return index;
}

// A result of 0 can also mean that no face has the character; face 0 then draws its missing-glyph
// box. Every answer is cached, that one included, so the lookup runs once per character.
int Font::FaceIndexFor(char32_t c) {
    if (FT_Get_Char_Index(faces_[0].face, c) != 0) return 0;
    auto it = faceForCharacter_.find(c);
    if (it != faceForCharacter_.end()) return it->second;
    int index = 0;  // nobody has it: the chosen face's missing-glyph box
    for (std::size_t i = 1; i < faces_.size() && index == 0; ++i) {
        if (FT_Get_Char_Index(faces_[i].face, c) != 0) index = static_cast<int>(i);
    }
    FaceFile file;
    if (index == 0 && FindFaceForCharacter(c, bold_, &file)) {
        int added = AddFace(file);
        // If the lookup hands back face 0's own file, AddFace returns 0. Together with a failed
        // add (-1), this keeps the index at 0.
        if (added > 0 && FT_Get_Char_Index(faces_[added].face, c) != 0) index = added;
    }
    faceForCharacter_[c] = index;
    return index;
}

// A failed load or render leaves the glyph's fields at zero, so it draws nothing. The advance is
// read after emboldening, so it includes the added width.
void Font::Render(int faceIndex, char32_t c, Glyph* g) {
    FT_Face face = faces_[faceIndex].face;
    FT_UInt index = FT_Get_Char_Index(face, c);
    if (FT_Load_Glyph(face, index, antialiased_ ? FT_LOAD_TARGET_NORMAL : FT_LOAD_TARGET_MONO) != 0) return;
    if (faces_[faceIndex].embolden) FT_GlyphSlot_Embolden(face->glyph);
    g->advance = static_cast<int>(face->glyph->advance.x);
    if (FT_Render_Glyph(face->glyph, antialiased_ ? FT_RENDER_MODE_NORMAL : FT_RENDER_MODE_MONO) != 0) return;
    g->left = face->glyph->bitmap_left;
    g->top = face->glyph->bitmap_top;
    CopyCoverage(face->glyph->bitmap, g);
}

// Glyphs are cached even when rendering failed. References into the unordered_map stay valid as it
// grows.
const Glyph& Font::GlyphFor(char32_t c) {
    auto it = glyphs_.find(c);
    if (it != glyphs_.end()) return it->second;
    Glyph& g = glyphs_[c];
    Render(FaceIndexFor(c), c, &g);
    return g;
}

bool Font::Place(Glyph& g, SDL_Renderer* renderer) {
    // An empty glyph, such as a space, is never placed and returns false on every call.
    if (g.page >= 0) return true;
    if (g.width == 0 || g.height == 0 || renderer == nullptr) return false;
    // Shelf packing: glyphs side by side in rows; a new row, then a new page, when full.
    PageState* page = pages_.empty() ? nullptr : &pages_.back();
    // When the row is full, the next shelf starts below the tallest glyph of the current row, plus
    // the gap.
    if (page != nullptr && page->x + g.width > page->size) {
        page->x = 0;
        page->y += page->shelf + kGap;
        page->shelf = 0;
    }
    // Only the last page is filled. Space left on earlier pages is never revisited.
    if (page == nullptr || page->y + g.height > page->size) {
        PageState fresh;
        fresh.size = std::max({kPageSize, g.width, g.height});
        fresh.texture =
            SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, fresh.size, fresh.size);
        if (fresh.texture == nullptr) return false;
        SDL_SetTextureBlendMode(fresh.texture, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(fresh.texture, SDL_ScaleModeNearest);
        pages_.push_back(fresh);
        page = &pages_.back();
    }
    SDL_Rect rect{page->x, page->y, g.width, g.height};
    std::vector<std::uint32_t> argb(g.coverage.size());
    // Coverage becomes alpha on white, so the colour mod tints the glyph: coverage 128 gives
    // 0x80FFFFFF.
    for (std::size_t i = 0; i < argb.size(); ++i) argb[i] = (std::uint32_t{g.coverage[i]} << 24) | 0xFFFFFFu;
    if (UpdateTexturePixels(page->texture, &rect, argb.data(), g.width * 4) != 0) return false;
    page->x += g.width + kGap;
    page->shelf = std::max(page->shelf, g.height);
    g.page = static_cast<int>(pages_.size()) - 1;
    g.rect = rect;
    // The coverage is dropped once uploaded; the page and rect now describe the glyph.
    g.coverage = {};
    return true;
}

}  // namespace kit
