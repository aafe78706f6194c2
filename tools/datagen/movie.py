"""The demo's background movie: a sunrise over a grid that rolls towards the viewer, one grid row
per beat, with the sun pulsing on every beat and the sky changing colour with each section of the
song. It starts at the chart's tick 0 and runs to the song's end. It lies behind the play field,
so it is kept dim."""

import math
import subprocess

import numpy as np

import chart

W, H = 640, 360
FPS = 20
HORIZON = int(H * 0.56)
DIM = 0.5

# (top, middle, horizon) colours of the sky per section
SKIES = {
    "intro": ((8, 8, 30), (40, 18, 80), (150, 50, 110)),
    "groove": ((10, 8, 40), (70, 20, 100), (210, 70, 110)),
    "arp": ((6, 12, 46), (30, 40, 120), (80, 160, 200)),
    "build": ((12, 6, 30), (90, 20, 90), (240, 100, 80)),
    "drive": ((14, 6, 40), (120, 24, 110), (255, 120, 70)),
    "climax": ((20, 4, 36), (150, 20, 100), (255, 170, 80)),
    "outro": ((4, 6, 20), (30, 20, 70), (120, 60, 120)),
}


def beat_at(seconds):
    """The beat position (4 beats a measure) at a chart time."""
    lo, hi = 0.0, 4.0 * (chart.LAST_MEASURE + 2)
    for _ in range(50):
        mid = (lo + hi) / 2
        if chart.beat_time(mid) < seconds:
            lo = mid
        else:
            hi = mid
    return lo


def sky_colours(beat):
    m = int(beat // 4) + 1
    name = chart.section_of(max(1, min(m, chart.LAST_MEASURE)))
    # blend into the next section over the last beat of a section
    nxt = chart.section_of(max(1, min(m + 1, chart.LAST_MEASURE)))
    frac = beat / 4 - (m - 1)
    a = np.array(SKIES[name], dtype=float)
    if nxt != name and frac > 0.75:
        b = np.array(SKIES[nxt], dtype=float)
        u = (frac - 0.75) / 0.25
        return a * (1 - u) + b * u
    return a


def make_frames(seconds):
    ys, xs = np.mgrid[0:H, 0:W].astype(float)
    cx = W / 2.0
    rng = np.random.default_rng(7)
    star_x = rng.integers(0, W, 140)
    star_y = rng.integers(0, int(HORIZON * 0.8), 140)
    star_ph = rng.uniform(0, 2 * np.pi, 140)
    sky_t = np.clip(ys / HORIZON, 0, 1)[:, :, None]
    K = 60.0
    above = np.maximum(ys - HORIZON, 0.5)
    depth = np.where(ys > HORIZON, K / above, 0.0)
    world_x = (xs - cx) * depth / 90.0
    # how much depth and width one pixel covers, so lines stay about a pixel wide
    dz_px = K / above ** 2
    dx_px = depth / 90.0
    count = int(seconds * FPS)
    for f in range(count):
        t = f / FPS
        beat = beat_at(t)
        ph = beat % 1.0
        pulse = math.exp(-ph * 5.0)
        measure = int(beat // 4) + 1
        snare = 1.0 if int(beat) % 2 == 1 else 0.0
        top, mid, hor = (np.array(c) for c in sky_colours(beat))
        # sky: top -> middle -> horizon
        upper = np.clip(sky_t * 2, 0, 1)
        lower = np.clip(sky_t * 2 - 1, 0, 1)
        sky = top * (1 - upper) + mid * upper
        sky = sky * (1 - lower) + hor * lower
        img = sky.copy()
        # glow around the horizon, flaring on the backbeat
        glow = np.exp(-((ys - HORIZON) / (28 + 14 * pulse)) ** 2) * (0.25 + 0.25 * snare * pulse)
        img += glow[:, :, None] * hor[None, None, :]
        # stars
        tw = 0.5 + 0.5 * np.sin(star_ph + t * 3.0)
        img[star_y, star_x] = np.maximum(img[star_y, star_x], (tw * 200)[:, None])
        # the sun, cut by bands that drift down
        r = 78 + 6 * pulse
        cy = HORIZON - 10
        d2 = (xs - cx) ** 2 + (ys - cy) ** 2
        band_pos = ((ys - (cy - r * 0.55)) / (r * 0.12) + t * 0.8) % 1.0
        cut = (ys > cy - r * 0.55) & (band_pos < np.clip((ys - (cy - r * 0.55)) / (r * 1.2), 0, 0.45))
        sun = (d2 < r * r) & (ys < HORIZON) & ~cut
        u = np.clip((ys - (cy - r)) / r, 0, 1)
        sun_col = np.stack([np.full_like(ys, 255.0), 235 - u * 150, 130 + u * 10], axis=-1)
        img = np.where(sun[:, :, None], sun_col * (0.9 + 0.1 * pulse) / DIM * 0.85, img)
        # the floor: rows one beat apart rolling towards the viewer, lanes converging
        floor = ys > HORIZON
        z = depth + beat
        rz = np.abs(z - np.round(z))
        row = rz < 1.1 * dz_px + 0.004
        rx = np.abs(world_x / 0.6 - np.round(world_x / 0.6)) * 0.6
        col = rx < 1.1 * dx_px + 0.003
        fade = np.clip(1.25 - depth / 14.0, 0, 1)
        base = np.array([14, 6, 30], dtype=float)
        floor_img = np.broadcast_to(base, img.shape).copy()
        line_col = hor * 0.7 + np.array([90, 40, 140]) * 0.5
        lines = (row | col) & floor
        floor_img[lines] = line_col * (0.65 + 0.5 * pulse)
        floor_img *= fade[:, :, None]
        floor_img += hor * 0.3 * (1 - fade)[:, :, None]
        img = np.where(floor[:, :, None], floor_img, img)
        img = np.clip(img * DIM, 0, 255).astype(np.uint8)
        yield img.tobytes()


def make_movie(path, seconds):
    cmd = ["ffmpeg", "-loglevel", "error", "-y", "-f", "rawvideo", "-pix_fmt", "rgb24",
           "-s", "%dx%d" % (W, H), "-r", str(FPS), "-i", "-", "-an", "-c:v", "libtheora",
           "-fflags", "+bitexact", "-flags:v", "+bitexact",
           "-pix_fmt", "yuv420p", "-q:v", "3", "-g", str(FPS * 4), path]
    proc = subprocess.Popen(cmd, stdin=subprocess.PIPE)
    for frame in make_frames(seconds):
        proc.stdin.write(frame)
    proc.stdin.close()
    if proc.wait() != 0:
        raise RuntimeError("ffmpeg failed")
