// A movie shown through an image handle. Decoding lives behind this interface; the image
// side only asks for the frame due now.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <memory>
#include <string>

namespace kit {

class MovieSource {
public:
    virtual ~MovieSource() = default;
    virtual int Width() const = 0;
    virtual int Height() const = 0;
    virtual void Start() = 0;  // plays on from where it stands
    virtual void Pause() = 0;
    virtual void Seek(int milliseconds) = 0;
    virtual bool IsPlaying() const = 0;  // false once paused or ended
    virtual int PositionMs() const = 0;
    // The frame due now as a texture of the renderer; null while there is none yet. The texture
    // may be smaller than the movie: no larger than it has been drawn, nor than the window.
    virtual SDL_Texture* FrameTexture(SDL_Renderer* renderer) = 0;
    // The movie is about to be drawn `width` x `height` pixels large.
    virtual void DrawnAt(int /*width*/, int /*height*/) {}
    // Which frame the texture holds, new for each frame put into it; 0 when not known, and then
    // nothing made from the texture may be kept between draws.
    virtual std::uint64_t FrameNumber() const { return 0; }
    // The window went inactive (true) or came back (false) with running in the background off.
    virtual void SetSuspended(bool suspended) = 0;
};

// Opens a file as a movie, paused at its start; null when it is no movie the kit can play.
std::shared_ptr<MovieSource> OpenMovie(const std::string& path);

}  // namespace kit
