#include "platform/kit.h"
#include "platform/core/kit_state.h"

int SetBlendState(int mode, int param) {
    kit::GetVideo().blendMode = mode;
    kit::GetVideo().blendParam = param;
    return 0;
}

int SetTextureFiltering(int mode) {
    kit::GetVideo().bilinear = mode != 0;
    return 0;
}

int DrawRectangle(int, int, int, int, unsigned, int) { return -1; }
int DrawImageStretched(int, int, int, int, ImageHandle, int) { return -1; }
int DrawImageQuad(int, int, int, int, int, int, int, int, ImageHandle, int) { return -1; }
