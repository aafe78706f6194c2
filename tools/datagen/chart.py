"""The demo chart "Lanes of Light": its notes, tempo and header, the .ksq writer, and the
figures the program derives from it (maximum combo and score, tempo map), computed with the
same rules and in the same order of operations as the program, so they can be checked against it.

Each note line is written with 17 characters: 16 steps of a sixteenth note and the first step of
the next measure (position 17), where a hold or long repeat break lies when it runs on.
"""

SONG = {
    "title": "Lanes of Light",
    "artist": "Sorvik Demo Band",
    "genre": "Synth Pop",
    "pattern": "DEMO",
    "creator": "Orvanta Sorvik",
    "level": 5,
}

OFFSET = 0.5          # seconds from the music start to tick 0
BGA_OFFSET = 0.0      # the movie starts at tick 0
MEASURE_SCALE = 1.0
BASE_NAME = "lanes_of_light"
HEADER_NAME = "lanes"

# (measure, bpm): the "bpm" key gives the first, the "b" lines the others (all on a downbeat).
TEMPOS = [(1, 132.0), (17, 156.0), (33, 120.0)]

CHORDS = ["Am", "F", "C", "G"]  # one per measure, repeating

# Sections by first measure (for the music and the movie).
SECTIONS = [(1, "intro"), (5, "groove"), (9, "arp"), (13, "build"), (17, "drive"),
            (25, "climax"), (33, "outro")]
LAST_MEASURE = 40

K = "1...|1...|1...|1..."   # four on the floor
S = "....|1...|....|1..."   # backbeat
H = "..1.|..1.|..1.|..1."   # off-beat hats
HALF_K = "1...|....|1...|...."
HALF_S = "....|....|1...|...."

# measure -> list of (lane, pattern). '.' is an empty step, '|' is ignored, a 17th character may
# follow the 16 steps. Lines are written in this order, so lines of one measure come in this order
# in the note pool.
MEASURES = {
    # intro, 132 bpm
    1: [(1, "2...|....|....|3..."), (4, HALF_K)],
    2: [(1, "2...|....|....|3..."), (4, HALF_K)],
    3: [(1, H), (2, "2...|....|3...|...."), (4, HALF_K)],
    4: [(1, H), (3, "....|....|4.5.|5.6."), (4, "1...|....|1...|1.1.")],
    # groove
    5: [(1, H), (3, S), (4, K)],
    6: [(1, H), (2, "..7d|..eD|....|...."), (3, S), (4, K)],
    7: [(1, "2...|....|....|....x"), (2, "....|....|..1.|1.1."), (3, S), (4, K)],
    8: [(1, "X...|....|3...|..g."), (2, "....|..G.|....|...."), (3, "....|1...|....|1.1."), (4, K)],
    # arpeggio
    9: [(2, "7.c.|C...|7.d.|.D.."), (3, S), (4, K)],
    10: [(1, "..7d|.e.f|..F.|...."), (3, S), (4, K)],
    11: [(1, "4.5.|5.5.|5.5.|6..."), (2, "....|..7z|.zZ.|...."), (3, S), (4, K)],
    12: [(1, "2...|....|....|3..."), (2, "..7.|.d..|.e.E|...."), (3, "....|1...|....|1111"),
         (4, "1...|1...|1...|1.1.")],
    # build-up into the tempo change
    13: [(1, "2...|....|3...|...."), (2, "....|....|R...|...6"), (3, S), (4, K)],
    14: [(3, S), (3, "..7.|..c.|..b.|.B.."), (4, K)],
    15: [(2, "R...|....|....|....s"), (3, S), (4, K), (4, "..7.|..c.|..a.|..A.")],
    16: [(1, "....|....|G...|...."), (2, "S...|....|6...|...."), (3, "....|1...|..1.|1111"),
         (4, "1...|1...|1...|1.1g")],
    # drive, 156 bpm
    17: [(1, H), (2, "..7.|z.d.|.c..|C..."), (3, S), (4, K)],
    18: [(1, "4.5.|5.6.|4.5.|5.6."), (2, "2...|....|....|....x"), (3, S), (4, K)],
    19: [(1, "....|....|7d.e|.E.."), (2, "X...|....|3...|...."), (3, S), (4, K)],
    20: [(1, "2...|....|3...|...."), (2, "....|....|4555|5556"), (3, S), (4, "1...|1...|1...|1.1.")],
    21: [(1, H), (2, "1.1.|..1.|1.1.|..1."), (3, S), (4, K)],
    22: [(1, "R...|....|...6|...."), (2, "..7.|..e.|..E.|...."), (3, S), (4, K)],
    23: [(1, H), (2, "2...|..3.|2...|..3."), (3, S), (4, K)],
    24: [(1, "G...|....|....|...."), (2, "....|....|g...|...."), (3, "....|1...|..1.|1.1."),
         (4, "1...|1...|1...|1111")],
    # climax
    25: [(1, "7d.e|.f.F|....|...."), (2, "....|....|7.c.|.C.."), (3, S), (4, K)],
    26: [(1, H), (2, "2...|....|....|3..."), (3, S), (4, K)],
    27: [(1, "4.55|5.5.|5.56|...."), (2, "..G.|....|....|...."), (3, "....|1...|..g.|1..."), (4, K)],
    28: [(1, "2...|....|....|....x"), (2, "..1.|..1.|..1.|...."), (3, "....|1...|....|1111"),
         (4, "1...|1...|1...|1.1.")],
    29: [(1, "X...|....|3...|...."), (2, "R...|....|....|....s"), (3, S), (4, K)],
    30: [(1, H), (2, "S...|....|....|6..."), (3, S), (4, K)],
    31: [(1, "....|7.d.|e.E.|...."), (2, "1...|....|....|1.1."), (3, S), (4, K)],
    32: [(1, "R...|....|....|...6"), (2, "G...|....|....|g..."), (3, S),
         (4, "1.1.|1.1.|1111|1111")],
    # outro, 120 bpm
    33: [(1, "2...|....|....|3..."), (2, H), (3, HALF_S), (4, HALF_K)],
    34: [(1, "..7.|..e.|..f.|.F.."), (2, "2...|....|....|3..."), (3, HALF_S), (4, HALF_K)],
    35: [(1, "4...|5...|5...|6..."), (2, "....|..1.|....|..1."), (3, HALF_S), (4, HALF_K)],
    36: [(2, "2...|....|....|....x"), (3, "....|....|1...|..1."), (4, "1...|....|1...|1.1.")],
    37: [(1, H), (2, "X...|....|....|....x"), (3, HALF_S), (4, HALF_K)],
    38: [(1, "....|....|7.z.|.Z.."), (2, "X...|....|3...|...."), (3, HALF_S), (4, HALF_K)],
    39: [(1, "2...|....|....|3..."), (2, "....|1...|....|1..."), (3, HALF_S), (4, HALF_K)],
    40: [(1, "1..."), (2, "1..."), (3, "1..."), (4, "1...")],
}

MARKER = "#"


def sequence(pattern):
    """The 17 characters of a note line from a readable pattern."""
    s = pattern.replace("|", "").replace(".", "0")
    if len(s) < 16:
        s = s + "0" * (16 - len(s))
    if len(s) == 16:
        s += "0"
    if len(s) != 17:
        raise ValueError("pattern of %d steps: %r" % (len(s), pattern))
    return s


def note_lines():
    """(measure, lane, sequence) in file order."""
    out = []
    for m in sorted(MEASURES):
        for lane, pat in MEASURES[m]:
            out.append((m, lane, sequence(pat)))
    return out


def header_lines(music_file, movie_file, jacket_file):
    return [
        "title:" + SONG["title"],
        "artist:" + SONG["artist"],
        "genre:" + SONG["genre"],
        "pattern:" + SONG["pattern"],
        "creator:" + SONG["creator"],
        "level:%d" % SONG["level"],
        "bpm:%g" % TEMPOS[0][1],
        "measure:%g" % MEASURE_SCALE,
        "offset:%.3f" % OFFSET,
        "bgaoffset:%.3f" % BGA_OFFSET,
        "background:" + jacket_file,
        "header:" + HEADER_NAME,
        "bgm:" + music_file,
        "bga:" + movie_file,
    ] + ["b:%03d:%g:1" % (m, bpm) for m, bpm in TEMPOS[1:]]


def ksq_text(music_file, movie_file, jacket_file):
    lines = header_lines(music_file, movie_file, jacket_file)
    lines += ["p:%03d:%d:%s" % (m, lane, seq) for m, lane, seq in note_lines()]
    return "".join(MARKER + line + "\r\n" for line in lines)


# ---- The chart as the program reads it -------------------------------------------------------

class Note:
    def __init__(self, lane, measure, kind, division, position):
        self.lane = lane
        self.measure = measure
        self.kind = kind
        self.division = division
        self.position = position
        self.tick = (1440 // (division - 1)) * (position - 1) + 1440 * (measure - 1)
        self.paired = False


def parse_ksq(text):
    """Reads the text as the loaders do: header values, the note pool and the tempo records."""
    info = {"measureScale": 1.0, "bpm": 120.0, "offset": 0.0}
    notes = []
    tempos = []   # dicts: bpm, measure, fieldLength, position
    for line in text.split("\r\n"):
        if not line:
            continue
        c = line.find(":")
        if c <= 0:
            continue
        key = line[1:c]
        s = line.find(";")
        value = line[c + 1:s] if s > c else line[c + 1:]
        if key == "bpm":
            rec = {"bpm": float(value), "measure": 1.0, "fieldLength": 2.0, "position": 1.0}
            if tempos:
                tempos[0] = rec
            else:
                tempos.append(rec)
        elif key in ("measure", "major"):
            info["measureScale"] = float(value)
        elif key == "offset":
            info["offset"] = float(value)
        elif key == "p":
            measure = int(value[0:3])
            lane = int(value[4])
            seq = value[6:]
            n = len(seq)
            for k, ch in enumerate(seq, start=1):
                if ch not in "0-":
                    notes.append(Note(lane, measure, ch, n, k))
        elif key == "b":
            c1 = value.find(":", 1)
            c2 = value.find(":", c1 + 1) if c1 >= 0 else value.find(":")
            measure = float(value[:c1] if c1 >= 0 else value)
            bpm = float(value[c1 + 1:c2] if c2 >= 0 else value[c1 + 1:])
            j = value.find("1", c2 + 1)
            rec = {"bpm": bpm, "measure": measure}
            if j >= 0:
                rec["position"] = float(j - c2)
                rec["fieldLength"] = float(len(value) - c2)
            tempos.append(rec)
    info["bpm"] = tempos[0]["bpm"] if tempos else -1.0
    return info, notes, tempos


SINGLE_KINDS = set("14567abcdefzABCDEFZ")


def step_index(note, scale):
    return int(16 * scale / (note.division - 1) * (note.position - 1) + 1)


def max_score(c):
    if c < 50:
        return 334 * c
    if c < 100:
        return 16700 + 349 * (c - 50)
    if c < 200:
        return 34150 + 364 * (c - 100)
    if c < 300:
        return 70550 + 382 * (c - 200)
    if c < 400:
        return 108750 + 385 * (c - 300)
    return 147250 + 388 * (c - 400)


def chart_totals(notes, scale):
    """Maximum combo and score by the chart-totals rules."""
    for n in notes:
        n.paired = False
    combo = 0
    for i, n in enumerate(notes):
        if n.kind in SINGLE_KINDS:
            combo += 1
        elif n.kind in "2X":
            end = next((e for e in notes[i:] if e.kind in "3x"), None)
            if end is not None:
                combo += step_index(end, scale) - step_index(n, scale) + 1
                if end.kind == "x" and end.position == end.division:
                    combo -= 1
        elif n.kind in "RS":
            end = next((e for e in notes[i:] if e.kind in "s6"), None)
            if end is not None:
                combo += step_index(end, scale) - step_index(n, scale) + 1
                if end.kind == "6":
                    combo -= 1
        elif n.kind == "G":
            for g in notes:
                if (g.kind == "g" and not g.paired and g.measure == n.measure and
                        (n.division - 1) / (g.division - 1) * g.position >= n.position):
                    g.paired = True
                    combo += max(step_index(g, scale) - step_index(n, scale) - 3, 2)
                    break
    return combo, max_score(combo)


def tempo_map(tempos, start_bpm, scale, speed=1.0):
    """timeMs and scroll of every record, in the program's order of operations."""
    prev_beat = 0.0
    prev_time = 0.0
    prev_scroll = 0.0
    prev_bpm = start_bpm
    out = []
    for rec in tempos:
        if rec["bpm"] == -1.0:
            break
        beat = (4 / (rec["fieldLength"] - 1)) * (rec["position"] - 1) + (rec["measure"] - 1) * 4
        delta = beat - prev_beat
        rate = prev_bpm * speed
        time_ms = delta / rate * 60 * 1000 + prev_time
        scroll = (time_ms - prev_time) * 0.36 / scale * (rate / 60) + prev_scroll
        out.append({"bpm": rec["bpm"], "measure": rec["measure"], "timeMs": time_ms,
                    "scroll": scroll})
        prev_beat += delta
        prev_time = time_ms
        prev_scroll = scroll
        prev_bpm = rec["bpm"]
    return out


# ---- Checks that the chart draws and plays as written ------------------------------------------

def row_of(note, owner_lane=None):
    offsets = {"a": -3, "b": -2, "c": -1, "z": 0, "d": 1, "e": 2, "f": 3}
    off = offsets.get(note.kind.lower(), 0) if note.kind.lower() in offsets else 0
    return (owner_lane if owner_lane is not None else note.lane) + off


def validate(notes):
    """Raises when a span, chain or drag would pair differently in the totals, the reached-note
    processing and the drawing, or when two notes would be drawn on the same spot."""
    problems = []
    for i, n in enumerate(notes):
        if n.kind in "2X":
            a = next((j for j in range(i, len(notes)) if notes[j].kind in "3x6s" and
                      notes[j].lane == n.lane and notes[j].measure == n.measure), None)
            b = next((j for j in range(i, len(notes)) if notes[j].kind in "3x"), None)
            c = next((j for j in range(i, len(notes)) if (notes[j].kind == "3" and
                      notes[j].lane == n.lane) or notes[j].kind == "x"), None)
            if not (a == b == c) or a is None:
                problems.append("hold at %d/%d pairs %s %s %s" % (n.measure, n.lane, a, b, c))
        if n.kind in "RS":
            a = next((j for j in range(i, len(notes)) if notes[j].kind in "3x6s" and
                      notes[j].lane == n.lane and notes[j].measure == n.measure), None)
            b = next((j for j in range(i, len(notes)) if notes[j].kind in "s6"), None)
            if a != b or a is None:
                problems.append("long repeat at %d/%d pairs %s %s" % (n.measure, n.lane, a, b))
        if n.kind == "R" and notes[b].kind == "s":
            # the start's band walk must meet the resume before any repeat end
            j = b
            while j < len(notes) and notes[j].kind != "6" and notes[j].kind != "S":
                j += 1
            if j >= len(notes) or notes[j].kind != "S" or notes[j].measure != n.measure + 1 \
                    or n.measure % 2 != 1:
                problems.append("long repeat break at %d/%d is not resumed next" % (n.measure, n.lane))
        if n.kind == "S":
            back = next((j for j in range(i, -1, -1) if notes[j].kind in "4R"), None)
            if back is None or notes[back].kind != "R":
                problems.append("resume at %d/%d has no long repeat start" % (n.measure, n.lane))
        if n.kind == "X":
            back = next((j for j in range(i, -1, -1) if notes[j].kind == "2" and
                         notes[j].lane == n.lane), None)
            if back is None:
                problems.append("hold resume at %d/%d has no start" % (n.measure, n.lane))
        if n.kind == "4":
            end = None
            for j in range(i + 1, len(notes)):
                if notes[j].kind in "4R":
                    break
                if notes[j].kind == "6" and notes[j].measure == n.measure and notes[j].lane == n.lane:
                    end = j
                    break
            if end is None:
                problems.append("repeat at %d/%d has no end" % (n.measure, n.lane))
        if n.kind == "7":
            j = i + 1
            while j < len(notes) and notes[j].kind.lower() in "abcdefz" and \
                    notes[j].lane == n.lane and notes[j].measure == n.measure:
                if not 1 <= row_of(notes[j], n.lane) <= 4:
                    problems.append("chain at %d/%d leaves the lanes" % (n.measure, n.lane))
                if notes[j].kind.isupper():
                    break
                j += 1
            else:
                problems.append("chain at %d/%d has no end" % (n.measure, n.lane))
        if n.kind == "G":
            partner = [g for g in notes if g.kind == "g" and g.measure == n.measure
                       and g.tick >= n.tick and g.division >= n.division]
            if len(partner) != 1 or (partner[0].tick - n.tick) < 360:
                problems.append("drag at %d/%d" % (n.measure, n.lane))
    seen = {}
    chain_owner = None
    for n in notes:
        if n.kind == "7":
            chain_owner = n.lane
        row = row_of(n, chain_owner if n.kind.lower() in "abcdefz" else None)
        spot = (n.measure, row, n.position)
        if n.position == n.division:
            continue
        if spot in seen and not (seen[spot] in "x" and n.kind == "X"):
            problems.append("two notes at measure %d row %d step %d" % spot)
        seen[spot] = n.kind
    kinds = {n.kind for n in notes}
    missing = set("123xX456RsS7abcdefzABCDEFZGg") - kinds
    if missing:
        problems.append("kinds never used: " + "".join(sorted(missing)))
    if problems:
        raise ValueError("\n".join(problems))


# ---- Time of a beat, for the music and the movie ------------------------------------------------

def in_force(table, m):
    """The value of the last (start measure, value) row of `table` that has begun by measure m."""
    value = table[0][1]
    for start, v in table:
        if m >= start:
            value = v
    return value


def bpm_at_measure(m):
    return in_force(TEMPOS, m)


def beat_time(beat):
    """Seconds of chart time (from tick 0) of a beat position (4 beats a measure)."""
    t = 0.0
    b = 0.0
    for idx, (start, bpm) in enumerate(TEMPOS):
        seg_start = 4.0 * (start - 1)
        seg_end = 4.0 * (TEMPOS[idx + 1][0] - 1) if idx + 1 < len(TEMPOS) else float("inf")
        if beat <= seg_start:
            break
        span = min(beat, seg_end) - seg_start
        t += span * 60.0 / bpm
        b = seg_start + span
        if beat <= seg_end:
            break
    return t


def measure_time(m, step=0):
    """Seconds of chart time of a sixteenth step inside a measure."""
    return beat_time(4.0 * (m - 1) + step / 4.0)


def chord_of(m):
    return CHORDS[(m - 1) % 4]


def section_of(m):
    return in_force(SECTIONS, m)


def report(text):
    info, notes, tempos = parse_ksq(text)
    validate(notes)
    combo, score = chart_totals(notes, info["measureScale"])
    tmap = tempo_map(tempos, info["bpm"], info["measureScale"])
    lines = ["notes: %d" % len(notes), "maxCombo: %d" % combo, "maxScore: %d" % score]
    for k, r in enumerate(tmap):
        lines.append("tempo record %d: bpm %r measure %r timeMs %r scroll %r" %
                     (k, r["bpm"], r["measure"], r["timeMs"], r["scroll"]))
    kinds = {}
    for n in notes:
        kinds[n.kind] = kinds.get(n.kind, 0) + 1
    lines.append("kinds: " + " ".join("%s=%d" % (k, kinds[k]) for k in sorted(kinds)))
    return "\n".join(lines) + "\n"
