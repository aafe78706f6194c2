/*
 * Passes a program's text line to the kit log; null gives -1.
 */
#include "platform/core/kit_state.h"
#include "platform/kit.h"

int WriteLogLine(const char* text) {
    if (text == nullptr) return -1;
    kit::Log("%s", text);
    return 0;
}
