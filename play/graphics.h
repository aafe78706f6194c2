// The play view's pictures and fonts, and the routines that draw them on the canvas.
#pragma once

#include <string>

#include "common/geometry.h"
#include "common/media.h"
#include "platform/kit.h"

struct SpriteSheet {
    ImageHandle frames[16];
    int cellWidth;
    int cellHeight;
};

struct DigitStrip {
    ImageHandle digits[10];
    int cellWidth;
    int cellHeight;
};

extern FontHandle font48;
extern FontHandle font30;
extern FontHandle font36;
extern FontHandle font72;
extern FontHandle fontCaption;
extern FontHandle font14;

extern ImageInfo base1Image;
extern ImageInfo base2Image;
extern ImageInfo baseMeasureImage;
extern ImageInfo helpImage;
extern ImageInfo edgeFlashImage;
extern ImageInfo lineImage;
extern ImageInfo lineGraphImage;
extern ImageInfo longLineFlash1Image;
extern ImageInfo longLineFlash2Image;
extern SpriteSheet flashSheet;
extern SpriteSheet flashRepeatSheet;
extern SpriteSheet flashLongSheet;
extern SpriteSheet flashLongStartSheet;
extern SpriteSheet flashRepeatStartSheet;
extern SpriteSheet flashDragLongSheet;
extern SpriteSheet normalSheet;
extern SpriteSheet holdSheet;
extern SpriteSheet holdLineSheet;
extern SpriteSheet repeatStartSheet;
extern SpriteSheet repeatSheet;
extern SpriteSheet repeatLineSheet;
extern SpriteSheet repeatLongSheet;
extern SpriteSheet chainStartSheet;
extern SpriteSheet chainLineSheet;
extern SpriteSheet chainSheet;
// The ten note sheets, in the order in which they are loaded and released.
constexpr int kNoteSheetCount = 10;
extern SpriteSheet* const noteSheets[kNoteSheetCount];
extern ImageInfo maxFontImage;
extern DigitStrip comboDigits;

void CreateFonts();
void LoadPlayGraphics();
// The program's own pictures into the ten note sheets.
void LoadOwnNoteSheets();
ImageInfo LoadImageInfo(const std::string& path);
SpriteSheet LoadSpriteSheet(const std::string& path);
void DrawCanvasImage(ImageInfo image, double x, double y);
void DrawSpriteStrip(SpriteSheet sheet, double x1, double y1, double x2, double y2);

// Half the cell of a sheet and half a picture, in whole pixels.
inline int HalfWidth(const SpriteSheet& sheet) { return sheet.cellWidth / 2; }
inline int HalfHeight(const SpriteSheet& sheet) { return sheet.cellHeight / 2; }
inline int HalfWidth(const ImageInfo& image) { return image.width / 2; }
// The frame of a sheet that the animation shows now.
ImageHandle CurrentFrame(const SpriteSheet& sheet);
// A frame at canvas (x, y) in its own size.
void DrawFrameAt(ImageHandle frame, double x, double y);
// The sheet's current frame mirrored left to right into its cell at canvas (x, y).
void DrawMirroredCell(const SpriteSheet& sheet, double x, double y);
// A picture stretched over the canvas rectangle (left, top) to (right, top + height).
void DrawBand(ImageHandle image, double left, double right, double top, double height);
// A picture stretched over the canvas rectangle (x1, y1) to (x2, y2).
void DrawCanvasRect(ImageHandle image, double x1, double y1, double x2, double y2);
// White text with its top-left corner at canvas (x, y).
void DrawCanvasText(double x, double y, const char* text, FontHandle font);

// This file's globals to their process-start values (zero).
void ResetGraphicsGlobals();
