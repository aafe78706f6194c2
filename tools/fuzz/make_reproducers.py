#!/usr/bin/env python3
"""Writes the small crafted files that once made the kit misbehave into the fuzz corpora
(tests/fuzz/corpus/<target>/). Each is tiny; the big inputs of the same faults are made at run
time by the tests and the probe. The Ogg one is made from tests/data/media/frames_theora.ogv."""

import os
import struct
import sys
import zlib

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
CORPUS = os.path.join(ROOT, "tests", "fuzz", "corpus")


def write(target, name, data):
    folder = os.path.join(CORPUS, target)
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, name), "wb") as f:
        f.write(data)
    print(f"{target}/{name}: {len(data)} bytes")


def wav_block_align_65535():
    """52 bytes: a header claiming 65535-byte sample frames, and 8 bytes of data."""
    fmt = struct.pack("<HHIIHH", 1, 2, 44100, 44100 * 4, 65535, 16)
    body = b"WAVE" + b"fmt " + struct.pack("<I", len(fmt)) + fmt + b"data" + struct.pack("<I", 8) + bytes(8)
    return b"RIFF" + struct.pack("<I", len(body)) + body


def wav_chunk_ffffffff():
    """An unknown chunk of size 0xFFFFFFFF whose body looks like a data chunk."""
    fmt = struct.pack("<HHIIHH", 1, 1, 8000, 16000, 2, 16)
    samples = struct.pack("<8h", *([1000, -1000] * 4))
    body = (b"WAVE" + b"fmt " + struct.pack("<I", len(fmt)) + fmt + b"junk" + struct.pack("<I", 0xFFFFFFFF)
            + b"data" + struct.pack("<I", len(samples)) + samples)
    return b"RIFF" + struct.pack("<I", len(body)) + body


def wav_header_then_zeros():
    """A RIFF WAVE header and then nothing but zeros: empty chunks, 8 bytes each."""
    return b"RIFF" + struct.pack("<I", 0xFFFFFFF8) + b"WAVE" + bytes(16384)


def mp3_claims_ten_days():
    """The test tone whose Info header claims 16 million frames (ten days) instead of 41."""
    with open(os.path.join(ROOT, "tests", "data", "media", "tone_22050_mono.mp3"), "rb") as f:
        data = bytearray(f.read())
    at = data.find(b"Info")
    if at < 0:
        sys.exit("tone_22050_mono.mp3 has no Info header")
    struct.pack_into(">I", data, at + 8, 0x00FFFFFF)
    return bytes(data)


def png_chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)


def png_8000x8000():
    """69 bytes claiming 8000 x 8000 RGBA."""
    ihdr = struct.pack(">IIBBBBB", 8000, 8000, 8, 6, 0, 0, 0)
    idat = zlib.compress(bytes(7), 9)
    return b"\x89PNG\r\n\x1a\n" + png_chunk(b"IHDR", ihdr) + png_chunk(b"IDAT", idat) + png_chunk(b"IEND", b"")


def bmp_rle_16384x4096():
    """1080 bytes: an 8-bit run-length BMP of 16384 x 4096 whose data is only an end code."""
    palette = bytes(1024)
    data = b"\x00\x01"
    offset = 14 + 40 + len(palette)
    info = struct.pack("<IiiHHIIiiII", 40, 16384, 4096, 1, 8, 1, len(data), 2835, 2835, 256, 0)
    head = b"BM" + struct.pack("<IHHI", offset + len(data), 0, 0, offset)
    return head + info + palette + data


def ogg_crc(page):
    crc = 0
    for byte in page:
        crc ^= byte << 24
        for _ in range(8):
            crc = ((crc << 1) ^ 0x04C11DB7) if crc & 0x80000000 else crc << 1
            crc &= 0xFFFFFFFF
    return crc


def theora_granule_near_2p63():
    """A Theora + Vorbis movie whose Vorbis pages claim granule positions near 2^63."""
    with open(os.path.join(ROOT, "tests", "data", "media", "frames_theora.ogv"), "rb") as f:
        data = bytearray(f.read())
    vorbis_serial = None
    pos = 0
    while pos + 27 <= len(data) and data[pos:pos + 4] == b"OggS":
        segments = data[pos + 26]
        body = sum(data[pos + 27:pos + 27 + segments])
        start = pos + 27 + segments
        serial = struct.unpack_from("<I", data, pos + 14)[0]
        if data[pos + 5] & 2 and data[start:start + 7] == b"\x01vorbis":
            vorbis_serial = serial
        granule = struct.unpack_from("<q", data, pos + 6)[0]
        if serial == vorbis_serial and granule > 0:
            struct.pack_into("<q", data, pos + 6, 0x7FFFFFFFFFFFFF00)
            struct.pack_into("<I", data, pos + 22, 0)
            struct.pack_into("<I", data, pos + 22, ogg_crc(data[pos:start + body]))
        pos = start + body
    if vorbis_serial is None:
        sys.exit("frames_theora.ogv has no Vorbis stream")
    return bytes(data)


def ogg_claims_three_hours(name, rate):
    """A small Ogg file whose last page is repeated, claiming a granule position three hours in
    (a lone audio page would be read as a stream that starts late, not as a long one)."""
    with open(os.path.join(ROOT, "tests", "data", "media", name), "rb") as f:
        data = bytearray(f.read())
    last = data.rfind(b"OggS")
    segments = data[last + 26]
    end = last + 27 + segments + sum(data[last + 27:last + 27 + segments])
    page = bytearray(data[last:end])
    data[last + 5] &= ~4  # no longer the end of the stream
    struct.pack_into("<I", data, last + 22, 0)
    struct.pack_into("<I", data, last + 22, ogg_crc(data[last:end]))
    struct.pack_into("<q", page, 6, 3 * 3600 * rate)
    struct.pack_into("<I", page, 18, struct.unpack_from("<I", page, 18)[0] + 1)
    struct.pack_into("<I", page, 22, 0)
    struct.pack_into("<I", page, 22, ogg_crc(page))
    return bytes(data[:end] + page)


def main():
    write("sound", "wav_block_align_65535.wav", wav_block_align_65535())
    write("sound", "wav_chunk_ffffffff.wav", wav_chunk_ffffffff())
    write("sound", "wav_header_then_zeros.wav", wav_header_then_zeros())
    write("sound", "mp3_claims_ten_days.mp3", mp3_claims_ten_days())
    write("sound", "vorbis_claims_three_hours.ogg", ogg_claims_three_hours("tone_44100_stereo.ogg", 44100))
    write("sound", "opus_claims_three_hours.opus", ogg_claims_three_hours("tone_48000_mono.opus", 48000))
    write("picture", "png_8000x8000.png", png_8000x8000())
    write("picture", "bmp_rle_16384x4096.bmp", bmp_rle_16384x4096())
    write("movie", "theora_granule_near_2p63.ogv", theora_granule_near_2p63())


if __name__ == "__main__":
    main()
