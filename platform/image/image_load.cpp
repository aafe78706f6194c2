// Loading pictures into the image table: by content, whole or cut into cells; a file that is
// no picture is tried as a movie.
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <tuple>

#include "platform/core/kit_state.h"
#include "platform/core/subsystems.h"
#include "platform/files/open_file.h"
#include "platform/files/path.h"
#include "platform/image/decoders.h"
#include "platform/image/image_store.h"
#include "platform/kit.h"

namespace kit {
namespace {

// No picture of this program comes near this; a larger file is refused before reading it.
constexpr long long kMaxPictureFileBytes = 512LL * 1024 * 1024;

// A picture file as it was when loaded: the same file unchanged since is the same picture.
using FileKey = std::tuple<std::string, dev_t, ino_t, off_t, long long, long long>;

struct LoadedPicture {
    std::weak_ptr<Texture> texture;
    int width = 0;
    int height = 0;
};

// Pictures loaded whole and still held by some handle: a file that many handles name (the
// fallback jacket of every pattern without one) is read and decoded once.
std::map<FileKey, LoadedPicture>& Loaded() {
    static auto* loaded = new std::map<FileKey, LoadedPicture>;
    return *loaded;
}

}  // namespace

void ForgetLoadedPictures() { Loaded().clear(); }

namespace {

FileKey KeyOf(const std::string& path, const struct stat& st) {
    return {path, st.st_dev, st.st_ino, st.st_size, st.st_mtim.tv_sec, st.st_mtim.tv_nsec};
}

void Remember(const FileKey& key, const std::shared_ptr<Texture>& texture, int width, int height) {
    for (auto it = Loaded().begin(); it != Loaded().end();) {
        it = it->second.texture.expired() ? Loaded().erase(it) : std::next(it);
    }
    Loaded()[key] = LoadedPicture{texture, width, height};
}

// Reads a picture file whole; NotPicture (with nothing read beyond the header) when no
// decoder recognises its first bytes. With `lazy` given, the picture is only checked (its
// header, and its structure where that can be walked without decoding) and left to be decoded
// when drawn. With `key` given, the
// file's key is set, and a picture still loaded from the same file unchanged comes back in
// `same` without being read again.
DecodeResult ReadPicture(const std::string& path, const char* shownPath, Pixels* out,
                         std::unique_ptr<LazyPicture>* lazy, std::string* reason, FileKey* key = nullptr,
                         LoadedPicture* same = nullptr) {
    OpenFile f = OpenForReading(path.c_str(), reason);
    if (f == nullptr) return DecodeResult::Failed;
    struct stat st;
    if (fstat(fileno(f.get()), &st) != 0) {
        *reason = std::strerror(errno);
        return DecodeResult::Failed;
    }
    std::uint8_t header[kPictureHeaderBytes];
    std::size_t got = std::fread(header, 1, sizeof header, f.get());
    if (!LooksLikePicture(header, got)) return DecodeResult::NotPicture;
    if (key != nullptr) {
        *key = KeyOf(path, st);
        auto it = Loaded().find(*key);
        if (it != Loaded().end() && !it->second.texture.expired()) {
            *same = it->second;
            return DecodeResult::Ok;
        }
    }
    if (st.st_size > kMaxPictureFileBytes) {
        *reason = "file too large";
        return DecodeResult::Failed;
    }
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(st.st_size));
    std::rewind(f.get());
    std::size_t size = std::fread(bytes.data(), 1, bytes.size(), f.get());
    if (lazy != nullptr) {
        int width = 0;
        int height = 0;
        DecodeResult header = ReadPictureSize(bytes.data(), size, &width, &height, reason);
        if (header != DecodeResult::Ok) return header;
        *lazy = std::make_unique<LazyPicture>(path, shownPath, width, height, LooksLikeJpeg(bytes.data(), size));
        return DecodeResult::Ok;
    }
    return DecodePicture(bytes.data(), size, out, reason);
}

}  // namespace
}  // namespace kit

ImageHandle LoadImageFile(const char* path, int) {
    kit::WaitWhileInactive();
    if (path == nullptr) return -1;
    std::string resolved = kit::ResolvePath(path);
    kit::Pixels pixels;
    std::unique_ptr<kit::LazyPicture> lazy;
    std::string reason;
    kit::FileKey key;
    kit::LoadedPicture same;
    kit::DecodeResult result = kit::ReadPicture(resolved, path, &pixels, &lazy, &reason, &key, &same);
    auto entry = std::make_unique<kit::ImageEntry>();
    if (result == kit::DecodeResult::Ok) {
        if (std::shared_ptr<kit::Texture> texture = same.texture.lock()) {
            entry->width = same.width;
            entry->height = same.height;
            entry->texture = std::move(texture);
        } else if (lazy != nullptr) {
            entry->width = lazy->Width();
            entry->height = lazy->Height();
            entry->texture = kit::MakeLazyTexture(std::move(lazy), path);
        } else {
            entry->width = pixels.width;
            entry->height = pixels.height;
            entry->texture = kit::MakeTexture(std::move(pixels), path);
        }
        entry->source = SDL_Rect{0, 0, entry->width, entry->height};
        kit::Remember(key, entry->texture, entry->width, entry->height);
    } else if (result == kit::DecodeResult::NotPicture) {
        // OpenMovie logs its own failure, naming the file: that is the load's one line.
        entry->movie = kit::OpenMovie(resolved);
        if (entry->movie == nullptr) return -1;
        entry->width = entry->movie->Width();
        entry->height = entry->movie->Height();
    } else {
        kit::Log("Image load failed: %s (%s)", path, reason.c_str());
        return -1;
    }
    int handle = kit::Images().Add(std::move(entry));
    if (handle < 0) kit::Log("Image load failed: %s (no handles left)", path);
    return handle;
}

int LoadImageTiles(const char* path, int count, int across, int down, int cellW, int cellH, ImageHandle* out, int) {
    kit::WaitWhileInactive();
    if (out == nullptr || count <= 0) {
        kit::Log("Image tiles failed: %s (no cells asked for)", path ? path : "(null)");
        return -1;
    }
    for (int i = 0; i < count; ++i) out[i] = -1;
    if (path == nullptr) return -1;
    kit::Pixels pixels;
    std::string reason;
    kit::DecodeResult result = kit::ReadPicture(kit::ResolvePath(path), path, &pixels, nullptr, &reason);
    if (result != kit::DecodeResult::Ok) {
        if (result == kit::DecodeResult::NotPicture) reason = "not a picture";
        kit::Log("Image tiles failed: %s (%s)", path, reason.c_str());
        return -1;
    }
    long long needW = static_cast<long long>(across) * cellW;
    long long needH = static_cast<long long>(down) * cellH;
    if (across <= 0 || down <= 0 || cellW <= 0 || cellH <= 0 || count > static_cast<long long>(across) * down ||
        needW > pixels.width || needH > pixels.height) {
        kit::Log("Image tiles failed: %s (%d cells of %dx%d, %d across and %d down, do not fit %dx%d)", path, count,
                 cellW, cellH, across, down, pixels.width, pixels.height);
        return -1;
    }
    auto texture = kit::MakeTexture(std::move(pixels), path);
    for (int i = 0; i < count; ++i) {
        auto cell = std::make_unique<kit::ImageEntry>();
        cell->texture = texture;
        cell->source = SDL_Rect{(i % across) * cellW, (i / across) * cellH, cellW, cellH};
        cell->width = cellW;
        cell->height = cellH;
        out[i] = kit::Images().Add(std::move(cell));
        if (out[i] < 0) {
            for (int j = 0; j < i; ++j) kit::ReleaseImage(out[j]);
            for (int j = 0; j < count; ++j) out[j] = -1;
            kit::Log("Image tiles failed: %s (no handles left)", path);
            return -1;
        }
    }
    return 0;
}

int QueryImageSize(ImageHandle image, int* width, int* height) {
    kit::ImageEntry* e = kit::Images().Get(image);
    if (e == nullptr) return -1;
    int w = e->movie != nullptr ? e->movie->Width() : e->width;
    int h = e->movie != nullptr ? e->movie->Height() : e->height;
    if (width != nullptr) *width = w;
    if (height != nullptr) *height = h;
    return 0;
}
