// The play view's pictures and fonts, the canvas mapping, and the two drawing routines.
#pragma once

#include <string>

#include "platform/kit.h"

struct ImageInfo {
    ImageHandle handle;
    int width;
    int height;
};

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

// Canvas mapping: canvas (x, y) lands at window (trunc(x * drawScale), trunc(y * drawScale + drawOffsetY)).
extern double drawScale;
extern double drawOffsetY;

extern FontHandle font48;
extern FontHandle font30;
extern FontHandle font36;
extern FontHandle font72;
extern FontHandle fontCaption;
extern FontHandle font14;

extern ImageInfo backgroundImage;
extern ImageInfo base1Image;
extern ImageInfo base2Image;
extern ImageInfo baseMeasureImage;
extern ImageInfo headerImage;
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
extern ImageInfo maxFontImage;
extern DigitStrip comboDigits;
extern ImageInfo movieImage;

void CreateFonts();
void LoadPlayGraphics();
ImageInfo LoadImageInfo(const std::string& path);
SpriteSheet LoadSpriteSheet(const std::string& path);
void DrawCanvasImage(ImageInfo image, double x, double y);
void DrawSpriteStrip(SpriteSheet sheet, double x1, double y1, double x2, double y2);

// Puts this file's globals back to their process-start values (zero), for tests.
void ResetGraphicsGlobals();
