/*
 * Loads the play view's pictures and fonts into globals and draws them in canvas coordinates,
 * which MapX and MapY turn into screen positions. Each sprite sheet is one picture cut into 16
 * frames in a 4 by 4 grid. The frame shown is picked from animPhase, which the clock advances, so
 * every sheet animates in step. LoadPlayGraphics and CreateFonts fill the globals, and
 * ResetGraphicsGlobals zeroes those defined here.
 */
#include "play/graphics.h"

#include <cmath>

#include "common/config.h"
#include "common/geometry.h"
#include "common/play_math.h"
#include "common/play_records.h"
#include "play/clock.h"

FontHandle font48;
FontHandle font30;
FontHandle font36;
FontHandle font72;
FontHandle fontCaption;
FontHandle font14;

ImageInfo base1Image;
ImageInfo base2Image;
ImageInfo baseMeasureImage;
ImageInfo helpImage;
ImageInfo edgeFlashImage;
ImageInfo lineImage;
ImageInfo lineGraphImage;
ImageInfo longLineFlash1Image;
ImageInfo longLineFlash2Image;
SpriteSheet flashSheet;
SpriteSheet flashRepeatSheet;
SpriteSheet flashLongSheet;
SpriteSheet flashLongStartSheet;
SpriteSheet flashRepeatStartSheet;
SpriteSheet flashDragLongSheet;
SpriteSheet normalSheet;
SpriteSheet holdSheet;
SpriteSheet holdLineSheet;
SpriteSheet repeatStartSheet;
SpriteSheet repeatSheet;
SpriteSheet repeatLineSheet;
SpriteSheet repeatLongSheet;
SpriteSheet chainStartSheet;
SpriteSheet chainLineSheet;
SpriteSheet chainSheet;
// Points at the ten note sheets in the same order as kOwnNoteSheetFiles, so LoadOwnNoteSheets and
// ResetGraphicsGlobals can walk them by index.
SpriteSheet* const noteSheets[kNoteSheetCount] = {
    &normalSheet,     &holdSheet,       &holdLineSheet,   &repeatStartSheet, &repeatSheet,
    &repeatLineSheet, &repeatLongSheet, &chainStartSheet, &chainLineSheet,   &chainSheet};
ImageInfo maxFontImage;
DigitStrip comboDigits;

namespace {

// The Japanese face is named in UTF-8, the kit's narrow code page.
const char kJapaneseFace[] = "\xE3\x83\xA1\xE3\x82\xA4\xE3\x83\xAA\xE3\x82\xAA";

// The program's own note pictures, in the order of noteSheets.
const char* const kOwnNoteSheetFiles[kNoteSheetCount] = {
    "_graphic/a_note_1_normal.png",      "_graphic/a_note_2_hold.png",       "_graphic/a_note_2_holdline.png",
    "_graphic/a_note_3_repeatstart.png", "_graphic/a_note_3_repeat.png",     "_graphic/a_note_3_repeatline.png",
    "_graphic/a_note_3_repeatlong.png",  "_graphic/a_note_4_chainstart.png", "_graphic/a_note_4_chainline.png",
    "_graphic/a_note_4_chain.png"};

// Truncates the constant times uiScale: 48 at a scale of 1.5 gives 72, and 14 at 0.5 gives 7.
int Scaled(double constant) { return TruncToInt(constant * uiScale); }

}  // namespace

ImageInfo LoadImageInfo(const std::string& path) {
    ImageInfo info{};
    info.handle = LoadImageFile(path.c_str(), 0);
    QueryImageSize(info.handle, &info.width, &info.height);
    return info;
}

SpriteSheet LoadSpriteSheet(const std::string& path) {
    SpriteSheet sheet{};
    for (ImageHandle& frame : sheet.frames) frame = -1;  // no valid frame unless the cut succeeds
    ImageInfo whole = LoadImageInfo(path);
    // Cuts the picture into 16 tiles, 4 across and 4 down, each a quarter of its width and height:
    // a 512 by 256 picture gives 128 by 64 cells.
    LoadImageTiles(path.c_str(), 16, 4, 4, whole.width / 4, whole.height / 4, sheet.frames, 0);
    // The cell size is read from frame 0 and stands for all 16.
    QueryImageSize(sheet.frames[0], &sheet.cellWidth, &sheet.cellHeight);
    // The whole picture serves only for its size and is released once the tiles are cut.
    ReleaseHandle(whole.handle, 0);
    return sheet;
}

void CreateFonts() {
    // Japanese picks the named face and type 0x22 for the first five fonts; other languages pass
    // no face and type 2.
    const bool japanese = language == "ja";
    const char* face = japanese ? kJapaneseFace : nullptr;
    const int type = japanese ? 0x22 : 2;
    font48 = CreateFontToHandle(face, Scaled(48), Scaled(36), type, -1, -1, 0, -1);
    font30 = CreateFontToHandle(face, Scaled(30), Scaled(18), type, -1, -1, 0, -1);
    font36 = CreateFontToHandle(face, Scaled(36), Scaled(36), type, -1, -1, 0, -1);
    font72 = CreateFontToHandle(face, Scaled(72), Scaled(36), type, -1, -1, 0, -1);
    // The caption's size also depends on the language: 14 in Japanese and 18 otherwise.
    fontCaption = CreateFontToHandle(face, Scaled(japanese ? 14 : 18), 3, type, -1, -1, 0, -1);
    // font14 takes type 0x22 whatever the language.
    font14 = CreateFontToHandle(face, Scaled(14), 3, 0x22, -1, -1, 0, -1);
}

void LoadOwnNoteSheets() {
    for (int i = 0; i < kNoteSheetCount; ++i) *noteSheets[i] = LoadSpriteSheet(kOwnNoteSheetFiles[i]);
}

void LoadPlayGraphics() {
    backgroundImage = LoadImageInfo("_graphic/_null.png");
    base1Image = LoadImageInfo("_graphic/base_1.png");
    base2Image = LoadImageInfo("_graphic/base_2.png");
    baseMeasureImage = LoadImageInfo("_graphic/base_measure1.png");
    headerImage = LoadImageInfo("_graphic/header.png");
    helpImage = LoadImageInfo("_graphic/help.png");
    edgeFlashImage = LoadImageInfo("_graphic/edgeflash.png");
    lineImage = LoadImageInfo("_graphic/line.png");
    lineGraphImage = LoadImageInfo("_graphic/linegraph.png");
    longLineFlash1Image = LoadImageInfo("_graphic/flash_longline_1.png");
    longLineFlash2Image = LoadImageInfo("_graphic/flash_longline_2.png");

    flashSheet = LoadSpriteSheet("_graphic/a_flash.png");
    flashRepeatSheet = LoadSpriteSheet("_graphic/a_flash_repeat.png");
    flashLongSheet = LoadSpriteSheet("_graphic/a_flash_long.png");
    flashLongStartSheet = LoadSpriteSheet("_graphic/a_flash_longstart.png");
    flashRepeatStartSheet = LoadSpriteSheet("_graphic/a_flash_repeatstart.png");
    flashDragLongSheet = LoadSpriteSheet("_graphic/a_flash_draglong.png");
    LoadOwnNoteSheets();

    maxFontImage = LoadImageInfo("_graphic/max_font.png");

    comboDigits = DigitStrip{};
    // As with the sheets, a failed cut leaves every digit at -1.
    for (ImageHandle& digit : comboDigits.digits) digit = -1;
    ImageInfo digitsWhole = LoadImageInfo("_graphic/max_number.png");
    // Ten tiles in one row, each a tenth of the width and the full height: a 400 by 60 picture
    // gives 40 by 60 digits.
    LoadImageTiles("_graphic/max_number.png", 10, 10, 1, digitsWhole.width / 10, digitsWhole.height, comboDigits.digits,
                   0);
    QueryImageSize(comboDigits.digits[0], &comboDigits.cellWidth, &comboDigits.cellHeight);
    ReleaseHandle(digitsWhole.handle, 0);

    movieImage = LoadImageInfo("_graphic/_null.png");

    DeactivateEffectsAndHolds();
}

// The picture keeps its pixel size in canvas units: it is stretched from (x, y) to (x + width, y +
// height), with both corners mapped.
void DrawCanvasImage(ImageInfo image, double x, double y) {
    DrawImageStretched(MapX(x), MapY(y), MapX(x + image.width), MapY(y + image.height), image.handle, 1);
}

// Draws the current frame as a band along the segment from (x1, y1) to (x2, y2); its corners are
// the two ends shifted both ways by (ox, oy), whose length is half the cell's height.
void DrawSpriteStrip(SpriteSheet sheet, double x1, double y1, double x2, double y2) {
    const double dx = x2 - x1;
    const double dy = y2 - y1;
    const double length = std::sqrt(dx * dx + dy * dy);
    // Coinciding points give no direction to draw along.
    if (!(length > 0) || !std::isfinite(length)) return;
    // Clamped because rounding can push dx / length just outside [-1, 1], where acos is undefined.
    const double cosine = std::fmax(-1.0, std::fmin(1.0, dx / length));
    const double phi = std::acos(cosine);
    const double theta = (phi * static_cast<double>(57.295826f) - 90) * static_cast<double>(0.01745328f);
    const double h = static_cast<double>(sheet.cellHeight / 2);
    const double a = std::cos(theta) * h;
    const double b = std::sin(theta) * h;
    // acos gives only angles from 0 to pi, so the sign of dy picks which side ox lies on.
    const double ox = dy > 0 ? a : -a;
    const double oy = b;
    DrawImageQuad(MapX(x1 + ox), MapY(y1 + oy), MapX(x2 + ox), MapY(y2 + oy), MapX(x2 - ox), MapY(y2 - oy),
                  MapX(x1 - ox), MapY(y1 - oy), CurrentFrame(sheet), 1);
}

// FloorMod keeps the index within 0 to 15 even for a negative phase; the clock's phase of 4 for a
// scrollTick of 100 picks frame 4.
ImageHandle CurrentFrame(const SpriteSheet& sheet) { return sheet.frames[FloorMod(animPhase, 16)]; }

// Draws the frame at the size its own handle reports, not at a sheet's cell size.
void DrawFrameAt(ImageHandle frame, double x, double y) {
    int w = 0;
    int h = 0;
    QueryImageSize(frame, &w, &h);
    DrawImageStretched(MapX(x), MapY(y), MapX(x + w), MapY(y + h), frame, 1);
}

void DrawMirroredCell(const SpriteSheet& sheet, double x, double y) {
    const double right = x + sheet.cellWidth;
    const double bottom = y + sheet.cellHeight;
    // The quad starts at the cell's top-right corner and goes on to the top-left, so the picture's
    // left edge lands on the right.
    DrawImageQuad(MapX(right), MapY(y), MapX(x), MapY(y), MapX(x), MapY(bottom), MapX(right), MapY(bottom),
                  CurrentFrame(sheet), 1);
}

void DrawBand(ImageHandle image, double left, double right, double top, double height) {
    DrawCanvasRect(image, left, top, right, top + height);
}

void DrawCanvasRect(ImageHandle image, double x1, double y1, double x2, double y2) {
    DrawImageStretched(MapX(x1), MapY(y1), MapX(x2), MapY(y2), image, 1);
}

void DrawCanvasText(double x, double y, const char* text, FontHandle font) {
    DrawTextWithFont(MapX(x), MapY(y), text, 0xFFFFFF, font, 0, 0);
}

// Zeroes the fonts, images, sheets and digits; the note sheets are reached through noteSheets.
void ResetGraphicsGlobals() {
    font48 = font30 = font36 = font72 = fontCaption = font14 = 0;
    for (ImageInfo* i : {&base1Image, &base2Image, &baseMeasureImage, &helpImage, &edgeFlashImage, &lineImage,
                         &lineGraphImage, &longLineFlash1Image, &longLineFlash2Image, &maxFontImage}) {
        *i = ImageInfo{};
    }
    for (SpriteSheet* s : {&flashSheet, &flashRepeatSheet, &flashLongSheet, &flashLongStartSheet,
                           &flashRepeatStartSheet, &flashDragLongSheet}) {
        *s = SpriteSheet{};
    }
    for (SpriteSheet* s : noteSheets) *s = SpriteSheet{};
    comboDigits = DigitStrip{};
}
