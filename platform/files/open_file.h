// Opening the files the kit reads: only regular files, and never waiting in open() for one
// that is not (a FIFO would wait for a writer for good, a device could block or never end).
#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

namespace kit {

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};

using OpenFile = std::unique_ptr<std::FILE, FileCloser>;

inline constexpr const char* kNotRegularFile = "not a regular file";

// A descriptor of the regular file at `path` for reading (blocking reads), or -1 with the reason.
inline int OpenRegularFile(const char* path, std::string* why) {
    const int fd = open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        if (why != nullptr) *why = std::strerror(errno);
        return -1;
    }
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(fd);
        if (why != nullptr) *why = kNotRegularFile;
        return -1;
    }
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

// The regular file at `path` opened for binary reading; empty, with the reason, otherwise.
inline OpenFile OpenForReading(const char* path, std::string* why = nullptr) {
    const int fd = OpenRegularFile(path, why);
    if (fd < 0) return nullptr;
    std::FILE* f = fdopen(fd, "rb");
    if (f == nullptr) {
        if (why != nullptr) *why = std::strerror(errno);
        close(fd);
    }
    return OpenFile(f);
}

// For libraries that open files by name themselves: true when `path` is a regular file they
// may open without blocking; false with the reason otherwise.
inline bool IsRegularFile(const std::string& path, std::string* why) {
    const int fd = OpenRegularFile(path.c_str(), why);
    if (fd < 0) return false;
    close(fd);
    return true;
}

}  // namespace kit
