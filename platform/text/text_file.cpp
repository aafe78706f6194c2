// Text files read line by line: decoded to UTF-8 when opened, at most kTextFileLimit bytes of them.
#include "platform/text/text_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <map>
#include <string>

#include "platform/core/kit_state.h"
#include "platform/core/subsystems.h"
#include "platform/files/open_file.h"
#include "platform/files/path.h"
#include "platform/text/text_decode.h"
#include "platform/text/text_lines.h"

namespace {

struct TextFile {
    std::string text;
    std::size_t position = 0;
};

// The text side's state: the files open for reading. They may be opened before start-up.
struct TextState {
    std::map<int, TextFile> files;
    int nextFile = 1;  // kept by a shut-down: a handle from before never reads a later file
};

TextState& Text() {
    static TextState state;
    return state;
}

std::map<int, TextFile>& Files() { return Text().files; }

TextFile* Find(FileHandle handle) {
    auto it = Files().find(handle);
    return it == Files().end() ? nullptr : &it->second;
}

enum class ReadResult { Whole, Cut, Failed };

// The file's bytes, no more than the limit: only that much is ever held, whatever the file's size.
ReadResult ReadLimited(const std::string& path, std::string* bytes, std::string* why) {
    const int fd = kit::OpenRegularFile(path.c_str(), why);
    if (fd < 0) return ReadResult::Failed;
    struct stat st;
    if (fstat(fd, &st) != 0) {
        *why = std::strerror(errno);
        close(fd);
        return ReadResult::Failed;
    }
    const std::size_t wanted = kit::kTextFileLimit + 1;  // one byte more tells a cut file
    bytes->resize(st.st_size > 0 ? std::min(wanted, static_cast<std::size_t>(st.st_size) + 1) : 65536);
    std::size_t have = 0;
    for (;;) {
        if (have == bytes->size()) {
            if (have >= wanted) break;
            bytes->resize(std::min(wanted, have * 2));
        }
        const ssize_t n = read(fd, bytes->data() + have, bytes->size() - have);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            *why = std::strerror(errno);
            close(fd);
            return ReadResult::Failed;
        }
        if (n == 0) break;
        have += static_cast<std::size_t>(n);
    }
    close(fd);
    const bool cut = have > kit::kTextFileLimit;
    bytes->resize(cut ? kit::kTextFileLimit : have);
    return cut ? ReadResult::Cut : ReadResult::Whole;
}

FileHandle Keep(std::string text) {
    const int handle = Text().nextFile++;
    Files()[handle] = TextFile{std::move(text), 0};
    return handle;
}

}  // namespace

namespace kit {

FileHandle OpenTextBuffer(std::string_view bytes) { return Keep(DecodeToUtf8(bytes)); }

void ResetTextState() { Files().clear(); }

}  // namespace kit

FileHandle OpenTextFile(const char* path, int) {
    if (path == nullptr) return 0;
    kit::WaitWhileInactive();
    std::string bytes;
    std::string why;
    const ReadResult result = ReadLimited(kit::ResolvePath(path), &bytes, &why);
    if (result == ReadResult::Failed) {
        kit::Log("Text file could not be opened: %s (%s)", path, why.c_str());
        return 0;
    }
    std::string text = kit::DecodeToUtf8(bytes);
    bytes = std::string();
    if (result == ReadResult::Cut) {
        // No real file is this large: keep the whole lines of its start, never half of one.
        const std::size_t end = text.find_last_of(std::string_view("\n\0", 2));
        if (end != std::string::npos) text.resize(end + 1);
        kit::Log("Text file is larger than %zu MiB; only its lines within the first %zu MiB are read: %s",
                 kit::kTextFileLimit >> 20, kit::kTextFileLimit >> 20, path);
    }
    return Keep(std::move(text));
}

int IsTextFileAtEnd(FileHandle handle) {
    TextFile* f = Find(handle);
    if (f == nullptr) return -1;
    return f->position >= f->text.size() ? 1 : 0;
}

int ReadTextLine(char* buffer, int size, FileHandle handle) {
    TextFile* f = Find(handle);
    if (f == nullptr) return -1;
    return kit::ReadLineFrom(f->text, &f->position, buffer, size);
}

int CloseTextFile(FileHandle handle) { return Files().erase(handle) > 0 ? 0 : -1; }
