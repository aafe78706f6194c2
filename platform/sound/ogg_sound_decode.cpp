// Ogg Vorbis through vorbisfile and Ogg Opus through opusfile.
#include <opus/opusfile.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cstring>

#include "platform/core/kit_state.h"
#include "platform/sound/sound_decode.h"

namespace kit {
namespace {
// Damaged pages come back as holes; a file that gives nothing else is not played for ever.
constexpr int kMaxHoles = 64;
constexpr std::int64_t kTenMinutes = 600;

// The first packet of an Ogg file's first page, when the file starts with one.
bool OggFirstPacketStartsWith(const std::uint8_t* head, std::size_t size, const char* magic, std::size_t n) {
    if (size < 27 || std::memcmp(head, "OggS", 4) != 0) return false;
    std::size_t start = 27 + head[26];
    return size >= start + n && std::memcmp(head + start, magic, n) == 0;
}

// The length of the links that decode (those of the first one's format), from their last pages'
// positions; negative when the file cannot be searched for them (not seekable).
std::int64_t VorbisTotal(OggVorbis_File* vf, int channels, long rate, std::int64_t enough) {
    std::int64_t total = 0;
    for (long link = 0; link < ov_streams(vf) && total <= enough; ++link) {
        vorbis_info* li = ov_info(vf, static_cast<int>(link));
        if (li == nullptr || li->channels != channels || li->rate != rate) break;
        ogg_int64_t n = ov_pcm_total(vf, static_cast<int>(link));
        if (n < 0) return -1;
        total += std::min<std::int64_t>(n, enough);
    }
    return total;
}

// A file's last page states its length exactly; one that decodes well past it (runs of tiny
// packets each decoding to a block of sound) is damaged, and its decode stops there.
class StatedLength {
public:
    // `total` frames stated at `rate`; negative when the file states none.
    StatedLength(std::int64_t total, long rate) : total_(total), rate_(rate) {}
    // False (with a log line) once `decoded` frames run past the stated length by an eighth and
    // a second.
    bool Holds(std::int64_t decoded, const std::string& path) const {
        if (total_ < 0 || decoded <= total_ + total_ / 8 + rate_) return true;
        Log("Sound decode stopped: %s (%.1f s decoded, well past the %.1f s the file states)", path.c_str(),
            double(decoded) / rate_, double(total_) / rate_);
        return false;
    }

private:
    std::int64_t total_;
    long rate_;
};

}  // namespace

bool LooksLikeOggVorbis(const std::uint8_t* head, std::size_t size) {
    return OggFirstPacketStartsWith(head, size, "\x01vorbis", 7);
}

Verdict DecodeOggVorbis(const std::string& path, const DecodeLimits& limits, Pcm& out, std::string& why) {
    OggVorbis_File vf;
    if (ov_fopen(path.c_str(), &vf) != 0) {
        why = "not a readable Ogg Vorbis stream";
        return Verdict::Failed;
    }
    vorbis_info* info = ov_info(&vf, -1);
    if (info == nullptr || info->channels < 1 || info->rate < 1) {
        ov_clear(&vf);
        why = "bad Vorbis header";
        return Verdict::Failed;
    }
    const int channels = info->channels;
    const long rate = info->rate;
    out.rate = static_cast<int>(rate);
    out.channels = channels >= 2 ? 2 : 1;
    PcmBuilder builder(out, limits);
    // The stated length (of a seekable file) past the limit is refused before anything is decoded.
    const std::int64_t total = VorbisTotal(&vf, channels, rate, limits.maxSamples);
    if (!builder.Holds(total)) {
        ov_clear(&vf);
        why = kTooLong;
        return Verdict::Failed;
    }
    builder.Reserve(total, kTenMinutes * rate);  // the total may be a crafted one
    const StatedLength stated(total, rate);

    int holes = 0;
    int firstSection = -1;
    for (;;) {
        float** pcm = nullptr;
        int section = 0;
        long n = ov_read_float(&vf, &pcm, 4096, &section);
        if (n == 0) break;
        if (n < 0) {
            if (n == OV_HOLE && ++holes < kMaxHoles) continue;
            break;  // what was decoded so far stays
        }
        if (firstSection < 0) firstSection = section;
        if (section != firstSection) {
            vorbis_info* li = ov_info(&vf, section);
            if (li == nullptr || li->channels != channels || li->rate != rate)
                break;  // a chained stream of another format
        }
        if (!builder.AppendPlanar(pcm, static_cast<std::size_t>(n), channels)) {
            ov_clear(&vf);
            why = kTooLong;
            return Verdict::Failed;
        }
        if (!stated.Holds(out.Frames(), path)) break;  // what was decoded so far stays
    }
    ov_clear(&vf);
    return Verdict::Decoded;
}

bool LooksLikeOggOpus(const std::uint8_t* head, std::size_t size) {
    return OggFirstPacketStartsWith(head, size, "OpusHead", 8);
}

Verdict DecodeOggOpus(const std::string& path, const DecodeLimits& limits, Pcm& out, std::string& why) {
    int error = 0;
    OggOpusFile* of = op_open_file(path.c_str(), &error);
    if (of == nullptr) {
        why = "not a readable Ogg Opus stream (error " + std::to_string(error) + ")";
        return Verdict::Failed;
    }
    out.rate = 48000;  // Opus always decodes at 48 kHz; its positions count at that rate
    out.channels = op_channel_count(of, -1) >= 2 ? 2 : 1;
    PcmBuilder builder(out, limits);
    // As for Vorbis; opusfile sums the links, which all decode.
    const std::int64_t total = op_pcm_total(of, -1);
    if (!builder.Holds(total)) {
        op_free(of);
        why = kTooLong;
        return Verdict::Failed;
    }
    builder.Reserve(total, kTenMinutes * 48000);
    const StatedLength stated(total, 48000);

    std::vector<opus_int16> buf(5760 * 8);
    int holes = 0;
    for (;;) {
        int n;
        if (out.channels == 2) {
            n = op_read_stereo(of, buf.data(), static_cast<int>(buf.size()));
        } else {
            int link = 0;
            n = op_read(of, buf.data(), static_cast<int>(buf.size()), &link);
            int ch = op_channel_count(of, link);
            if (n > 0 && ch > 1) {
                for (int i = 0; i < n; ++i) buf[i] = buf[i * ch];
            }
        }
        if (n == 0) break;
        if (n < 0) {
            if (n == OP_HOLE && ++holes < kMaxHoles) continue;
            break;
        }
        if (!builder.Append(buf.data(), static_cast<std::size_t>(n))) {
            op_free(of);
            why = kTooLong;
            return Verdict::Failed;
        }
        if (!stated.Holds(out.Frames(), path)) break;
    }
    op_free(of);
    return Verdict::Decoded;
}

}  // namespace kit
