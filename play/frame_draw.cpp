#include "play/frame_draw.h"

#include "platform/kit.h"

int bgmStarted;
int frameParity;

// Until the screens are drawn, a frame is a cleared back buffer, presented.
void DrawFrame() {
    ClearRenderTarget(nullptr);
    PresentFrame();
}

void ResetFrameDrawGlobals() { bgmStarted = frameParity = 0; }
