// Small builders shared by the unit tests: pattern-style file text and the fake kit's call texts.
#pragma once

#include <initializer_list>
#include <string>

// Lines joined with CR LF, the only line end of the text reader.
inline std::string CrLf(std::initializer_list<std::string> lines) {
    std::string out;
    for (const std::string& line : lines) out += line + "\r\n";
    return out;
}

// A DrawImageStretched call with transparency kept.
inline std::string Stretched(int x1, int y1, int x2, int y2, int handle) {
    return "DrawImageStretched(" + std::to_string(x1) + "," + std::to_string(y1) + "," + std::to_string(x2) + "," +
           std::to_string(y2) + "," + std::to_string(handle) + ",1)";
}

// A DrawImageQuad call with transparency kept.
inline std::string Quad(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4, int handle) {
    return "DrawImageQuad(" + std::to_string(x1) + "," + std::to_string(y1) + "," + std::to_string(x2) + "," +
           std::to_string(y2) + "," + std::to_string(x3) + "," + std::to_string(y3) + "," + std::to_string(x4) + "," +
           std::to_string(y4) + "," + std::to_string(handle) + ",1)";
}

// White text drawn with `font` at (x, y).
inline std::string Text(int x, int y, const std::string& text, int font) {
    return "DrawTextWithFont(" + std::to_string(x) + "," + std::to_string(y) + ",\"" + text + "\",16777215," +
           std::to_string(font) + ",0,0)";
}
