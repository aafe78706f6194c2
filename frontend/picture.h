// A picture file with its loaded image, shared by the title screen, the selection screen and the
// note skin thumbnails.
#pragma once

#include <string>

#include "platform/kit.h"

struct Picture {
    int sourceWidth = -1;
    int sourceHeight = -1;
    std::string file;
    ImageHandle handle = -1;
    int width = -1;
    int height = -1;
    ImageHandle sourceHandle = -1;

    Picture() = default;
    explicit Picture(std::string path) : file(std::move(path)) {}
};

// Loads `file`. On failure only sourceHandle changes (to -1).
void LoadPicture(Picture& picture);
// Frees the image and sets every int to -1; `file` stays so the picture can be loaded again.
void ReleasePicture(Picture& picture);
// Draws the picture at its own size with its top-left corner at the canvas point (x, y).
void DrawPicture(const Picture& picture, double x, double y);
// The same, stretched to width x height canvas units.
void DrawPictureSized(const Picture& picture, double x, double y, double width, double height);
