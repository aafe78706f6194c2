// Text files read line by line: the whole file is decoded to UTF-8 when opened.
#include <sys/stat.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

#include "platform/core/kit_state.h"
#include "platform/files/path.h"
#include "platform/kit.h"
#include "platform/text/text_decode.h"

namespace {

struct TextFile {
    std::string text;
    std::size_t position = 0;
};

std::map<int, TextFile>& Files() {
    static std::map<int, TextFile> files;
    return files;
}
int nextFile = 1;

TextFile* Find(FileHandle handle) {
    auto it = Files().find(handle);
    return it == Files().end() ? nullptr : &it->second;
}

bool AtLineEnd(const std::string& t, std::size_t i) {
    return t[i] == '\0' || (t[i] == '\r' && i + 1 < t.size() && t[i + 1] == '\n');
}

std::size_t LineEndLength(const std::string& t, std::size_t i) { return t[i] == '\0' ? 1 : 2; }

// Bytes of a UTF-8 character that starts with this byte (1 for a stray continuation byte).
std::size_t CharLength(unsigned char c) {
    if (c >= 0xF0 && c < 0xF8) return 4;
    if (c >= 0xE0) return c < 0xF0 ? 3 : 1;
    if (c >= 0xC0) return 2;
    return 1;
}

}  // namespace

FileHandle OpenTextFile(const char* path, int) {
    if (path == nullptr) return 0;
    kit::WaitWhileInactive();
    std::string resolved = kit::ResolvePath(path);
    struct stat st;
    if (stat(resolved.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
        kit::Log("Text file could not be opened: %s", path);
        return 0;
    }
    std::ifstream in(resolved, std::ios::binary);
    if (!in) {
        kit::Log("Text file could not be opened: %s", path);
        return 0;
    }
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) {
        kit::Log("Text file could not be read: %s", path);
        return 0;
    }
    int handle = nextFile++;
    Files()[handle] = TextFile{kit::DecodeToUtf8(bytes), 0};
    return handle;
}

int IsTextFileAtEnd(FileHandle handle) {
    TextFile* f = Find(handle);
    if (f == nullptr) return -1;
    return f->position >= f->text.size() ? 1 : 0;
}

int ReadTextLine(char* buffer, int size, FileHandle handle) {
    TextFile* f = Find(handle);
    if (f == nullptr || buffer == nullptr || size <= 0) return -1;
    const std::string& t = f->text;
    const std::size_t limit = static_cast<std::size_t>(size - 1);
    std::size_t i = f->position;
    std::size_t count = 0;
    while (i < t.size() && !AtLineEnd(t, i)) {
        std::size_t len = CharLength(static_cast<unsigned char>(t[i]));
        if (i + len > t.size()) len = t.size() - i;
        if (count + len > limit) break;  // never cut a character in two
        std::memcpy(buffer + count, t.data() + i, len);
        count += len;
        i += len;
    }
    if (i < t.size() && AtLineEnd(t, i)) i += LineEndLength(t, i);
    if (count == 0 && limit > 0 && i == f->position && i < t.size()) {
        // A buffer too small for even one character: deliver single bytes rather than stall.
        buffer[count++] = t[i++];
    }
    buffer[count] = '\0';
    f->position = i;
    return static_cast<int>(count);
}

int CloseTextFile(FileHandle handle) { return Files().erase(handle) > 0 ? 0 : -1; }
