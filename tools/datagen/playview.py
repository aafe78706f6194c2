"""The play view's own pictures (everything in _graphic/ except the note sheets).

Layout on the 1920 x 1080 canvas: the upper half's notes sit in rows 108 apart from y 123, the
lower half's from y 621, both with 72-pixel note cells, so a lane's centre row is y + 36 and the
lanes fill 105..537 above and 603..1035 below. The scan bands (scan line, trail, edge flash) run
462 pixels down from y 90 and y 588, covering the four lanes with 15 pixels to spare at each end.
Upper notes lie at x 252..1692 (centres 288..1728, beats 360 apart), lower notes at x 1581 down to
141 (centres 1617 down to 177).
"""

import math

from skins import lighten
from svg import (AMBER, BG0, BG1, CYAN, EDGE, FONT, FONT_CONDENSED, LIME, MAGENTA, MUTED, PANEL,
                 TEXT, blur, doc, ease_out, linear, polygon, radial, radial_abs, sheet, star_points,
                 text)

W, H = 1920, 1080
BAND_H = 462
UPPER_Y, LOWER_Y = 90, 588
NOTE = 72
HALF = NOTE // 2
UPPER_ROW0, LOWER_ROW0 = 123, 621
LANE = 108
LINE_W = 72


def upper_centre_x(beat):
    return 252 + HALF + 360 * beat


def lower_centre_x(beat):
    return 1581 + HALF - 360 * beat


# ---- Scan line, trail and edge flash ------------------------------------------------------------

def line_svg():
    defs = linear("g", 0, 0, 1, 0, [(0, CYAN, 0), (0.5, CYAN, 0.42), (1, CYAN, 0)])
    defs += linear("v", 0, 0, 0, 1, [(0, "#ffffff", 0.2), (0.06, "#ffffff", 1), (0.94, "#ffffff", 1),
                                     (1, "#ffffff", 0.2)])
    c = LINE_W / 2
    body = '<rect x="0" y="0" width="%d" height="%d" fill="url(#g)"/>' % (LINE_W, BAND_H)
    body += ('<rect x="%.1f" y="0" width="8" height="%d" fill="%s" fill-opacity="0.55"/>'
             % (c - 4, BAND_H, CYAN))
    body += '<rect x="%.1f" y="0" width="3" height="%d" fill="url(#v)"/>' % (c - 1.5, BAND_H)
    # a notch at every lane centre
    for k in range(4):
        y = UPPER_ROW0 - UPPER_Y + HALF + LANE * k
        body += polygon([(c - 14, y), (c - 4, y - 6), (c - 4, y + 6)], 'fill="#ffffff"')
        body += polygon([(c + 14, y), (c + 4, y - 6), (c + 4, y + 6)], 'fill="#ffffff"')
    # caps
    body += polygon([(c - 10, 0), (c + 10, 0), (c, 10)], 'fill="#ffffff"')
    body += polygon([(c - 10, BAND_H), (c + 10, BAND_H), (c, BAND_H - 10)], 'fill="#ffffff"')
    return doc(LINE_W, BAND_H, body, defs)


def linegraph_svg():
    """The trail: a wash that fades out behind the line, with a faint trace along each lane."""
    w = 360
    defs = linear("g", 0, 0, 1, 0, [(0, CYAN, 0), (0.7, CYAN, 0.07), (1, CYAN, 0.22)])
    defs += linear("t", 0, 0, 1, 0, [(0, "#ffffff", 0), (1, "#ffffff", 0.5)])
    defs += linear("m", 0, 0, 0, 1, [(0, "#000", 0), (0.05, "#000", 1), (0.95, "#000", 1),
                                     (1, "#000", 0)])
    body = '<rect x="0" y="0" width="%d" height="%d" fill="url(#g)"/>' % (w, BAND_H)
    for k in range(4):
        y = UPPER_ROW0 - UPPER_Y + HALF + LANE * k
        body += '<rect x="0" y="%d" width="%d" height="2" fill="url(#t)"/>' % (y - 1, w)
    # beat ticks along the edges, so the trail reads as a measuring strip
    for x in range(0, w, 45):
        a = 0.08 + 0.32 * x / w
        body += ('<rect x="%d" y="0" width="2" height="8" fill="#ffffff" fill-opacity="%.2f"/>'
                 '<rect x="%d" y="%d" width="2" height="8" fill="#ffffff" fill-opacity="%.2f"/>'
                 % (x, a, x, BAND_H - 8, a))
    return doc(w, BAND_H, body, defs)


def edgeflash_svg():
    """Glow at the right edge of the picture (the program mirrors it for the left edge)."""
    w = 180
    defs = linear("g", 0, 0, 1, 0, [(0, CYAN, 0), (0.6, CYAN, 0.25), (0.92, "#bff6ff", 0.85),
                                     (1, "#ffffff", 1)])
    defs += linear("m", 0, 0, 0, 1, [(0, "#fff", 0), (0.12, "#fff", 1), (0.88, "#fff", 1),
                                     (1, "#fff", 0)])
    defs += ('<mask id="k"><rect x="0" y="0" width="%d" height="%d" fill="url(#m)"/></mask>'
             % (w, BAND_H))
    body = '<g mask="url(#k)"><rect x="0" y="0" width="%d" height="%d" fill="url(#g)"/>' % (w, BAND_H)
    # chevrons pointing away from the edge, the way the next sweep will run (the left-edge copy
    # is mirrored by the program)
    for k in range(4):
        y = UPPER_ROW0 - UPPER_Y + HALF + LANE * k
        for j, x in enumerate((118, 140)):
            body += ('<polyline points="%d,%d %d,%d %d,%d" fill="none" stroke="#ffffff" '
                     'stroke-opacity="%.2f" stroke-width="5" stroke-linecap="round" '
                     'stroke-linejoin="round"/>' % (x + 12, y - 14, x, y, x + 12, y + 14,
                                                     0.8 - 0.35 * j))
    body += "</g>"
    return doc(w, BAND_H, body, defs)


def longline_flash_svg(which):
    """Stretched along a running hold; the two pictures alternate every frame and shimmer."""
    w, h = 32, 56
    strong = which == 1
    defs = linear("g", 0, 0, 0, 1, [(0, "#ffffff", 0), (0.3, "#e8fff0", 0.25 if strong else 0.15),
                                    (0.5, "#ffffff", 0.95 if strong else 0.6),
                                    (0.7, "#e8fff0", 0.25 if strong else 0.15), (1, "#ffffff", 0)])
    body = '<rect x="0" y="0" width="%d" height="%d" fill="url(#g)"/>' % (w, h)
    body += ('<rect x="0" y="%.1f" width="%d" height="%.1f" fill="#ffffff" fill-opacity="%.2f"/>'
             % (h / 2 - (2 if strong else 1), w, 4 if strong else 2, 1.0 if strong else 0.7))
    return doc(w, h, body, defs)


# ---- Flash effects: 16 cells over 256 ms ---------------------------------------------------------

def burst(f, uid, size, colour, sparks, spark_shape="line", core=1.0, rings=1):
    """A flash that bursts from the note's size outwards and is gone after 16 cells."""
    t = f / 15.0
    c = size / 2.0
    e = ease_out(t)
    fade = 1 - t
    defs = radial(uid + "c", [(0, "#ffffff", 1), (0.22, "#ffffff", 1), (0.45, colour, 0.9),
                              (0.75, colour, 0.35), (1, colour, 0)])
    body = ""
    if t < 0.5:
        r = size * 0.3 * core * (1 - 0.7 * t / 0.5)
        body += ('<circle cx="%.1f" cy="%.1f" r="%.1f" fill="url(#%sc)" fill-opacity="%.2f"/>'
                 % (c, c, r, uid, (1 - t / 0.5) ** 0.6))
    for k in range(rings):
        tk = max(0.0, t - 0.2 * k)
        ek = ease_out(tk)
        r = size * (0.2 + 0.26 * ek)
        wdt = max(1.0, size * 0.05 * (1 - tk) ** 1.3)
        body += ('<circle cx="%.1f" cy="%.1f" r="%.1f" fill="none" stroke="%s" '
                 'stroke-width="%.1f" stroke-opacity="%.2f"/>'
                 % (c, c, r, colour, wdt * 2.6, 0.85 * (1 - tk)))
        body += ('<circle cx="%.1f" cy="%.1f" r="%.1f" fill="none" stroke="%s" '
                 'stroke-width="%.1f" stroke-opacity="%.2f"/>'
                 % (c, c, r, "#ffffff", wdt * 0.8, (1 - tk) ** 1.1))
    for k in range(sparks):
        a = math.radians(360.0 * k / sparks + 22.5)
        r1 = size * (0.22 + 0.24 * e)
        r2 = r1 + size * 0.1 * fade + 2
        x1, y1 = c + r1 * math.cos(a), c + r1 * math.sin(a)
        x2, y2 = c + r2 * math.cos(a), c + r2 * math.sin(a)
        if spark_shape == "line":
            body += ('<line x1="%.1f" y1="%.1f" x2="%.1f" y2="%.1f" stroke="%s" '
                     'stroke-width="%.1f" stroke-linecap="round" stroke-opacity="%.2f"/>'
                     % (x1, y1, x2, y2, colour, 3 + 4 * fade, 0.9 * fade))
            body += ('<line x1="%.1f" y1="%.1f" x2="%.1f" y2="%.1f" stroke="#ffffff" '
                     'stroke-width="%.1f" stroke-linecap="round" stroke-opacity="%.2f"/>'
                     % (x1, y1, x2, y2, 1 + 2 * fade, fade))
        else:
            sz = size * 0.04 * (0.5 + fade)
            body += polygon([(x2, y2 - sz), (x2 + sz, y2), (x2, y2 + sz), (x2 - sz, y2)],
                            'fill="#ffffff" fill-opacity="%.2f" stroke="%s" stroke-width="3" '
                            'stroke-opacity="%.2f"' % (fade, colour, 0.9 * fade))
    return defs, body


def flash_svg():
    return sheet(192, 192, lambda f, u: burst(f, u, 192, CYAN, 8))


def flash_repeat_svg():
    return sheet(160, 160, lambda f, u: burst(f, u, 160, AMBER, 4, spark_shape="diamond", core=0.8))


def flash_repeatstart_svg():
    return sheet(224, 224, lambda f, u: burst(f, u, 224, AMBER, 8, spark_shape="diamond", rings=2))


def flash_long_frame(f, uid):
    """At the scan line of a running hold or repeat: a breathing star whose rays turn."""
    size = 144
    c = size / 2.0
    ph = f / 16.0
    glow = 0.75 + 0.25 * math.cos(2 * math.pi * ph)
    defs = radial(uid + "g", [(0, "#ffffff", 0.95 * glow), (0.25, CYAN, 0.6 * glow), (1, CYAN, 0)])
    body = '<circle cx="%.1f" cy="%.1f" r="%.1f" fill="url(#%sg)"/>' % (c, c, 58, uid)
    rot = 90.0 * ph
    body += polygon(star_points(c, c, 52 * (0.85 + 0.15 * glow), 6, 4, rot),
                    'fill="#ffffff" fill-opacity="%.2f"' % (0.55 + 0.35 * glow))
    body += polygon(star_points(c, c, 30, 5, 4, rot + 45), 'fill="%s" fill-opacity="0.6"' % CYAN)
    body += '<circle cx="%.1f" cy="%.1f" r="%.1f" fill="#ffffff"/>' % (c, c, 8 + 3 * glow)
    return defs, body


def flash_longstart_frame(f, uid):
    """On the start note of a running hold or repeat: rings that keep rippling outwards."""
    size = 144
    c = size / 2.0
    body = ""
    for k in range(2):
        u = (f / 16.0 + k / 2.0) % 1.0
        r = 30 + 38 * u
        body += ('<circle cx="%.1f" cy="%.1f" r="%.1f" fill="none" stroke="#ffffff" '
                 'stroke-width="%.1f" stroke-opacity="%.2f"/>' % (c, c, r, 5 * (1 - u) + 1, (1 - u) ** 1.5))
        body += ('<circle cx="%.1f" cy="%.1f" r="%.1f" fill="none" stroke="%s" '
                 'stroke-width="%.1f" stroke-opacity="%.2f"/>' % (c, c, r + 4, CYAN, 3, 0.6 * (1 - u)))
    return "", body


def flash_draglong_frame(f, uid):
    """At the moving point of a running drag: a spinning three-armed swirl."""
    size = 160
    c = size / 2.0
    ph = f / 16.0
    defs = radial(uid + "g", [(0, "#ffffff", 1), (0.3, MAGENTA, 0.7), (1, MAGENTA, 0)])
    body = '<circle cx="%.1f" cy="%.1f" r="%.1f" fill="url(#%sg)"/>' % (c, c, 46, uid)
    for k in range(3):
        a0 = 120.0 * k + 120.0 * ph
        pts = []
        for j in range(9):
            a = math.radians(a0 + j * 14)
            r = 18 + j * 6.5
            pts.append("%.1f,%.1f" % (c + r * math.cos(a), c + r * math.sin(a)))
        body += ('<polyline points="%s" fill="none" stroke="#ffffff" stroke-width="5" '
                 'stroke-linecap="round" stroke-opacity="0.85"/>' % " ".join(pts))
        body += ('<polyline points="%s" fill="none" stroke="%s" stroke-width="11" '
                 'stroke-linecap="round" stroke-opacity="0.35"/>' % (" ".join(pts), MAGENTA))
    body += '<circle cx="%.1f" cy="%.1f" r="10" fill="#ffffff"/>' % (c, c)
    return defs, body


def flash_long_svg():
    return sheet(144, 144, flash_long_frame)


def flash_longstart_svg():
    return sheet(144, 144, flash_longstart_frame)


def flash_draglong_svg():
    return sheet(160, 160, flash_draglong_frame)


# ---- Combo label and digits --------------------------------------------------------------------

DIGIT_W, DIGIT_H = 36, 48
LABEL_W = 128


def glyph_style(uid):
    return linear(uid, 0, 0, 0, 1, [(0, "#ffffff", 1), (0.55, "#c9f7ff", 1), (1, CYAN, 1)])


def combo_label_svg():
    defs = glyph_style("g")
    body = text(LABEL_W / 2, 35, "COMBO", 26, fill="url(#g)", anchor="middle", family=FONT,
                extra='stroke="#06203a" stroke-width="5" paint-order="stroke" letter-spacing="2"')
    return doc(LABEL_W, DIGIT_H, body, defs)


def digits_svg():
    defs = glyph_style("g")
    body = ""
    for d in range(10):
        body += text(d * DIGIT_W + DIGIT_W / 2, 41, str(d), 42, fill="url(#g)", anchor="middle",
                     family=FONT, extra='stroke="#06203a" stroke-width="6" paint-order="stroke"')
    return doc(DIGIT_W * 10, DIGIT_H, body, defs)


# ---- Play-field bases ----------------------------------------------------------------------------

def band_frame(y0, band_fill, uid, tint):
    defs = linear(uid, 0, 0, 0, 1, [(0, tint, 0.0), (0.5, tint, 0.06), (1, tint, 0.0)])
    body = ('<rect x="0" y="%d" width="%d" height="%d" fill="#03060f" fill-opacity="%.2f"/>'
            % (y0, W, BAND_H, band_fill))
    body += '<rect x="0" y="%d" width="%d" height="%d" fill="url(#%s)"/>' % (y0, W, BAND_H, uid)
    for yy in (y0, y0 + BAND_H - 2):
        body += ('<rect x="0" y="%d" width="%d" height="2" fill="%s" fill-opacity="0.6"/>'
                 % (yy, W, tint))
    return defs, body


def lanes(row0, stripe_alpha, sep_alpha):
    body = ""
    for k in range(4):
        top = row0 + HALF - LANE // 2 + LANE * k
        if k % 2 == 0:
            body += ('<rect x="0" y="%d" width="%d" height="%d" fill="#ffffff" '
                     'fill-opacity="%.3f"/>' % (top, W, LANE, stripe_alpha))
        if k > 0:
            body += ('<rect x="0" y="%d" width="%d" height="1" fill="#ffffff" '
                     'fill-opacity="%.3f"/>' % (top, W, sep_alpha))
        # the lane's centre line
        body += ('<rect x="0" y="%d" width="%d" height="1" fill="%s" fill-opacity="%.3f"/>'
                 % (row0 + HALF, W, CYAN, 0.0) if False else "")
    return body


def beat_grid(y0, centre_x, sub, strength=1.0):
    """Beat lines through the note centres of a measure, with finer lines between."""
    body = ""
    top, bottom = y0 + 8, y0 + BAND_H - 8
    for j in range(4 * sub + 1):
        beat = j / float(sub)
        x = centre_x(beat)
        if j % (4 * sub) == 0:
            a, w = 0.5, 3
        elif j % sub == 0:
            a, w = 0.24, 2
        else:
            a, w = 0.07, 1
        body += ('<rect x="%.1f" y="%d" width="%d" height="%d" fill="#ffffff" '
                 'fill-opacity="%.3f"/>' % (x - w / 2.0, top, w, bottom - top, a * strength))
    return body


def direction_marks(y0, x, pointing_right, tint):
    body = ""
    for k in range(4):
        y = y0 + (UPPER_ROW0 - UPPER_Y) + HALF + LANE * k
        for j in range(3):
            xx = x + (j * 16 if pointing_right else -j * 16)
            d = 9 if pointing_right else -9
            body += ('<polyline points="%.1f,%d %.1f,%d %.1f,%d" fill="none" stroke="%s" '
                     'stroke-width="3" stroke-linecap="round" stroke-linejoin="round" '
                     'stroke-opacity="%.2f"/>' % (xx, y - 10, xx + d, y, xx, y + 10, tint,
                                                   0.15 + 0.15 * j))
    return body


def measure_zone(y0, x_left, x_right, uid):
    defs = linear(uid, 0, 0, 1, 0, [(0, "#ffffff", 0.0), (0.04, "#ffffff", 0.045),
                                    (0.96, "#ffffff", 0.045), (1, "#ffffff", 0.0)])
    body = ('<rect x="%d" y="%d" width="%d" height="%d" fill="url(#%s)"/>'
            % (x_left, y0 + 2, x_right - x_left, BAND_H - 4, uid))
    return defs, body


def measure_plate(x, y, w, h, label_x, label_anchor):
    defs = linear("pl", 0, 0, 1, 0, [(0, "#0a1330", 0.95), (1, "#152454", 0.95)])
    body = ('<rect x="%d" y="%d" width="%d" height="%d" rx="8" fill="url(#pl)" stroke="%s" '
            'stroke-opacity="0.8" stroke-width="2"/>' % (x, y, w, h, CYAN))
    body += text(label_x, y + h - 7, "MEASURE", 11, fill=MUTED, anchor=label_anchor,
                 extra='letter-spacing="1.5"')
    return defs, body


def base_svg(variant):
    defs, body = "", ""
    fill = {"measure": 0.58, "one": 0.62, "two": 0.0}[variant]
    for y0, row0, centre, zone, mark, tint in (
            (UPPER_Y, UPPER_ROW0, upper_centre_x, (252, 1764), (190, True), CYAN),
            (LOWER_Y, LOWER_ROW0, lower_centre_x, (141, 1653), (1730, False), MAGENTA)):
        uid = "b%d" % y0
        if variant != "two":
            d, b = band_frame(y0, fill, uid, tint)
            defs += d
            body += b
            d, b = measure_zone(y0, zone[0], zone[1], uid + "z")
            defs += d
            body += b
            body += lanes(row0, 0.035, 0.10)
            body += beat_grid(y0, centre, 2 if variant == "measure" else 4)
            body += direction_marks(y0, mark[0], mark[1], tint)
        else:
            # only thin guides, so the background shows fully
            for k in range(5):
                yy = row0 + HALF - LANE // 2 + LANE * k
                body += ('<rect x="0" y="%d" width="%d" height="1" fill="#ffffff" '
                         'fill-opacity="0.22"/>' % (yy, W))
            body += beat_grid(y0, centre, 1, strength=0.8)
    if variant == "measure":
        d, b = measure_plate(-10, UPPER_Y + 1, 160, 44, 146, "end")
        defs += d
        body += b
        _, b = measure_plate(1770, 1031, 160, 44, 1778, "start")
        body += b
    return doc(W, H, body, defs)


# ---- Header ------------------------------------------------------------------------------------

HEADER_H = 92
FIGURE_ROWS = [(2, "MEASURE SCALE"), (20, "LEVEL"), (39, "MAX COMBO"), (56, "MAX SCORE"),
               (74, "OFFSET")]


def header_labels(label_fill=MUTED, divider="#ffffff"):
    body = ""
    for y, label in FIGURE_ROWS:
        body += text(1519, y + 13, label, 11.5, fill=label_fill, anchor="end",
                     extra='letter-spacing="1"')
    body += text(1716, 2 + 13, "BPM", 11.5, fill=label_fill, anchor="end", extra='letter-spacing="1"')
    for x in (958, 1392):
        body += ('<rect x="%d" y="8" width="1" height="%d" fill="%s" fill-opacity="0.25"/>'
                 % (x, HEADER_H - 22, divider))
    return body


def header_svg():
    defs = linear("bg", 0, 0, 0, 1, [(0, "#111c44", 0.97), (1, "#070d22", 0.97)])
    defs += linear("ac", 0, 0, 1, 0, [(0, CYAN, 1), (0.5, MAGENTA, 0.8), (1, MAGENTA, 0.3)])
    body = '<rect x="0" y="0" width="%d" height="%d" fill="url(#bg)"/>' % (W, HEADER_H - 2)
    body += '<rect x="0" y="%d" width="%d" height="2" fill="url(#ac)"/>' % (HEADER_H - 2, W)
    body += header_labels()
    body += text(1906, 74, "ORVANTA SORVIK", 15, fill="#ffffff", anchor="end",
                 extra='fill-opacity="0.35" letter-spacing="3"')
    return doc(W, HEADER_H, body, defs)


# ---- Fallback picture ----------------------------------------------------------------------------

def null_svg():
    w, h = 960, 540
    defs = linear("bg", 0, 0, 0, 1, [(0, "#0f1a3d", 1), (1, "#04060f", 1)])
    defs += radial_abs("gl", w / 2, h * 0.55, 380, [(0, "#1c2f6b", 0.9), (1, "#1c2f6b", 0)])
    body = '<rect x="0" y="0" width="%d" height="%d" fill="url(#bg)"/>' % (w, h)
    body += '<rect x="0" y="0" width="%d" height="%d" fill="url(#gl)"/>' % (w, h)
    # faint converging lanes
    for k in range(-4, 5):
        body += ('<line x1="%.1f" y1="%d" x2="%.1f" y2="%d" stroke="#ffffff" stroke-opacity="0.05" '
                 'stroke-width="2"/>' % (w / 2 + k * 18, int(h * 0.35), w / 2 + k * 190, h))
    # a quiet disc with a note symbol, so a missing jacket reads as "no picture"
    cx, cy = w / 2, h * 0.42
    body += ('<circle cx="%.1f" cy="%.1f" r="64" fill="none" stroke="#ffffff" stroke-opacity="0.16" '
             'stroke-width="4"/>' % (cx, cy))
    body += text(cx, cy + 26, "\u266a", 76, fill="#ffffff", anchor="middle", weight="normal",
                 extra='fill-opacity="0.2"')
    return doc(w, h, body, defs)


# ---- Help overlay --------------------------------------------------------------------------------

def keycap(x, y, label, h=34):
    w = max(38, 13 + 11.2 * len(label))
    s = ('<rect x="%.1f" y="%.1f" width="%.1f" height="%d" rx="7" fill="#1d2b5c" stroke="%s" '
         'stroke-width="1.5"/>' % (x, y, w, h, CYAN))
    s += ('<rect x="%.1f" y="%.1f" width="%.1f" height="4" rx="2" fill="#000000" '
          'fill-opacity="0.35"/>' % (x + 4, y + h - 6, w - 8))
    s += text(x + w / 2, y + 23, label, 16, fill="#ffffff", anchor="middle", family=FONT)
    return s, w


def key_row(x, y, keys, desc):
    """keys: list of cap labels and joiners ('+', '/', 'or')."""
    body = ""
    cx = x
    for k in keys:
        if k in ("+", "/", "or"):
            body += text(cx + (8 if k != "or" else 14), y + 23, k, 16, fill=MUTED, anchor="middle",
                         weight="normal")
            cx += 16 if k != "or" else 28
        else:
            s, w = keycap(cx, y, k)
            body += s
            cx += w + 4
    body += text(x + 330, y + 23, desc, 19, fill=TEXT, weight="normal")
    return body


def help_svg():
    defs = linear("pn", 0, 0, 0, 1, [(0, "#111c42", 0.97), (1, "#080e24", 0.97)])
    body = '<rect x="0" y="0" width="%d" height="%d" fill="#000000" fill-opacity="0.72"/>' % (W, H)
    px, py, pw, ph = 150, 70, 1620, 940
    body += ('<rect x="%d" y="%d" width="%d" height="%d" rx="22" fill="url(#pn)" stroke="%s" '
             'stroke-width="2.5"/>' % (px, py, pw, ph, CYAN))
    body += text(px + 48, py + 66, "KEYBOARD", 40, fill="#ffffff", extra='letter-spacing="6"')
    body += text(px + pw - 48, py + 62, "hold F1 to keep this open", 20, fill=MUTED, anchor="end",
                 weight="normal")
    body += '<rect x="%d" y="%d" width="%d" height="2" fill="%s" fill-opacity="0.6"/>' % (
        px + 48, py + 88, pw - 96, CYAN)

    def heading(x, y, s, colour):
        return (text(x, y, s, 22, fill=colour, extra='letter-spacing="3"') +
                '<rect x="%d" y="%d" width="60" height="3" fill="%s"/>' % (x, y + 10, colour))

    lx, ly = px + 48, py + 140
    body += heading(lx, ly, "PLAY VIEW", CYAN)
    rows = [
        (["Space"], "Play from the top / stop"),
        (["L Ctrl", "+", "Space"], "Play from the start measure"),
        (["F5", "/", "F6"], "Start measure \u22122 / +2 (stopped)"),
        (["F7", "/", "F8"], "Start measure \u22121 / +1 (stopped)"),
        (["L Shift", "+", "F5", "/", "F6"], "Offset \u22120.02 s / +0.02 s"),
        (["\u2191", "/", "\u2193"], "Change the play-field base"),
        (["F3"], "Save a screenshot (JPEG)"),
        (["R", "or", "L Ctrl", "+", "F12"], "Reload the chart only (not music, movie, pictures)"),
        (["L Ctrl", "+", "L Shift", "+", "F12"], "Reload the settings and the pattern"),
        (["F1"], "Show this help while held"),
        (["Esc"], "Back to the selection screen"),
    ]
    y = ly + 30
    for keys, desc in rows:
        body += key_row(lx, y, keys, desc)
        y += 50
    y += 22
    body += heading(lx, y, "OPTIONS (PLAY VIEW, ON / OFF)", AMBER)
    options = [("1", "Header and figures"), ("2", "Blind: hide the scan lines"),
               ("3", "Bomb: flash effects"), ("4", "Hand-clap"),
               ("5", "Delete passed notes"), ("6", "Frames per second")]
    y += 30
    for k, (cap, desc) in enumerate(options):
        x = lx + (k % 2) * 470
        yy = y + (k // 2) * 48
        s, w = keycap(x, yy, cap)
        body += s + text(x + 54, yy + 23, desc, 19, fill=TEXT, weight="normal")

    rx = px + 1060
    body += heading(rx, ly, "SELECTION SCREEN", MAGENTA)
    sel = [(["\u2190", "\u2192", "\u2191", "\u2193"], "Move"),
           (["1", "/", "2"], "Note skin \u2212 / +"),
           (["Enter"], "Start the pattern"),
           (["Esc"], "Quit")]
    y = ly + 30
    for keys, desc in sel:
        body += key_row(rx, y, keys, "")
        body += text(rx + 230, y + 23, desc, 19, fill=TEXT, weight="normal")
        y += 50
    y += 40
    body += heading(rx, y, "TITLE SCREEN", LIME)
    y += 30
    body += key_row(rx, y, ["Enter"], "")
    body += text(rx + 230, y + 23, "Continue", 19, fill=TEXT, weight="normal")
    # a reminder of what the halves show
    y += 110
    body += heading(rx, y, "PLAY FIELD", "#ffffff")
    notes = ["Odd measures sweep the upper half", "left to right, even measures the",
             "lower half right to left; the idle", "half already shows the next measure."]
    for k, s in enumerate(notes):
        body += text(rx, y + 44 + 30 * k, s, 18, fill=MUTED, weight="normal")
    return doc(W, H, body, defs)
