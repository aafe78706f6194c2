#include "platform/kit.h"
#include "platform/core/kit_state.h"

int LoadImageFile(const char* path, int) {
    kit::Log("Image load failed: %s (no decoder)", path ? path : "(null)");
    return -1;
}

int LoadImageTiles(const char* path, int count, int, int, int, int, ImageHandle* out, int) {
    for (int i = 0; out != nullptr && i < count; ++i) out[i] = -1;
    kit::Log("Image load failed: %s (no decoder)", path ? path : "(null)");
    return -1;
}

int QueryImageSize(ImageHandle, int*, int*) { return -1; }
