// Start-up.
#pragma once

// 0 after a complete start-up; -1 when the platform could not be initialised.
int InitializeApplication();

// The state defaults that start-up sets.
void SetStateDefaults();
