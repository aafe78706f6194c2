#include "platform/kit.h"
#include "platform/core/subsystems.h"
#include "platform/movie/movie.h"

int StartImageMovie(ImageHandle, int, int) { return -1; }
int PauseImageMovie(ImageHandle, int) { return -1; }
int SeekImageMovie(ImageHandle, int) { return -1; }
int IsImageMoviePlaying(ImageHandle) { return 0; }
int QueryImageMoviePosition(ImageHandle) { return -1; }

namespace kit {
std::shared_ptr<MovieSource> OpenMovie(const std::string&) { return nullptr; }
void MoviesSetPaused(bool) {}
void MoviesReleaseAll() {}
}  // namespace kit
