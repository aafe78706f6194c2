// The frame loop.
#pragma once

// The entry point: start-up, the frame loop, shutdown. -1 when start-up failed, else 0.
int WinMain(void* instance, void* previousInstance, char* commandLine, int showCommand);

// Draws whichever screen is current and presents it. Returns 0.
int DrawFrame();
