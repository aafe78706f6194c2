"""Small helpers to write SVG and render it to PNG with rsvg-convert."""

import math
import os
import subprocess
import tempfile

FONT = "DejaVu Sans"
FONT_CONDENSED = "DejaVu Sans Condensed"
FONT_MONO = "DejaVu Sans Mono"

# The program's palette.
BG0 = "#060a17"
BG1 = "#0c1430"
PANEL = "#101a38"
EDGE = "#2b3d72"
CYAN = "#3de8ff"
MAGENTA = "#ff4fd8"
AMBER = "#ffb23f"
LIME = "#8bff5a"
TEXT = "#eaf2ff"
MUTED = "#8a9cc9"


def doc(width, height, body, defs=""):
    return ('<svg xmlns="http://www.w3.org/2000/svg" '
            'xmlns:xlink="http://www.w3.org/1999/xlink" '
            'width="%d" height="%d" viewBox="0 0 %d %d">'
            '<defs>%s</defs>%s</svg>' % (width, height, width, height, defs, body))


def render(svg_text, out_path):
    """Renders the SVG text to a PNG file with alpha."""
    os.makedirs(os.path.dirname(out_path) or ".", exist_ok=True)
    with tempfile.NamedTemporaryFile("w", suffix=".svg", delete=False, encoding="utf-8") as f:
        f.write(svg_text)
        tmp = f.name
    try:
        subprocess.run(["rsvg-convert", "--format=png", "-o", out_path, tmp], check=True)
    finally:
        os.unlink(tmp)


def sheet(cell_w, cell_h, frame_fn, across=4, down=4):
    """An animation sheet: frame f (row by row) is frame_fn(f, uid) drawn in a cell of its own,
    clipped to it. frame_fn returns (defs, body) in cell coordinates."""
    parts = []
    for f in range(across * down):
        x = (f % across) * cell_w
        y = (f // across) * cell_h
        defs, body = frame_fn(f, "f%d" % f)
        parts.append('<svg x="%d" y="%d" width="%d" height="%d" viewBox="0 0 %d %d" '
                     'overflow="hidden"><defs>%s</defs>%s</svg>'
                     % (x, y, cell_w, cell_h, cell_w, cell_h, defs, body))
    return doc(cell_w * across, cell_h * down, "".join(parts))


def radial(gid, stops, cx="50%", cy="50%", r="50%", fx=None, fy=None):
    """stops: list of (offset, colour, opacity)."""
    extra = ""
    if fx is not None:
        extra = ' fx="%s" fy="%s"' % (fx, fy)
    s = "".join('<stop offset="%s" stop-color="%s" stop-opacity="%.3f"/>' % (o, c, a)
                for o, c, a in stops)
    return ('<radialGradient id="%s" cx="%s" cy="%s" r="%s"%s>%s</radialGradient>'
            % (gid, cx, cy, r, extra, s))


def radial_abs(gid, cx, cy, r, stops):
    s = "".join('<stop offset="%s" stop-color="%s" stop-opacity="%.3f"/>' % (o, c, a)
                for o, c, a in stops)
    return ('<radialGradient id="%s" gradientUnits="userSpaceOnUse" cx="%.2f" cy="%.2f" '
            'r="%.2f">%s</radialGradient>' % (gid, cx, cy, r, s))


def linear(gid, x1, y1, x2, y2, stops, user=False):
    s = "".join('<stop offset="%s" stop-color="%s" stop-opacity="%.3f"/>' % (o, c, a)
                for o, c, a in stops)
    units = ' gradientUnits="userSpaceOnUse"' if user else ""
    return ('<linearGradient id="%s" x1="%s" y1="%s" x2="%s" y2="%s"%s>%s</linearGradient>'
            % (gid, x1, y1, x2, y2, units, s))


def blur(fid, sd):
    return ('<filter id="%s" x="-100%%" y="-100%%" width="300%%" height="300%%">'
            '<feGaussianBlur stdDeviation="%.2f"/></filter>' % (fid, sd))


def text(x, y, s, size, fill=TEXT, anchor="start", weight="bold", family=FONT, extra=""):
    s = s.replace("&", "&amp;").replace("<", "&lt;").replace(">", "&gt;")
    return ('<text x="%.1f" y="%.1f" font-family="%s" font-size="%.1f" font-weight="%s" '
            'text-anchor="%s" fill="%s" %s>%s</text>'
            % (x, y, family, size, weight, anchor, fill, extra, s))


def polygon(points, attrs):
    pts = " ".join("%.2f,%.2f" % p for p in points)
    return '<polygon points="%s" %s/>' % (pts, attrs)


def star_points(cx, cy, r_out, r_in, n, rot_deg):
    pts = []
    for k in range(2 * n):
        r = r_out if k % 2 == 0 else r_in
        a = math.radians(rot_deg - 90 + k * 180.0 / n)
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return pts


def regular_points(cx, cy, r, n, rot_deg):
    return [(cx + r * math.cos(math.radians(rot_deg + k * 360.0 / n)),
             cy + r * math.sin(math.radians(rot_deg + k * 360.0 / n))) for k in range(n)]


def beat_pulse(f):
    """1 on the beat (frame 0), falling off over the beat's 16 frames."""
    return math.exp(-f / 3.2)


def ease_out(t, p=2.5):
    return 1 - (1 - t) ** p
