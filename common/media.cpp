/*
 * Defines the pattern media globals, and ResetMediaGlobals zeroes every image, the sound handle
 * and both started flags.
 */
#include "common/media.h"

ImageInfo backgroundImage;
ImageInfo headerImage;
ImageInfo movieImage;
SoundHandle bgmSound;
int bgmStarted;
int movieStarted;

void ResetMediaGlobals() {
    backgroundImage = headerImage = movieImage = ImageInfo{};
    bgmSound = 0;
    bgmStarted = movieStarted = 0;
}
