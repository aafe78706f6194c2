/*
 * Loads, frees and draws Picture records through the kit's image calls. A load records the source
 * image's handle and size and uses them unchanged as the drawn ones. Drawing maps canvas units to
 * screen pixels through drawScale and drawOffsetY.
 */
#include "frontend/picture.h"

#include "play/graphics.h"

void LoadPicture(Picture& picture) {
    picture.sourceHandle = LoadImageFile(picture.file.c_str(), 0);
    if (picture.sourceHandle == -1) return;
    QueryImageSize(picture.sourceHandle, &picture.sourceWidth, &picture.sourceHeight);
    picture.handle = picture.sourceHandle;
    picture.height = picture.sourceHeight;
    picture.width = picture.sourceWidth;
}

void ReleasePicture(Picture& picture) {
    ReleaseHandle(picture.sourceHandle, 0);
    picture.sourceHandle = -1;
    picture.sourceWidth = -1;
    picture.sourceHeight = -1;
    picture.handle = -1;
    picture.height = -1;
    picture.width = -1;
}

// For example, with drawScale 0.5 and drawOffsetY 20, the canvas box at (100, 200) sized 320 x 180
// becomes the screen corners (50, 120) and (210, 210).
void DrawPictureSized(const Picture& picture, double x, double y, double width, double height) {
    // An unloaded picture is passed on as -1, which the kit draws as nothing.
    DrawImageStretched(static_cast<int>(x * drawScale), static_cast<int>(y * drawScale + drawOffsetY),
                       static_cast<int>((x + width) * drawScale),
                       static_cast<int>((y + height) * drawScale + drawOffsetY), picture.handle, 1);
}

void DrawPicture(const Picture& picture, double x, double y) {
    DrawPictureSized(picture, x, y, picture.width, picture.height);
}
