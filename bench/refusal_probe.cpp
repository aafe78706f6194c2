// Not a benchmark but a probe: loads one file the way the kit would and says what came of it,
// so that the time and memory of a refused input can be measured from outside, e.g.
//   truncate -s 2G big.mp3; /usr/bin/time -v bench_refusal_probe sound big.mp3
// Kinds: sound, movie, picture (a non-picture is then tried as a movie, as the kit does).
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/image/pixels.h"
#include "platform/movie/movie_decoder.h"
#include "platform/sound/sound_decode.h"

namespace {

std::string Movie(const std::string& path) {
    std::string why;
    auto decoder = kit::OpenMovieDecoder(path, why);
    if (!decoder) return "refused: " + why;
    int frames = 0;
    for (int items = 0; items < 1000 && frames < 10; ++items) {
        const kit::MovieDecoder::Item item = decoder->Next();
        if (item == kit::MovieDecoder::Item::End) break;
        frames += item == kit::MovieDecoder::Item::Video;
    }
    return "opened, " + std::to_string(frames) + " frames";
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s sound|movie|picture FILE\n", argv[0]);
        return 2;
    }
    const std::string kind = argv[1];
    const std::string path = argv[2];
    std::string outcome;
    if (kind == "sound") {
        kit::SoundDecodeResult r = kit::DecodeSoundFile(path);
        outcome = r.pcm ? "decoded, " + std::to_string(r.pcm->Frames()) + " frames" : "refused: " + r.error;
    } else if (kind == "movie") {
        outcome = Movie(path);
    } else {
        std::ifstream in(path, std::ios::binary);
        std::string head(kit::kPictureHeaderBytes, '\0');
        in.read(head.data(), std::streamsize(head.size()));
        const auto* bytes = reinterpret_cast<const std::uint8_t*>(head.data());
        if (!kit::LooksLikePicture(bytes, std::size_t(in.gcount()))) {
            outcome = "not a picture, as a movie: " + Movie(path);
        } else {
            in.seekg(0);
            std::string data{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
            kit::Pixels pixels;
            std::string reason;
            auto r = kit::DecodePicture(reinterpret_cast<const std::uint8_t*>(data.data()), data.size(), &pixels, &reason);
            outcome = r == kit::DecodeResult::Ok ? "decoded" : "refused: " + reason;
        }
    }
    std::printf("%s: %s\n", path.c_str(), outcome.c_str());
    return 0;
}
