"""Pictures of the splash, the title screen and the selection screen, and the demo pattern's
jacket and header picture.

Title screen: the logo picture fills the canvas from (0, 0); the prompt is drawn at (818, 900),
so a prompt 284 wide is centred on the canvas. Selection screen: jackets are drawn 320 x 180 at
x = 560 + 340 c (c = 0..3), the highlighted row at y 450, the cursor frame at the jacket's corner,
the left panel at (0, 0), the bottom bar at (0, 950) with the selected title at (560, 950) and its
pattern name at (560, 1030), and the skin thumbnail at (52, 244).
"""

import math
import random

from svg import (AMBER, BG0, CYAN, FONT, LIME, MAGENTA, MUTED, TEXT, blur, doc, linear, polygon,
                 radial, radial_abs, text)

W, H = 1920, 1080
PRESS_W, PRESS_H = 284, 64
JACKET_W, JACKET_H = 320, 180
PANEL_W, PANEL_H = 540, 950
BAR_H = 130
THUMB_X, THUMB_Y, THUMB = 52, 244, 256


def stars(seed, count, w, max_y, alpha=0.6):
    rnd = random.Random(seed)
    out = ""
    for _ in range(count):
        x, y = rnd.uniform(0, w), rnd.uniform(0, max_y) ** 1.0
        r = rnd.choice((0.8, 1.0, 1.3, 1.8))
        out += ('<circle cx="%.1f" cy="%.1f" r="%.1f" fill="#ffffff" fill-opacity="%.2f"/>'
                % (x, y, r, alpha * rnd.uniform(0.3, 1.0) * (1 - y / max_y * 0.7)))
    return out


def lane_floor(w, h, horizon, colours, spread=1.0, alpha=0.5, gems=True, seed=3):
    """Light lanes converging on a point on the horizon, with gems riding on them."""
    vx = w / 2.0
    body = ""
    n = len(colours)
    half = n / 2.0
    for k in range(n + 1):
        x_bottom = vx + (k - half) * w * 0.16 * spread
        body += ('<line x1="%.1f" y1="%.1f" x2="%.1f" y2="%.1f" stroke="#ffffff" '
                 'stroke-opacity="%.2f" stroke-width="2"/>'
                 % (vx + (k - half) * 6, horizon, x_bottom, h, alpha * 0.5))
    rnd = random.Random(seed)
    for k, colour in enumerate(colours):
        xl_b = vx + (k - half) * w * 0.16 * spread
        xr_b = vx + (k + 1 - half) * w * 0.16 * spread
        xl_t = vx + (k - half) * 6
        xr_t = vx + (k + 1 - half) * 6
        xc_bottom = (xl_b + xr_b) / 2
        xc_top = (xl_t + xr_t) / 2
        inset = w * 0.012 * spread
        body += ('<polygon points="%.1f,%.1f %.1f,%.1f %.1f,%.1f %.1f,%.1f" fill="%s" '
                 'fill-opacity="%.2f"/>'
                 % (xl_t, horizon, xr_t, horizon, xr_b - inset, h, xl_b + inset, h, colour,
                    alpha * 0.22))
        if gems:
            for _ in range(2):
                t = rnd.uniform(0.25, 0.95)
                x = xc_top + (xc_bottom - xc_top) * t
                y = horizon + (h - horizon) * t
                r = 5 + 26 * t * t
                body += ('<ellipse cx="%.1f" cy="%.1f" rx="%.1f" ry="%.1f" fill="%s" '
                         'fill-opacity="%.2f"/>' % (x, y, r * 1.5, r * 0.55, colour, 0.35))
                body += ('<ellipse cx="%.1f" cy="%.1f" rx="%.1f" ry="%.1f" fill="#ffffff" '
                         'fill-opacity="0.9" stroke="%s" stroke-width="%.1f"/>'
                         % (x, y, r * 0.8, r * 0.3, colour, max(1.0, r * 0.15)))
    # horizontal rungs, closer together towards the horizon
    for j in range(1, 14):
        t = (j / 14.0) ** 2.2
        y = horizon + (h - horizon) * t
        body += ('<line x1="0" y1="%.1f" x2="%d" y2="%.1f" stroke="#ffffff" '
                 'stroke-opacity="%.3f" stroke-width="%.1f"/>'
                 % (y, w, y, alpha * 0.12 * (0.3 + t), 1 + t))
    return body


def title_background(uid, darker=False):
    sky = [(0, "#02040c", 1), (0.45, "#0a1238", 1), (0.62, "#231452", 1), (1, "#05060f", 1)]
    defs = linear(uid + "sky", 0, 0, 0, 1, sky)
    defs += radial_abs(uid + "hz", W / 2, 640, 900, [(0, MAGENTA, 0.45), (0.35, "#6a2fd0", 0.2),
                                                     (1, "#6a2fd0", 0)])
    defs += linear(uid + "fl", 0, 0, 0, 1, [(0, "#000000", 0.0), (1, "#000000", 0.7)])
    body = '<rect x="0" y="0" width="%d" height="%d" fill="url(#%ssky)"/>' % (W, H, uid)
    body += stars(7, 220, W, 600)
    body += '<rect x="0" y="0" width="%d" height="%d" fill="url(#%shz)"/>' % (W, H, uid)
    body += ('<rect x="0" y="638" width="%d" height="3" fill="#ffffff" fill-opacity="0.55"/>' % W)
    body += lane_floor(W, H, 640, [CYAN, LIME, AMBER, MAGENTA, CYAN, LIME, AMBER, MAGENTA],
                       spread=0.75, alpha=0.7)
    body += '<rect x="0" y="640" width="%d" height="%d" fill="url(#%sfl)"/>' % (W, H - 640, uid)
    if darker:
        body += '<rect x="0" y="0" width="%d" height="%d" fill="#000000" fill-opacity="0.35"/>' % (W, H)
    return defs, body


def logo(cx, cy, scale, uid):
    defs = linear(uid + "lg", 0, 0, 0, 1, [(0, "#ffffff", 1), (0.55, "#bdf6ff", 1), (1, CYAN, 1)])
    defs += blur(uid + "gl", 14 * scale)
    big = 210 * scale
    body = text(cx, cy, "SORVIK", big, fill=CYAN, anchor="middle",
                extra='fill-opacity="0.55" filter="url(#%sgl)" letter-spacing="%.1f"'
                      % (uid, 18 * scale))
    body += text(cx, cy, "SORVIK", big, fill="url(#%slg)" % uid, anchor="middle",
                 extra='stroke="#0a1a3a" stroke-width="%.1f" paint-order="stroke" '
                       'letter-spacing="%.1f"' % (6 * scale, 18 * scale))
    body += text(cx, cy - big * 0.86, "ORVANTA", 46 * scale, fill=TEXT, anchor="middle",
                 extra='letter-spacing="%.1f"' % (30 * scale))
    body += text(cx, cy + 64 * scale, "RHYTHM  CHART  VIEWER", 30 * scale, fill=MUTED,
                 anchor="middle", weight="normal", extra='letter-spacing="%.1f"' % (10 * scale))
    return defs, body


def title_logo_svg():
    defs, body = title_background("t")
    d, b = logo(W / 2, 470, 1.0, "t")
    return doc(W, H, body + b, defs + d)


def splash_svg():
    """Shown while the program starts; "System Initializing..." is written over its top-left."""
    defs, body = title_background("s", darker=True)
    d, b = logo(W / 2, 470, 0.8, "s")
    bar = ('<rect x="760" y="880" width="400" height="6" rx="3" fill="#ffffff" fill-opacity="0.15"/>'
           '<rect x="760" y="880" width="160" height="6" rx="3" fill="%s"/>' % CYAN)
    return doc(W, H, body + b + bar, defs + d)


def press_svg():
    defs = linear("pg", 0, 0, 1, 0, [(0, CYAN, 0.1), (0.5, CYAN, 0.35), (1, CYAN, 0.1)])
    body = ('<rect x="2" y="2" width="%d" height="%d" rx="%d" fill="#050818" fill-opacity="0.75"/>'
            % (PRESS_W - 4, PRESS_H - 4, (PRESS_H - 4) / 2))
    body += ('<rect x="2" y="2" width="%d" height="%d" rx="%d" fill="url(#pg)" stroke="#ffffff" '
            'stroke-opacity="0.85" stroke-width="2.5"/>' % (PRESS_W - 4, PRESS_H - 4, (PRESS_H - 4) / 2))
    body += text(PRESS_W / 2, 42, "PRESS ENTER", 26, fill="#ffffff", anchor="middle",
                 extra='letter-spacing="5"')
    return doc(PRESS_W, PRESS_H, body, defs)


# ---- Selection screen ------------------------------------------------------------------------

def cursor_frame_svg():
    defs = linear("cg", 0, 0, 0, 1, [(0, CYAN, 1), (1, MAGENTA, 1)])
    body = ('<rect x="3" y="3" width="%d" height="%d" rx="6" fill="none" stroke="url(#cg)" '
            'stroke-width="6"/>' % (JACKET_W - 6, JACKET_H - 6))
    body += ('<rect x="9" y="9" width="%d" height="%d" rx="3" fill="none" stroke="#ffffff" '
             'stroke-opacity="0.5" stroke-width="1.5"/>' % (JACKET_W - 18, JACKET_H - 18))
    # corner brackets
    L = 34
    for x, y, dx, dy in ((0, 0, 1, 1), (JACKET_W, 0, -1, 1), (0, JACKET_H, 1, -1),
                         (JACKET_W, JACKET_H, -1, -1)):
        body += ('<polyline points="%d,%d %d,%d %d,%d" fill="none" stroke="#ffffff" '
                 'stroke-width="5" stroke-linecap="square"/>'
                 % (x + dx * 2.5, y + dy * (L + 2.5), x + dx * 2.5, y + dy * 2.5,
                    x + dx * (L + 2.5), y + dy * 2.5))
    return doc(JACKET_W, JACKET_H, body, defs)


def key_hint(x, y, cap, desc, cap_w=None):
    w = cap_w or max(40, 16 + 12 * len(cap))
    s = ('<rect x="%d" y="%d" width="%d" height="36" rx="7" fill="#1a2858" stroke="%s" '
         'stroke-width="1.5"/>' % (x, y, w, CYAN))
    s += text(x + w / 2, y + 25, cap, 17, fill="#ffffff", anchor="middle")
    s += text(x + w + 16, y + 25, desc, 20, fill=TEXT, weight="normal")
    return s


def left_panel_svg():
    defs = linear("pb", 0, 0, 1, 0, [(0, "#070c20", 0.97), (0.9, "#0c1536", 0.95),
                                     (1, "#0c1536", 0.75)])
    defs += linear("edge", 0, 0, 0, 1, [(0, CYAN, 0), (0.3, CYAN, 1), (0.7, MAGENTA, 1),
                                        (1, MAGENTA, 0)])
    body = '<rect x="0" y="0" width="%d" height="%d" fill="url(#pb)"/>' % (PANEL_W, PANEL_H)
    body += '<rect x="%d" y="0" width="3" height="%d" fill="url(#edge)"/>' % (PANEL_W - 3, PANEL_H)
    # heading
    body += text(40, 74, "ORVANTA", 20, fill=MUTED, extra='letter-spacing="10"')
    body += text(38, 128, "SELECT", 50, fill="#ffffff", extra='letter-spacing="6"')
    body += '<rect x="40" y="146" width="84" height="4" fill="%s"/>' % CYAN
    # skin box around the thumbnail
    bx, by = THUMB_X - 12, THUMB_Y - 12
    body += text(bx, by - 16, "NOTE SKIN", 18, fill=CYAN, extra='letter-spacing="4"')
    body += ('<rect x="%d" y="%d" width="%d" height="%d" rx="16" fill="#03060f" '
             'fill-opacity="0.8" stroke="%s" stroke-opacity="0.7" stroke-width="2"/>'
             % (bx, by, THUMB + 24, THUMB + 24, CYAN))
    # the skin keys, beside the box
    sx = bx + THUMB + 24 + 22
    body += ('<rect x="%d" y="%d" width="44" height="44" rx="8" fill="#1a2858" stroke="%s" '
             'stroke-width="1.5"/>' % (sx, by + 70, CYAN))
    body += text(sx + 22, by + 101, "1", 22, fill="#ffffff", anchor="middle")
    body += text(sx + 22, by + 140, "\u25b2", 20, fill=MUTED, anchor="middle", weight="normal")
    body += text(sx + 22, by + 176, "\u25bc", 20, fill=MUTED, anchor="middle", weight="normal")
    body += ('<rect x="%d" y="%d" width="44" height="44" rx="8" fill="#1a2858" stroke="%s" '
             'stroke-width="1.5"/>' % (sx, by + 196, CYAN))
    body += text(sx + 22, by + 227, "2", 22, fill="#ffffff", anchor="middle")
    body += text(sx + 70, by + 102, "previous", 16, fill=MUTED, weight="normal")
    body += text(sx + 70, by + 228, "next", 16, fill=MUTED, weight="normal")
    # key guide
    gy = 600
    body += text(40, gy, "KEYS", 18, fill=MAGENTA, extra='letter-spacing="4"')
    body += '<rect x="40" y="%d" width="60" height="3" fill="%s"/>' % (gy + 10, MAGENTA)
    rows = [("\u2190\u2192\u2191\u2193", "Move the cursor"), ("Enter", "Start the pattern"),
            ("1 / 2", "Change the note skin"), ("Esc", "Quit")]
    for k, (cap, desc) in enumerate(rows):
        body += key_hint(40, gy + 36 + 58 * k, cap, desc, cap_w=110)
    body += text(40, gy + 300, "In the play view hold F1 for all keys.", 17, fill=MUTED,
                 weight="normal")
    return doc(PANEL_W, PANEL_H, body, defs)


def title_bar_svg():
    defs = linear("bb", 0, 0, 0, 1, [(0, "#0e1942", 1), (1, "#04071a", 1)])
    defs += linear("bl", 0, 0, 1, 0, [(0, CYAN, 1), (0.5, MAGENTA, 1), (1, MAGENTA, 0.1)])
    body = '<rect x="0" y="0" width="%d" height="%d" fill="url(#bb)"/>' % (W, BAR_H)
    body += '<rect x="0" y="0" width="%d" height="3" fill="url(#bl)"/>' % W
    body += text(40, 52, "NOW SELECTED", 18, fill=CYAN, extra='letter-spacing="5"')
    body += polygon([(40, 74), (64, 88), (40, 102)], 'fill="#ffffff"')
    body += text(76, 97, "Enter to play", 22, fill=TEXT, weight="normal")
    body += '<rect x="530" y="18" width="2" height="%d" fill="#ffffff" fill-opacity="0.2"/>' % (BAR_H - 36)
    return doc(W, BAR_H, body, defs)


# ---- The demo pattern's jacket and header ------------------------------------------------------

def sunrise(w, h, uid, horizon_frac=0.6):
    horizon = h * horizon_frac
    defs = linear(uid + "sk", 0, 0, 0, 1, [(0, "#0b0a2e", 1), (0.35, "#3a1260", 1),
                                           (0.62, "#c2306e", 1), (0.8, "#ff7a3d", 1),
                                           (1, "#ffc45a", 1)])
    defs += linear(uid + "sun", 0, 0, 0, 1, [(0, "#fff3a8", 1), (0.55, "#ffb347", 1),
                                             (1, "#ff4f8b", 1)])
    defs += linear(uid + "gr", 0, 0, 0, 1, [(0, "#1a0b33", 1), (1, "#05030d", 1)])
    sun_r = h * 0.27
    sun_cy = horizon - sun_r * 0.15
    defs += ('<clipPath id="%ssc"><rect x="0" y="0" width="%d" height="%.1f"/></clipPath>'
             % (uid, w, horizon))
    body = '<rect x="0" y="0" width="%d" height="%.1f" fill="url(#%ssk)"/>' % (w, horizon, uid)
    body += stars(11, int(w / 9), w, horizon * 0.5, alpha=0.7)
    # the sun, cut by bands that widen towards the horizon
    bands = ""
    for k in range(7):
        y = sun_cy - sun_r * 0.6 + k * sun_r * 0.11
        bands += ('<rect x="0" y="%.1f" width="%d" height="%.1f" fill="#000"/>'
                  % (y, w, sun_r * (0.012 + k * 0.012)))
    defs += ('<mask id="%ssm"><rect x="0" y="0" width="%d" height="%d" fill="#fff"/>%s</mask>'
             % (uid, w, h, bands))
    body += ('<g clip-path="url(#%ssc)"><circle cx="%.1f" cy="%.1f" r="%.1f" fill="url(#%ssun)" '
             'mask="url(#%ssm)"/></g>' % (uid, w / 2, sun_cy, sun_r, uid, uid))
    body += ('<rect x="0" y="%.1f" width="%d" height="%.1f" fill="url(#%sgr)"/>'
             % (horizon, w, h - horizon, uid))
    body += ('<rect x="0" y="%.1f" width="%d" height="%.1f" fill="#ffd0a0" fill-opacity="0.9"/>'
             % (horizon - 1, w, max(2, h / 300)))
    body += lane_floor(w, h, horizon, [CYAN, LIME, AMBER, MAGENTA], spread=0.9, alpha=0.9,
                       seed=5)
    return defs, body


def jacket_svg():
    w, h = 1280, 720
    defs, body = sunrise(w, h, "j")
    defs += linear("jb", 0, 0, 0, 1, [(0, "#000", 0), (1, "#000", 0.85)])
    defs += blur("jgl", 10)
    # the title, high in the sky
    body += text(w / 2, 150, "LANES OF LIGHT", 92, fill="#ffffff", anchor="middle",
                 extra='fill-opacity="0.5" filter="url(#jgl)" letter-spacing="8"')
    body += text(w / 2, 150, "LANES OF LIGHT", 92, fill="#ffffff", anchor="middle",
                 extra='letter-spacing="8" stroke="#3a1260" stroke-width="4" paint-order="stroke"')
    body += text(w / 2, 200, "SORVIK DEMO BAND", 28, fill="#ffe3f3", anchor="middle",
                 weight="normal", extra='letter-spacing="10"')
    # darker bottom for the captions the selection screen writes over it
    body += '<rect x="0" y="%d" width="%d" height="%d" fill="url(#jb)"/>' % (h - 190, w, 190)
    return doc(w, h, body, defs)


def demo_header_svg():
    """Replaces the default header for the demo; stretched to the default header's size."""
    from playview import HEADER_H, header_labels
    w = W
    defs = linear("hb", 0, 0, 1, 0, [(0, "#2a0f4a", 0.97), (0.45, "#5a1650", 0.95),
                                     (0.75, "#1a0b33", 0.95), (1, "#0b0a2e", 0.97)])
    defs += linear("hs", 0, 0, 0, 1, [(0, "#fff3a8", 1), (1, "#ff4f8b", 1)])
    defs += ('<clipPath id="hc"><rect x="0" y="0" width="%d" height="%d"/></clipPath>'
             % (w, HEADER_H - 2))
    body = '<rect x="0" y="0" width="%d" height="%d" fill="url(#hb)"/>' % (w, HEADER_H - 2)
    # a sun on the horizon between the play position and the figures, cut by bands
    body += '<g clip-path="url(#hc)">'
    body += '<circle cx="1300" cy="96" r="62" fill="url(#hs)" fill-opacity="0.6"/>'
    for k in range(5):
        body += ('<rect x="1230" y="%d" width="140" height="%d" fill="#3a1248"/>'
                 % (50 + k * 9, 1 + k))
    body += '</g>'
    body += '<rect x="0" y="%d" width="%d" height="2" fill="#ffb347"/>' % (HEADER_H - 2, w)
    for k, c in enumerate((CYAN, LIME, AMBER, MAGENTA)):
        body += '<rect x="%d" y="%d" width="46" height="2" fill="%s"/>' % (
            1726 + k * 46, HEADER_H - 2, c)
    body += header_labels(label_fill="#ffc7e4")
    body += text(1906, 74, "LANES OF LIGHT", 15, fill="#ffffff", anchor="end",
                 extra='fill-opacity="0.45" letter-spacing="3"')
    return doc(w, HEADER_H, body, defs)
