// The play view's display options, screenshots and reloads.
#pragma once

#include <string>

// Keys 1 to 6: flip one option flag per press.
void HandleOptionKeys(const char* keys);
// Up and Down: the play field's base picture.
void HandleBasePictureKeys(const char* keys);
// F3: the screen as it stands, as "./<title>_<measure>.jpg".
void SaveScreenshot();
// left Ctrl+left Shift+F12: settings and pattern with its media read again.
void ReloadAll();
// left Ctrl+F12 or R: the pattern read again without its media.
void ReloadPatternOnly();

// The title with every character a file name may not hold replaced by "_".
std::string FileSafeTitle(const std::string& title);
