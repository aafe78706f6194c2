"""Writes the benchmarks' library into a folder: N patterns each with its own 1920x1080 JPEG
jacket (synthetic pictures with gradients and noise, so they compress like photographs), and
2000-note charts: every note on show in the first two measures, all drag starts, all repeat
starts, and mixed charts that play holds, repeats, chains and drags: 2000 notes on show at once in
two measures, and 2000 notes over 20 measures. Needs cjpeg (libjpeg-turbo-progs). Nothing it writes is committed.

    make_library.py FOLDER [COUNT]
"""
import os
import random
import shutil
import subprocess
import sys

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


def make_patterns(folder, count):
    for i in range(count):
        lines = header("Jacket %03d" % i, "jacket_%03d.jpg" % i)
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
    make_charts(charts)
    make_mixed_charts(charts)


if __name__ == "__main__":
    main()
