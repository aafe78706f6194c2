// Finding font files with fontconfig: a face by name, with a fallback when it is not
// installed, and a face for a character the chosen one lacks.
#pragma once

#include <string>

namespace kit {

struct FaceFile {
    std::string path;
    int index = 0;  // face within a collection file
    std::string family;
    bool embolden = false;  // bold was asked for and the file is not bold
};

// `name` null or empty: the default sans face. `bold`: the heavier weight of the family.
// False when fontconfig finds no font at all.
bool FindFace(const char* name, bool bold, FaceFile* out, bool* fellBack);

// An installed face that has the character, preferring sans faces suited to Japanese text.
bool FindFaceForCharacter(char32_t c, bool bold, FaceFile* out);

}  // namespace kit
