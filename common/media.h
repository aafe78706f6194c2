// The loaded pattern's media, which every load replaces, and whether playback has started them.
#pragma once

#include "platform/kit.h"

struct ImageInfo {
    ImageHandle handle;
    int width;
    int height;
};

extern ImageInfo backgroundImage;
extern ImageInfo headerImage;
extern ImageInfo movieImage;
extern SoundHandle bgmSound;
extern int bgmStarted;
extern int movieStarted;

// This file's globals to their process-start values (zero).
void ResetMediaGlobals();
