// Fonts and text: FreeType faces found with fontconfig, glyphs cached in textures.
#include <algorithm>
#include <memory>
#include <set>
#include <string>

#include "platform/core/handles.h"
#include "platform/core/kit_state.h"
#include "platform/core/subsystems.h"
#include "platform/font/font_face.h"
#include "platform/font/font_state.h"
#include "platform/kit.h"
#include "platform/render/frame_record.h"
#include "platform/text/utf8.h"

namespace kit {
namespace {

// A size of zero or below asks for 16 pixels.
constexpr int kDefaultSize = 16;
// Thickness runs 0 to 9 with 6 normal; heavier asks for the bold weight.
constexpr int kBoldThickness = 7;

HandleTable<Font>& Fonts() { return GetFontState().fonts; }

}  // namespace

// The function-local static is built on first use, so fonts can be created before start-up.
FontState& GetFontState() {
    static FontState state;
    return state;
}

void FontsReleaseAll() { Fonts().Clear(); }
void ResetFontState() {
    FontsReleaseAll();
    GetFontState().reportedStandIns.clear();
}
int ReleaseFont(int handle) {
    // Its handle may come back for another font.
    FrameNotRecorded();
    return Fonts().Remove(handle) ? 0 : -1;
}

}  // namespace kit

// The size is in pixels. A thickness of 7 or more loads bold, so 6 is regular. Types 0 and 1 draw
// without antialiasing. The unnamed parameters are ignored.
FontHandle CreateFontToHandle(const char* face, int size, int thickness, int type, int, int, int, FontHandle) {
    kit::WaitWhileInactive();
    int pixels = size > 0 ? size : kit::kDefaultSize;
    bool bold = thickness >= kit::kBoldThickness;
    bool antialiased = type != 0 && type != 1;
    auto font = std::make_unique<kit::Font>();
    std::string standIn;
    if (!font->Open(face, pixels, bold, antialiased, &standIn)) {
        kit::Log("Font could not be made: %s, %d pixels", face ? face : "(default)", pixels);
        return -1;
    }
    // The set's insert succeeds only the first time, so each missing face name is logged once.
    if (!standIn.empty() && kit::GetFontState().reportedStandIns.insert(face).second) {
        kit::Log("Font %s is not installed; using %s", face, standIn.c_str());
    }
    int handle = kit::Fonts().Add(std::move(font));
    // Add returns a negative handle when the table is full, and that handle is passed on as the
    // failure.
    if (handle < 0) kit::Log("Font could not be made: %s (no handles left)", face ? face : "(default)");
    return handle;
}

// The text is not drawn here: the call holds position, colour, font handle and text, and is handed
// to Recorded together with TextNow.
int DrawTextWithFont(int x, int y, const char* text, unsigned color, FontHandle font, unsigned, int) {
    kit::WaitWhileInactive();
    kit::Font* f = kit::Fonts().Get(font);
    if (!kit::IsUp() || f == nullptr || text == nullptr) return -1;
    const kit::Video& v = kit::GetVideo();
    kit::DrawCall call;
    call.kind = kit::DrawCall::Kind::Text;
    call.blendMode = v.blendMode;
    call.blendParam = v.blendParam;
    call.count = 2;
    call.xy[0] = x;
    call.xy[1] = y;
    call.color = color;
    call.handle = font;
    call.text = text;
    return kit::Recorded(call, kit::TextNow);
}

int kit::TextNow(const DrawCall& call) {
    // The font is looked up again from the handle, since it may have been released since the call
    // was made; the result is then -1.
    kit::Font* f = kit::Fonts().Get(call.handle);
    if (f == nullptr) return -1;
    const int x = call.xy[0];
    const int y = call.xy[1];
    const unsigned color = call.color;
    const char* text = call.text.c_str();
    kit::Video& v = kit::GetVideo();
    kit::BindCurrentTarget();
    // The colour is 0xRRGGBB: 0xFF8000 gives r = 255, g = 128, b = 0.
    Uint8 r = (color >> 16) & 0xFF;
    Uint8 g = (color >> 8) & 0xFF;
    Uint8 b = color & 0xFF;
    // Only blend mode 1 takes its alpha from the blend parameter, clamped so that 300 gives 255.
    Uint8 alpha = v.blendMode == 1 ? static_cast<Uint8>(std::clamp(v.blendParam, 0, 255)) : 255;
    // y is the top of the line; glyphs hang from the baseline below it.
    int baseline = y + f->Ascender();
    long pen = 0;  // 26.6 pixels
    for (const char* p = text; *p != '\0';) {
        // The cast is there because Place records its page in the cached glyph.
        kit::Glyph& glyph = const_cast<kit::Glyph&>(f->GlyphFor(kit::NextCharacter(p)));
        if (f->Place(glyph, v.renderer)) {
            SDL_Texture* page = f->Page(glyph.page);
            SDL_SetTextureColorMod(page, r, g, b);
            SDL_SetTextureAlphaMod(page, alpha);
            // The pen is rounded to the nearest pixel: 100/64 gives (100 + 32) >> 6 = 2.
            SDL_Rect target{x + static_cast<int>((pen + 32) >> 6) + glyph.left, baseline - glyph.top, glyph.width,
                            glyph.height};
            SDL_RenderCopy(v.renderer, page, &glyph.rect, &target);
        }
        // A glyph that could not be placed still moves the pen.
        pen += glyph.advance;
    }
    return 0;
}

// A negative count measures the whole string. The count is in characters, not bytes. The rounding
// matches TextNow, so the width agrees with what is drawn.
int MeasureTextWidth(const char* text, int characters, FontHandle font, int) {
    kit::Font* f = kit::Fonts().Get(font);
    if (f == nullptr || text == nullptr) return -1;
    long pen = 0;
    int counted = 0;
    for (const char* p = text; *p != '\0' && (characters < 0 || counted < characters); ++counted) {
        pen += f->GlyphFor(kit::NextCharacter(p)).advance;
    }
    return static_cast<int>((pen + 32) >> 6);
}
