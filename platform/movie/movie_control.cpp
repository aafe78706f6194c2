// The kit's movie operations on image handles, opening movies, and the movies' part in the
// platform's life (pausing with an inactive window, ending before the renderer).
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <vector>

#include "platform/core/kit_state.h"
#include "platform/core/subsystems.h"
#include "platform/files/open_file.h"
#include "platform/image/image_store.h"
#include "platform/kit.h"
#include "platform/movie/movie.h"
#include "platform/movie/movie_player.h"

namespace kit {
namespace {

// The movie side's state: the players alive, each registered by itself. Decode threads end
// before their player is unregistered, but a player may outlive static destruction.
struct MovieState {
    std::mutex mutex;
    std::vector<MoviePlayer*> movies;
};

MovieState& Movies() {
    static MovieState* state = new MovieState;
    return *state;
}

// nullptr with *valid false for an invalid handle, with *valid true for a picture.
MovieSource* MovieOf(ImageHandle handle, bool* valid) {
    ImageEntry* e = Images().Get(handle);
    *valid = e != nullptr;
    return e == nullptr ? nullptr : e->movie.get();
}

}  // namespace

void RegisterMovie(MoviePlayer* movie) {
    std::lock_guard<std::mutex> lock(Movies().mutex);
    Movies().movies.push_back(movie);
}

void UnregisterMovie(MoviePlayer* movie) {
    std::lock_guard<std::mutex> lock(Movies().mutex);
    std::erase(Movies().movies, movie);
}

void MoviesSetPaused(bool paused) {
    std::lock_guard<std::mutex> lock(Movies().mutex);
    for (MoviePlayer* m : Movies().movies) m->SetSuspended(paused);
}

void MoviesReleaseAll() {
    std::vector<MoviePlayer*> movies;
    {
        std::lock_guard<std::mutex> lock(Movies().mutex);
        movies = Movies().movies;
    }
    for (MoviePlayer* m : movies) m->Shutdown();
}

void ResetMovieState() {
    // Every player has gone with its image by now; one still held elsewhere was shut down.
    std::lock_guard<std::mutex> lock(Movies().mutex);
    Movies().movies.clear();
}

std::unique_ptr<MovieDecoder> OpenMovieDecoder(const std::string& path, std::string& why) {
    std::vector<unsigned char> head(65536);
    {
        OpenFile f = OpenForReading(path.c_str(), &why);
        if (f == nullptr) return nullptr;
        head.resize(std::fread(head.data(), 1, head.size(), f.get()));
    }
    if (head.empty()) {
        why = "the file is empty";
        return nullptr;
    }
    return LooksLikeOggTheora(head) ? OpenTheoraMovie(path, why) : OpenFfmpegMovie(path, why);
}

std::shared_ptr<MovieSource> OpenMovie(const std::string& path) {
    std::string why;
    std::unique_ptr<MovieDecoder> decoder = OpenMovieDecoder(path, why);
    if (!decoder) {
        Log("Movie load failed: %s (%s)", path.c_str(), why.c_str());
        return nullptr;
    }
    return std::make_shared<MoviePlayer>(std::move(decoder));
}

}  // namespace kit

int StartImageMovie(ImageHandle movie, int, int) {
    bool valid = false;
    kit::MovieSource* m = kit::MovieOf(movie, &valid);
    if (m == nullptr) return -1;
    m->Start();
    return 0;
}

int PauseImageMovie(ImageHandle movie, int) {
    bool valid = false;
    kit::MovieSource* m = kit::MovieOf(movie, &valid);
    if (m == nullptr) return -1;
    m->Pause();
    return 0;
}

int SeekImageMovie(ImageHandle movie, int milliseconds) {
    bool valid = false;
    kit::MovieSource* m = kit::MovieOf(movie, &valid);
    if (m == nullptr) return -1;
    m->Seek(std::max(milliseconds, 0));
    return 0;
}

int IsImageMoviePlaying(ImageHandle movie) {
    bool valid = false;
    kit::MovieSource* m = kit::MovieOf(movie, &valid);
    if (m == nullptr) return valid ? 0 : -1;
    return m->IsPlaying() ? 1 : 0;
}

int QueryImageMoviePosition(ImageHandle movie) {
    bool valid = false;
    kit::MovieSource* m = kit::MovieOf(movie, &valid);
    // A still picture named as a movie stands at its start.
    if (m == nullptr) return valid ? 0 : -1;
    return m->PositionMs();
}
