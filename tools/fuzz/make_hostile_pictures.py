#!/usr/bin/env python3
"""Writes pictures that are legal or nearly so but cost far more than their size suggests:
progressive JPEGs of many scans and TIFFs whose strips claim more than the file holds.

    make_hostile_pictures.py            the small ones, into tests/fuzz/corpus/picture_path/
    make_hostile_pictures.py --big DIR  full-size ones, for measuring time and memory

Each JPEG scan of every component codes its blocks as one run of empty blocks, so a file of a
few hundred kilobytes makes a decoder pass over millions of blocks once for every scan."""

import os
import struct
import sys

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
CORPUS = os.path.join(ROOT, "tests", "fuzz", "corpus", "picture_path")


class Bits:
    def __init__(self):
        self.out = bytearray()
        self.acc = 0
        self.count = 0

    def put(self, value, length):
        for i in range(length - 1, -1, -1):
            self.acc = (self.acc << 1) | ((value >> i) & 1)
            self.count += 1
            if self.count == 8:
                self.out.append(self.acc)
                if self.acc == 0xFF:
                    self.out.append(0)
                self.acc = 0
                self.count = 0

    def done(self):
        if self.count:
            self.put((1 << (8 - self.count)) - 1, 8 - self.count)
        return bytes(self.out)


def segment(marker, body):
    return struct.pack(">BBH", 0xFF, marker, len(body) + 2) + body


def scan_order(components, scans):
    """Every component's DC first, then for each coefficient a first pass at the coarsest
    precision and its refinements one bit at a time: a legal progression of distinct scans."""
    order = [(c, 0, 0, 0, 0) for c in range(components)]
    for k in range(1, 64):
        for c in range(components):
            order.append((c, k, k, 0, 13))
            order += [(c, k, k, al + 1, al) for al in range(12, -1, -1)]
    if scans > len(order):
        sys.exit(f"at most {len(order)} distinct scans")
    return order[:scans]


def progressive_jpeg(width, height, components, scans, dc=True, dc_share=1):
    """Flat grey, every block empty, `scans` distinct scans (at least one DC scan per component).
    Without `dc` the DC scans are left out; with a `dc_share` of n they code one block in n."""
    blocks = ((width + 7) // 8) * ((height + 7) // 8)
    out = bytearray(b"\xFF\xD8")
    out += segment(0xDB, bytes([0]) + bytes([1] * 64))
    frame = struct.pack(">BHHB", 8, height, width, components)
    for c in range(components):
        frame += bytes([c + 1, 0x11, 0])
    out += segment(0xC2, frame)
    # DC: one code, "0", for a difference of nothing. AC: end-of-band runs EOB0..EOB14, 4 bits each.
    dc_table = bytes([0x00]) + bytes([1] + [0] * 15) + bytes([0])
    ac_table = bytes([0x10]) + bytes([0, 0, 0, 15] + [0] * 12) + bytes(n << 4 for n in range(15))
    out += segment(0xC4, dc_table + ac_table)
    for c, ss, se, ah, al in scan_order(components, scans):
        if ss == 0 and not dc:
            continue
        out += segment(0xDA, bytes([1, c + 1, 0x00, ss, se, (ah << 4) | al]))
        bits = Bits()
        if ss == 0:
            for _ in range(blocks // dc_share):
                bits.put(0, 1)
        else:
            left = blocks
            while left:
                run = min(left, 32767)
                n = run.bit_length() - 1
                bits.put(n, 4)
                bits.put(run - (1 << n), n)
                left -= run
        out += bits.done()
    out += b"\xFF\xD9"
    return bytes(out)


def tiff_strip_claims(width, height, strip_bytes):
    """An 8-bit grey uncompressed TIFF of one strip whose byte count claims `strip_bytes`,
    in a file of a few hundred bytes."""
    entries = [(256, 4, 1, width), (257, 4, 1, height), (258, 3, 1, 8), (259, 3, 1, 1), (262, 3, 1, 1),
               (273, 4, 1, 0), (277, 3, 1, 1), (278, 4, 1, height), (279, 4, 1, strip_bytes)]
    ifd_size = 2 + 12 * len(entries) + 4
    data_at = 8 + ifd_size
    out = bytearray(b"II" + struct.pack("<HI", 42, 8) + struct.pack("<H", len(entries)))
    for tag, kind, count, value in entries:
        if tag == 273:
            value = data_at
        out += struct.pack("<HHII", tag, kind, count, value)
    out += struct.pack("<I", 0)
    return bytes(out) + bytes(range(256)) * 4


def tiff_tiles_claim(width, height, tile):
    """An 8-bit grey uncompressed tiled TIFF whose every tile points at the same 64 bytes."""
    across = (width + tile - 1) // tile
    down = (height + tile - 1) // tile
    tiles = across * down
    entries = [(256, 4, 1, width), (257, 4, 1, height), (258, 3, 1, 8), (259, 3, 1, 1), (262, 3, 1, 1),
               (277, 3, 1, 1), (322, 4, 1, tile), (323, 4, 1, tile), (324, 4, tiles, 0), (325, 4, tiles, 0)]
    ifd_size = 2 + 12 * len(entries) + 4
    offsets_at = 8 + ifd_size
    counts_at = offsets_at + 4 * tiles
    data_at = counts_at + 4 * tiles
    out = bytearray(b"II" + struct.pack("<HI", 42, 8) + struct.pack("<H", len(entries)))
    for tag, kind, count, value in entries:
        if tag == 324:
            value = offsets_at
        elif tag == 325:
            value = counts_at
        out += struct.pack("<HHII", tag, kind, count, value)
    out += struct.pack("<I", 0)
    out += struct.pack(f"<{tiles}I", *([data_at] * tiles))
    out += struct.pack(f"<{tiles}I", *([64] * tiles))
    return bytes(out) + bytes(64)


def write(folder, name, data):
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, name), "wb") as f:
        f.write(data)
    print(f"{name}: {len(data)} bytes")


def main():
    if len(sys.argv) == 3 and sys.argv[1] == "--big":
        folder = sys.argv[2]
        write(folder, "scans_2000_8192.jpg", progressive_jpeg(8192, 8192, 3, 2000))
        write(folder, "scans_700_8192.jpg", progressive_jpeg(8192, 8192, 3, 700))
        write(folder, "scans_100_8192.jpg", progressive_jpeg(8192, 8192, 3, 100))
        write(folder, "scans_10_8192.jpg", progressive_jpeg(8192, 8192, 3, 10))
        write(folder, "scans_90_16384x4096_grey.jpg", progressive_jpeg(16384, 4096, 1, 90))
        write(folder, "strip_claims_2gb.tif", tiff_strip_claims(8192, 8192, 2 << 30))
        write(folder, "tiles_claim_256mb.tif", tiff_tiles_claim(8192, 8192, 256))
        write(folder, "no_dc_scan_8192.jpg", progressive_jpeg(8192, 8192, 3, 6, dc=False))
        write(folder, "dc_scan_short_8192.jpg", progressive_jpeg(8192, 8192, 3, 3, dc_share=64))
        return
    write(CORPUS, "jpeg_2000_scans.jpg", progressive_jpeg(64, 32, 3, 2000))
    write(CORPUS, "jpeg_700_scans.jpg", progressive_jpeg(48, 32, 3, 700))
    write(CORPUS, "jpeg_101_scans.jpg", progressive_jpeg(32, 16, 3, 101))
    write(CORPUS, "jpeg_60_scans_4096x8192.jpg", progressive_jpeg(4096, 8192, 1, 60))
    write(CORPUS, "jpeg_no_dc_scan_8192x8192.jpg", progressive_jpeg(8192, 8192, 3, 6, dc=False))
    write(CORPUS, "jpeg_dc_scan_short_8192x8192.jpg", progressive_jpeg(8192, 8192, 3, 3, dc_share=64))
    write(CORPUS, "jpeg_progressive_4800x4800.jpg", progressive_jpeg(4800, 4800, 3, 6))
    write(CORPUS, "tiff_strip_claims_2gb.tif", tiff_strip_claims(8192, 8192, 2 << 30))
    write(CORPUS, "tiff_tiles_claim_256mb.tif", tiff_tiles_claim(8192, 8192, 256))


if __name__ == "__main__":
    main()
