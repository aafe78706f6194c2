"""Writes the benchmarks' library into a folder: N patterns each with its own 1920x1080 JPEG
jacket (synthetic pictures with gradients and noise, so they compress like photographs), the
same patterns with PNG jackets (jackets_png/) and with PNG, BMP, TGA and TIFF jackets in turn
(jackets_mixed/), and 2000-note charts: every note on show in the first two measures, all drag
starts, all repeat starts, and mixed charts that play holds, repeats, chains and drags: 2000
notes on show at once in two measures, and 2000 notes over 20 measures. Needs cjpeg (libjpeg-turbo-progs). Nothing it writes is committed.

    make_library.py FOLDER [COUNT]
"""
import os
import random
import shutil
import struct
import subprocess
import sys
import zlib

WIDTH, HEIGHT = 1920, 1080
DISTINCT_PICTURES = 8  # the jackets cycle through these, each under its own name


def write_ppm(path, seed):
    rng = random.Random(seed)
    noise = bytes(rng.randrange(24) for _ in range(WIDTH * 3 + 97))
    with open(path, "wb") as f:
        f.write(b"P6\n%d %d\n255\n" % (WIDTH, HEIGHT))
        for y in range(HEIGHT):
            g = (y * 255 // HEIGHT + seed * 29) & 255
            row = bytearray(WIDTH * 3)
            for x in range(WIDTH):
                row[3 * x] = (x * 255 // WIDTH + seed * 37) & 255
                row[3 * x + 1] = g
                row[3 * x + 2] = ((x + y) // 8 + seed * 11) & 255
            shift = (y * 7) % 97
            f.write(bytes((a + b) & 255 for a, b in zip(row, noise[shift:shift + WIDTH * 3])))


def read_ppm(path):
    with open(path, "rb") as f:
        data = f.read()
    # "P6\nW H\n255\n" then the pixels
    return data[data.index(b"255\n") + 4:]


def png(rgb):
    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)
    stride = WIDTH * 3
    raw = b"".join(b"\0" + rgb[y * stride:(y + 1) * stride] for y in range(HEIGHT))
    ihdr = struct.pack(">IIBBBBB", WIDTH, HEIGHT, 8, 2, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", ihdr) + chunk(b"IDAT", zlib.compress(raw, 6))
            + chunk(b"IEND", b""))


def bgr_rows(rgb, bottom_up):
    stride = WIDTH * 3
    rows = range(HEIGHT - 1, -1, -1) if bottom_up else range(HEIGHT)
    out = bytearray()
    for y in rows:
        row = bytearray(rgb[y * stride:(y + 1) * stride])
        row[0::3], row[2::3] = row[2::3], row[0::3]
        out += row
    return bytes(out)


def bmp(rgb):
    pixels = bgr_rows(rgb, True)  # 1920 x 3 is a multiple of 4: no row padding
    info = struct.pack("<IiiHHIIiiII", 40, WIDTH, HEIGHT, 1, 24, 0, len(pixels), 2835, 2835, 0, 0)
    return b"BM" + struct.pack("<IHHI", 54 + len(pixels), 0, 0, 54) + info + pixels


def tga(rgb):
    head = struct.pack("<BBBHHBHHHHBB", 0, 0, 2, 0, 0, 0, 0, 0, WIDTH, HEIGHT, 24, 0x20)
    return head + bgr_rows(rgb, False)


def tiff(rgb):
    entries = [(256, 4, 1, WIDTH), (257, 4, 1, HEIGHT), (258, 3, 1, 8), (259, 3, 1, 1), (262, 3, 1, 2),
               (273, 4, 1, 0), (277, 3, 1, 3), (278, 4, 1, HEIGHT), (279, 4, 1, len(rgb))]
    data_at = 8 + 2 + 12 * len(entries) + 4
    out = bytearray(b"II" + struct.pack("<HI", 42, 8) + struct.pack("<H", len(entries)))
    for tag, kind, count, value in entries:
        out += struct.pack("<HHII", tag, kind, count, data_at if tag == 273 else value)
    out += struct.pack("<I", 0)
    # Bits per sample 8 for each of the three: one value stands for all in libtiff's reading.
    return bytes(out) + rgb


def make_other_jackets(png_folder, mixed_folder, count):
    """The same pictures as PNG, and as PNG, BMP, TGA and TIFF in turn."""
    writers = [("png", png), ("bmp", bmp), ("tga", tga), ("tif", tiff)]
    for seed in range(DISTINCT_PICTURES):
        ppm = os.path.join(png_folder, "base_%d.ppm" % seed)
        write_ppm(ppm, seed)
        rgb = read_ppm(ppm)
        os.remove(ppm)
        for ext, write in writers:
            with open(os.path.join(png_folder, "base_%d.%s" % (seed, ext)), "wb") as f:
                f.write(write(rgb))
    for i in range(count):
        base = i % DISTINCT_PICTURES
        shutil.copyfile(os.path.join(png_folder, "base_%d.png" % base), os.path.join(png_folder, "jacket_%03d.png" % i))
        ext = writers[i % len(writers)][0]
        shutil.copyfile(os.path.join(png_folder, "base_%d.%s" % (base, ext)),
                        os.path.join(mixed_folder, "jacket_%03d.%s" % (i, ext)))
    for seed in range(DISTINCT_PICTURES):
        for ext, _ in writers:
            os.remove(os.path.join(png_folder, "base_%d.%s" % (seed, ext)))


def make_jackets(folder, count):
    cjpeg = shutil.which("cjpeg")
    if cjpeg is None:
        sys.exit("cjpeg is missing: apt-get install libjpeg-turbo-progs")
    bases = []
    for seed in range(DISTINCT_PICTURES):
        ppm = os.path.join(folder, "base_%d.ppm" % seed)
        jpg = os.path.join(folder, "base_%d.jpg" % seed)
        write_ppm(ppm, seed)
        subprocess.run([cjpeg, "-quality", "90", "-outfile", jpg, ppm], check=True)
        os.remove(ppm)
        bases.append(jpg)
    for i in range(count):
        shutil.copyfile(bases[i % len(bases)], os.path.join(folder, "jacket_%03d.jpg" % i))
    for jpg in bases:
        os.remove(jpg)


def header(title, background=None):
    lines = ["#title:" + title, "#artist:Bench", "#genre:Bench", "#pattern:BENCH", "#creator:bench",
             "#level:1", "#bpm:120", "#measure:1", "#offset:0.000"]
    if background:
        lines.append("#background:" + background)
    return lines


def write_pattern(path, lines):
    with open(path, "w", encoding="utf-8", newline="") as f:
        f.write("\r\n".join(lines) + "\r\n")  # the program reads CRLF lines, as its own files have


def make_patterns(folder, count, extensions=("jpg",)):
    for i in range(count):
        lines = header("Jacket %03d" % i, "jacket_%03d.%s" % (i, extensions[i % len(extensions)]))
        lines += ["#p:001:%d:1000100010001000" % lane for lane in range(1, 5)]
        write_pattern(os.path.join(folder, "jacket_%03d.ksq" % i), lines)


def make_charts(folder):
    # 250 steps per line, a line per lane in measures 1 and 2: 2000 notes, all on show at once.
    kinds = {"every_note_on_show": "1", "drag_starts": "7", "repeat_starts": "4"}
    for name, kind in kinds.items():
        lines = header(name.replace("_", " "))
        for measure in (1, 2):
            for lane in range(1, 5):
                lines.append("#p:%03d:%d:%s0" % (measure, lane, kind * 250))
        write_pattern(os.path.join(folder, name + ".ksq"), lines)


# One run of every kind in a lane (24 notes): a hold over four notes, a repeat of four, a
# chain that zigzags over the rows without leaving the field, a drag over three notes.
CHAINS = {1: "7dzedzD", 2: "7dcedzD", 3: "7cbcdzC", 4: "7cbacbC"}


def mixed_run(lane):
    return "2" + "1111" + "3" + "4" + "5555" + "6" + CHAINS[lane] + "G" + "111" + "g"


def mixed_sequence(count, lane):
    """`count` positions of mixed notes, ending in an empty position on the next measure's tick 0."""
    run = mixed_run(lane)
    return (run * (count // len(run) + 1))[:count] + "0"


def make_mixed_charts(folder):
    # Every note on show: per lane and measure 240 mixed notes 6 ticks apart, 8 normal notes
    # at multiples of 130 ticks and 2 at multiples of 205, none on another note's tick: 2000
    # notes in measures 1 and 2. A slow tempo keeps them on show for 16 s.
    lines = header("mixed on show")
    lines[lines.index("#bpm:120")] = "#bpm:30"
    twelfths = "".join("0" if k % 3 == 0 else "1" for k in range(12))  # ticks 130, 260, 520, ...
    for measure in (1, 2):
        for lane in range(1, 5):
            lines.append("#p:%03d:%d:%s" % (measure, lane, mixed_sequence(240, lane)))
            lines.append("#p:%03d:%d:%s" % (measure, lane, twelfths))
            lines.append("#p:%03d:%d:%s" % (measure, lane, "01100000"))
    write_pattern(os.path.join(folder, "mixed_on_show.ksq"), lines)
    # Spread over 20 measures: 25 mixed notes per lane and measure.
    lines = header("mixed 20 measures")
    for measure in range(1, 21):
        for lane in range(1, 5):
            lines.append("#p:%03d:%d:%s" % (measure, lane, mixed_sequence(25, lane)))
    write_pattern(os.path.join(folder, "mixed_20_measures.ksq"), lines)


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    folder = sys.argv[1]
    count = int(sys.argv[2]) if len(sys.argv) > 2 else 200
    jackets = os.path.join(folder, "jackets")
    charts = os.path.join(folder, "charts")
    os.makedirs(jackets, exist_ok=True)
    os.makedirs(charts, exist_ok=True)
    make_jackets(jackets, count)
    make_patterns(jackets, count)
    png_jackets = os.path.join(folder, "jackets_png")
    mixed_jackets = os.path.join(folder, "jackets_mixed")
    os.makedirs(png_jackets, exist_ok=True)
    os.makedirs(mixed_jackets, exist_ok=True)
    make_other_jackets(png_jackets, mixed_jackets, count)
    make_patterns(png_jackets, count, ("png",))
    make_patterns(mixed_jackets, count, ("png", "bmp", "tga", "tif"))
    make_charts(charts)
    make_mixed_charts(charts)


if __name__ == "__main__":
    main()
