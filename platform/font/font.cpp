#include "platform/kit.h"
#include "platform/core/subsystems.h"

FontHandle CreateFontToHandle(const char*, int, int, int, int, int, int, FontHandle) { return -1; }
int DrawTextWithFont(int, int, const char*, unsigned, FontHandle, unsigned, int) { return -1; }
int MeasureTextWidth(const char*, int, FontHandle, int) { return -1; }

namespace kit {
void FontsReleaseAll() {}
int ReleaseFont(int) { return -1; }
}  // namespace kit
