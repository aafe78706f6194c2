"""The two note skins: "Prism" (glowing glass gems, the default) and "Block" (flat stickers with
thick outlines). Each note sheet holds 16 frames of one beat, row by row; note cells are 72 x 72
so that a note's centre lies 36 pixels right of and below its point, where the scan line's centre
passes (the scan line picture is 72 wide too). Bands are stretched along their length, so they
carry structure only across it."""

import math

from svg import (AMBER, CYAN, LIME, MAGENTA, beat_pulse, blur, doc, linear, polygon, radial,
                 radial_abs, regular_points, sheet, star_points, text)

CELL = 72
C = CELL / 2.0

# Band cells: width is stretched away, height is the band's thickness.
BAND_W = 16
HOLDLINE_H = 40
REPEATLINE_H = 24
REPEATLONG_H = 48
CHAINLINE_H = 24

SHEET_KEYS = ["normal", "hold", "holdline", "repeatstart", "repeat", "repeatline",
              "repeatlong", "chainstart", "chainline", "chain"]

# File names inside a skin folder, also the play view's start-up pictures in _graphic/.
SHEET_FILES = {
    "normal": "a_note_1_normal.png",
    "hold": "a_note_2_hold.png",
    "holdline": "a_note_2_holdline.png",
    "repeatstart": "a_note_3_repeatstart.png",
    "repeat": "a_note_3_repeat.png",
    "repeatline": "a_note_3_repeatline.png",
    "repeatlong": "a_note_3_repeatlong.png",
    "chainstart": "a_note_4_chainstart.png",
    "chainline": "a_note_4_chainline.png",
    "chain": "a_note_4_chain.png",
}


def lighten(hex_colour, amount):
    r, g, b = (int(hex_colour[i:i + 2], 16) for i in (1, 3, 5))
    r, g, b = (int(v + (255 - v) * amount) for v in (r, g, b))
    return "#%02x%02x%02x" % (r, g, b)


def darken(hex_colour, amount):
    r, g, b = (int(hex_colour[i:i + 2], 16) for i in (1, 3, 5))
    r, g, b = (int(v * (1 - amount)) for v in (r, g, b))
    return "#%02x%02x%02x" % (r, g, b)


# ---- Prism: glass gems with a glow that breathes on the beat -----------------------------------

def prism_gem(shape_fn, colour, f, uid, size=1.0, ring=True):
    """A glowing gem: outer halo, glass body, inner ring, specular spot and two arcs of light
    that turn half a circle per beat."""
    p = beat_pulse(f)
    s = size * (1.0 + 0.07 * p)
    defs = (radial(uid + "h", [(0, colour, 0.65 * (0.35 + 0.65 * p)), (0.55, colour, 0.25 * (0.4 + 0.6 * p)),
                               (1, colour, 0)]) +
            radial(uid + "b", [(0, lighten(colour, 0.85), 1), (0.45, lighten(colour, 0.25), 1),
                               (1, darken(colour, 0.45), 1)], fx="38%", fy="32%"))
    body = '<circle cx="%.1f" cy="%.1f" r="%.1f" fill="url(#%sh)"/>' % (C, C, 35.5, uid)
    body += shape_fn(24 * s, 'fill="url(#%sb)" stroke="#ffffff" stroke-width="3" '
                             'stroke-linejoin="round"' % uid)
    if ring:
        body += shape_fn(14 * s, 'fill="none" stroke="#ffffff" stroke-opacity="0.55" '
                                 'stroke-width="1.6" stroke-linejoin="round"')
    # turning arcs of light
    rot = f * 180.0 / 16
    circ = 2 * math.pi * 30 * s
    body += ('<circle cx="%.1f" cy="%.1f" r="%.2f" fill="none" stroke="#ffffff" '
             'stroke-opacity="%.2f" stroke-width="2.2" stroke-linecap="round" '
             'stroke-dasharray="%.2f %.2f" transform="rotate(%.2f %.1f %.1f)"/>'
             % (C, C, 30 * s, 0.35 + 0.5 * p, circ * 0.16, circ * 0.34, rot, C, C))
    body += ('<ellipse cx="%.1f" cy="%.1f" rx="%.1f" ry="%.1f" fill="#ffffff" '
             'fill-opacity="0.75" transform="rotate(-35 %.1f %.1f)"/>'
             % (C - 8 * s, C - 10 * s, 7 * s, 3.6 * s, C - 8 * s, C - 10 * s))
    return defs, body


def circle_shape(r, attrs):
    return '<circle cx="%.1f" cy="%.1f" r="%.2f" %s/>' % (C, C, r, attrs)


def rounded_square(r, attrs):
    side = r * 1.72
    return ('<rect x="%.2f" y="%.2f" width="%.2f" height="%.2f" rx="%.2f" %s/>'
            % (C - side / 2, C - side / 2, side, side, side * 0.24, attrs))


def diamond(r, attrs):
    r = r * 1.22
    return polygon([(C, C - r), (C + r, C), (C, C + r), (C - r, C)], attrs)


def arrow(r, attrs):
    r = r * 1.18
    pts = [(C - 0.72 * r, C - 0.92 * r), (C + 0.98 * r, C), (C - 0.72 * r, C + 0.92 * r),
           (C - 0.38 * r, C)]
    return polygon(pts, attrs)


def prism_band(colour, height, f, uid, core_h, glow=0.35, double=False):
    """A horizontal band: soft glow, translucent body and a bright core, pulsing on the beat."""
    p = beat_pulse(f)
    mid = height / 2.0
    defs = linear(uid + "g", 0, 0, 0, 1, [(0, colour, 0), (0.5, colour, glow * (0.55 + 0.45 * p)),
                                          (1, colour, 0)])
    body = '<rect x="0" y="0" width="%d" height="%d" fill="url(#%sg)"/>' % (BAND_W, height, uid)
    body += ('<rect x="0" y="%.1f" width="%d" height="%.1f" fill="%s" fill-opacity="%.2f"/>'
             % (mid - core_h / 2, BAND_W, core_h, lighten(colour, 0.15), 0.78 + 0.22 * p))
    if double:
        for yy in (mid - core_h / 2, mid + core_h / 2 - 2.5):
            body += ('<rect x="0" y="%.1f" width="%d" height="2.5" fill="#ffffff" '
                     'fill-opacity="%.2f"/>' % (yy, BAND_W, 0.55 + 0.4 * p))
    body += ('<rect x="0" y="%.1f" width="%d" height="%.1f" fill="#ffffff" fill-opacity="%.2f"/>'
             % (mid - 1.25, BAND_W, 2.5, 0.6 + 0.4 * p))
    return defs, body


PRISM = {
    "normal": lambda f, u: prism_gem(circle_shape, CYAN, f, u),
    "hold": lambda f, u: prism_gem(rounded_square, LIME, f, u),
    "holdline": lambda f, u: prism_band(LIME, HOLDLINE_H, f, u, core_h=14),
    "repeatstart": lambda f, u: prism_gem(diamond, AMBER, f, u),
    "repeat": lambda f, u: prism_gem(diamond, AMBER, f, u, size=0.78, ring=False),
    "repeatline": lambda f, u: prism_band(AMBER, REPEATLINE_H, f, u, core_h=6),
    "repeatlong": lambda f, u: prism_band(AMBER, REPEATLONG_H, f, u, core_h=26, glow=0.3,
                                          double=True),
    "chainstart": lambda f, u: prism_gem(arrow, MAGENTA, f, u),
    "chainline": lambda f, u: prism_band(MAGENTA, CHAINLINE_H, f, u, core_h=7),
    "chain": lambda f, u: prism_gem(circle_shape, MAGENTA, f, u, size=0.66, ring=False),
}


# ---- Block: flat stickers with thick ink outlines that hop on the beat -------------------------

INK = "#1b1b2f"
B_YELLOW = "#ffd23f"
B_RED = "#ff5a5f"
B_TEAL = "#2ec4b6"
B_ORANGE = "#ff9f1c"
B_CREAM = "#fff6e0"


def block_sticker(points_fn, colour, f, uid, size=1.0, spin=0.0, face=None):
    """A flat sticker: drop shadow, ink outline, flat face with a light bevel; it hops up on the
    beat and lands, and may turn (spin degrees per beat)."""
    p = beat_pulse(f)
    hop = -5.0 * p
    rot = spin * f / 16.0
    r = 25.0 * size
    shadow = points_fn(C + 2.5, C + 4.0, r, rot)
    shape = points_fn(C, C + hop, r, rot)
    inner = points_fn(C - 2, C + hop - 2.5, r * 0.62, rot)
    body = polygon(shadow, 'fill="%s" fill-opacity="%.2f"' % (INK, 0.45 - 0.2 * p))
    body += polygon(shape, 'fill="none" stroke="%s" stroke-width="10" stroke-linejoin="round"'
                    % B_CREAM)
    body += polygon(shape, 'fill="%s" stroke="%s" stroke-width="4.5" stroke-linejoin="round"'
                    % (colour, INK))
    body += polygon(inner, 'fill="%s" fill-opacity="0.55"' % lighten(colour, 0.55))
    if face:
        body += face(C, C + hop, r)
    # a flash of white on the landing beat
    body += polygon(shape, 'fill="#ffffff" fill-opacity="%.2f"' % (0.55 * p ** 2))
    return "", body


def square_pts(cx, cy, r, rot):
    return regular_points(cx, cy, r * 1.25, 4, rot + 45)


def hex_pts(cx, cy, r, rot):
    return regular_points(cx, cy, r * 1.12, 6, rot + 30)


def star_pts(cx, cy, r, rot):
    return star_points(cx, cy, r * 1.2, r * 0.55, 5, rot)


def circle_pts(cx, cy, r, rot):
    return regular_points(cx, cy, r * 0.9, 24, rot)


def bars_face(cx, cy, r):
    return "".join('<rect x="%.1f" y="%.1f" width="%.1f" height="4" rx="2" fill="%s"/>'
                   % (cx - r * 0.5, cy + dy - 2, r, INK) for dy in (-7, 0, 7))


def dot_face(cx, cy, r):
    return '<circle cx="%.1f" cy="%.1f" r="%.1f" fill="%s"/>' % (cx, cy, r * 0.24, INK)


def block_band(colour, height, f, uid, stripe=True):
    """An inked band: ink edges, flat colour and a light centre stripe that brightens on the beat."""
    p = beat_pulse(f)
    body = '<rect x="0" y="0" width="%d" height="%d" fill="%s"/>' % (BAND_W, height, INK)
    body += ('<rect x="0" y="4" width="%d" height="%d" fill="%s"/>'
             % (BAND_W, height - 8, colour))
    if stripe:
        sh = max(3.0, (height - 8) * 0.28)
        body += ('<rect x="0" y="%.1f" width="%d" height="%.1f" fill="%s" fill-opacity="%.2f"/>'
                 % (height / 2 - sh / 2, BAND_W, sh, B_CREAM, 0.45 + 0.5 * p))
    return "", body


BLOCK = {
    "normal": lambda f, u: block_sticker(square_pts, B_YELLOW, f, u),
    "hold": lambda f, u: block_sticker(square_pts, B_RED, f, u, face=bars_face),
    "holdline": lambda f, u: block_band(B_RED, HOLDLINE_H - 8, f, u),
    "repeatstart": lambda f, u: block_sticker(hex_pts, B_TEAL, f, u, face=dot_face),
    "repeat": lambda f, u: block_sticker(hex_pts, B_TEAL, f, u, size=0.75),
    "repeatline": lambda f, u: block_band(B_TEAL, REPEATLINE_H - 6, f, u, stripe=False),
    "repeatlong": lambda f, u: block_band(B_TEAL, REPEATLONG_H, f, u),
    "chainstart": lambda f, u: block_sticker(star_pts, B_ORANGE, f, u, spin=72),
    "chainline": lambda f, u: block_band(B_ORANGE, CHAINLINE_H - 6, f, u, stripe=False),
    "chain": lambda f, u: block_sticker(circle_pts, B_ORANGE, f, u, size=0.62),
}

BAND_HEIGHTS = {
    "prism": {"holdline": HOLDLINE_H, "repeatline": REPEATLINE_H, "repeatlong": REPEATLONG_H,
              "chainline": CHAINLINE_H},
    "block": {"holdline": HOLDLINE_H - 8, "repeatline": REPEATLINE_H - 6,
              "repeatlong": REPEATLONG_H, "chainline": CHAINLINE_H - 6},
}

SKINS = {"prism": PRISM, "block": BLOCK}
SKIN_NAMES = {"prism": "Prism", "block": "Block"}


def sheet_svg(skin, key):
    fn = SKINS[skin][key]
    if key in BAND_HEIGHTS[skin]:
        return sheet(BAND_W, BAND_HEIGHTS[skin][key], fn)
    return sheet(CELL, CELL, fn)


# ---- Thumbnail: a little play field with the skin's notes --------------------------------------

THUMB_FRAME = 6


def thumbnail_svg(skin):
    styles = SKINS[skin]
    dark = skin == "prism"
    W = 256
    defs = ""
    if dark:
        defs += linear("tb", 0, 0, 0, 1, [(0, "#131c3e", 1), (1, "#070b1a", 1)])
        frame = ('<rect x="1" y="1" width="254" height="254" rx="18" fill="url(#tb)" '
                 'stroke="%s" stroke-width="2"/>' % CYAN)
        lane_col, name_col = "#ffffff", "#eaf2ff"
    else:
        frame = ('<rect x="2" y="2" width="252" height="252" rx="18" fill="%s" stroke="%s" '
                 'stroke-width="4"/>' % (B_CREAM, INK))
        lane_col, name_col = INK, INK
    body = frame
    rows = [44, 92, 140, 188]
    for y in rows:
        body += ('<line x1="16" y1="%d" x2="240" y2="%d" stroke="%s" stroke-opacity="0.14" '
                 'stroke-width="2"/>' % (y, y, lane_col))

    def place(key, x, y, scale=0.62, frame_no=THUMB_FRAME):
        d, b = styles[key](frame_no, "t%s%d%d" % (key, x, y))
        return d, ('<g transform="translate(%.1f %.1f) scale(%.3f) translate(-36 -36)">%s</g>'
                   % (x, y, scale, b))

    def band(key, x1, x2, y, scale=0.62):
        d, b = styles[key](THUMB_FRAME, "tb%s%d" % (key, y))
        h = BAND_HEIGHTS[skin][key]
        return d, ('<g transform="translate(%.1f %.1f) scale(%.3f %.3f)">%s</g>'
                   % (x1, y - h * scale / 2, (x2 - x1) / BAND_W, scale, b))

    items = [
        band("holdline", 38, 140, rows[0]), place("hold", 38, rows[0]),
        place("normal", 206, rows[0]),
        band("repeatlong", 38, 150, rows[1]), place("repeatstart", 38, rows[1]),
        place("normal", 206, rows[1]),
        band("repeatline", 38, 206, rows[2]), place("repeatstart", 38, rows[2]),
        place("repeat", 122, rows[2]), place("repeat", 206, rows[2]),
    ]
    # a chain along the bottom row, stepping up and down
    pts = [(38, rows[3]), (94, rows[3] - 10), (150, rows[3] + 6), (206, rows[3] - 6)]
    chain_items = []
    for (x1, y1), (x2, y2) in zip(pts, pts[1:]):
        d, b = styles["chainline"](THUMB_FRAME, "tc%d" % x1)
        h = BAND_HEIGHTS[skin]["chainline"]
        length = math.hypot(x2 - x1, y2 - y1)
        ang = math.degrees(math.atan2(y2 - y1, x2 - x1))
        chain_items.append((d, '<g transform="translate(%.1f %.1f) rotate(%.2f) scale(%.3f %.3f) '
                               'translate(0 %.1f)">%s</g>'
                               % (x1, y1, ang, length / BAND_W, 0.62, -h / 2, b)))
    chain_items.append(place("chainstart", pts[0][0], pts[0][1]))
    for x, y in pts[1:]:
        chain_items.append(place("chain", x, y))
    for d, b in items + chain_items:
        defs += d
        body += b
    body += text(W / 2, 240, SKIN_NAMES[skin].upper(), 22, fill=name_col, anchor="middle",
                 extra='letter-spacing="4"')
    return doc(W, W, body, defs)


def skin_ini(skin):
    lines = ["name=" + SKIN_NAMES[skin], "thumbnail=thumbnail.png"]
    lines += ["%s=%s" % (k, SHEET_FILES[k]) for k in SHEET_KEYS]
    return "".join(line + "\r\n" for line in lines)
