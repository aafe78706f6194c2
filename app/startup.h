// Start-up and the frame loop.
#pragma once

// 0 after a complete start-up; -1 when the platform could not be initialised.
int InitializeApplication();

// The state defaults that start-up sets.
void SetStateDefaults();

// The entry point: start-up, the frame loop, shutdown. -1 when start-up failed, else 0.
int WinMain(void* instance, void* previousInstance, char* commandLine, int showCommand);
