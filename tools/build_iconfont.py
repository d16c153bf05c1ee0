#!/usr/bin/python3
"""Builds the panel's icon font, src/resources/form/form/iconfont.ttf.

Five glyphs of our own in the private-use area:
  U+E60E sound on, U+E54B sound off, U+E614 save to PC, U+E73C recall from PC,
  U+E67B system settings.
Needs Debian's python3-fonttools. The font is committed, so building the panel needs
none of this; run it again only to change a glyph:

    tools/build_iconfont.py
"""

import math
import os

from fontTools.fontBuilder import FontBuilder
from fontTools.pens.ttGlyphPen import TTGlyphPen

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "..", "src", "resources", "form", "form", "iconfont.ttf")

EM = 1024
ASCENT = 896
DESCENT = -128
ADVANCE = 1024


def signed_area(points):
    return sum(x0 * y1 - x1 * y0 for (x0, y0), (x1, y1) in zip(points, points[1:] + points[:1])) / 2


def polygon(pen, points, hole=False):
    """One closed contour: filled clockwise, or a counter-clockwise hole."""
    pts = [(round(x), round(y)) for x, y in points]
    if (signed_area(pts) > 0) != hole:
        pts.reverse()
    pen.moveTo(pts[0])
    for p in pts[1:]:
        pen.lineTo(p)
    pen.closePath()


def circle_points(cx, cy, r, steps=48, start=0.0, end=360.0):
    pts = []
    for i in range(steps + 1 if end - start < 360 else steps):
        a = math.radians(start + (end - start) * i / steps)
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return pts


def arc_band(pen, cx, cy, r_out, r_in, start, end, steps=24):
    """A thick arc between two radii; angles in degrees, counter-clockwise from +x."""
    outer = circle_points(cx, cy, r_out, steps=steps, start=start, end=end)
    inner = circle_points(cx, cy, r_in, steps=steps, start=start, end=end)
    polygon(pen, outer + list(reversed(inner)))


def bar(pen, x0, y0, x1, y1, width):
    """A straight stroke from (x0, y0) to (x1, y1)."""
    dx, dy = x1 - x0, y1 - y0
    length = math.hypot(dx, dy)
    nx, ny = -dy / length * width / 2, dx / length * width / 2
    polygon(pen, [(x0 + nx, y0 + ny), (x1 + nx, y1 + ny), (x1 - nx, y1 - ny), (x0 - nx, y0 - ny)])


def speaker(pen):
    polygon(pen, [(100, 300), (100, 600), (260, 600), (480, 790), (480, 110), (260, 300)])


def sound_on(pen):
    speaker(pen)
    arc_band(pen, 480, 450, 230, 170, -45, 45)
    arc_band(pen, 480, 450, 380, 320, -45, 45)


def sound_off(pen):
    speaker(pen)
    bar(pen, 600, 300, 900, 600, 70)
    bar(pen, 600, 600, 900, 300, 70)


def monitor(pen):
    # Screen frame with its stand.
    polygon(pen, [(80, 260), (80, 820), (944, 820), (944, 260)])
    polygon(pen, [(140, 320), (140, 760), (884, 760), (884, 320)], hole=True)
    polygon(pen, [(440, 260), (440, 140), (584, 140), (584, 260)])
    polygon(pen, [(300, 60), (300, 140), (724, 140), (724, 60)])


def save_to_pc(pen):
    monitor(pen)
    # Arrow pointing down into the screen.
    polygon(pen, [(470, 720), (470, 540), (360, 540), (512, 380), (664, 540), (554, 540), (554, 720)])


def recall_from_pc(pen):
    monitor(pen)
    # Arrow pointing up, out of the screen.
    polygon(pen, [(470, 380), (470, 560), (360, 560), (512, 720), (664, 560), (554, 560), (554, 380)])


def gear(pen):
    cx, cy = 512, 448
    teeth = 8
    r_out, r_root = 400, 310
    pts = []
    for i in range(teeth):
        a0 = 2 * math.pi * i / teeth
        half = math.pi / teeth
        for a, r in ((a0 - half * 0.45, r_out), (a0 + half * 0.45, r_out),
                     (a0 + half * 0.75, r_root), (a0 + half * 1.25, r_root)):
            pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    polygon(pen, pts)
    polygon(pen, circle_points(cx, cy, 140), hole=True)


def empty(pen):
    pass


def notdef(pen):
    polygon(pen, [(100, 0), (100, 800), (700, 800), (700, 0)])
    polygon(pen, [(160, 60), (160, 740), (640, 740), (640, 60)], hole=True)


GLYPHS = [
    (".notdef", None, notdef),
    ("space", 0x20, empty),
    ("sound_on", 0xE60E, sound_on),
    ("sound_off", 0xE54B, sound_off),
    ("save_to_pc", 0xE614, save_to_pc),
    ("recall_from_pc", 0xE73C, recall_from_pc),
    ("settings", 0xE67B, gear),
]


def main():
    fb = FontBuilder(EM, isTTF=True)
    names = [g[0] for g in GLYPHS]
    fb.setupGlyphOrder(names)
    fb.setupCharacterMap({code: name for name, code, _ in GLYPHS if code is not None})
    glyphs = {}
    for name, _, draw in GLYPHS:
        pen = TTGlyphPen(None)
        draw(pen)
        glyphs[name] = pen.glyph()
    fb.setupGlyf(glyphs)
    metrics = {}
    glyf = fb.font["glyf"]
    for name in names:
        g = glyf[name]
        metrics[name] = (ADVANCE, getattr(g, "xMin", 0))
    fb.setupHorizontalMetrics(metrics)
    fb.setupHorizontalHeader(ascent=ASCENT, descent=DESCENT)
    fb.setupNameTable({
        "familyName": "vorlune-icons",
        "styleName": "Regular",
        "uniqueFontIdentifier": "vorlune-icons-regular",
        "fullName": "vorlune-icons Regular",
        "psName": "vorlune-icons-Regular",
        "version": "Version 1.0",
    })
    fb.setupOS2(sTypoAscender=ASCENT, sTypoDescender=DESCENT, usWinAscent=ASCENT, usWinDescent=-DESCENT)
    fb.setupPost()
    os.makedirs(os.path.dirname(OUT), exist_ok=True)
    fb.save(OUT)


if __name__ == "__main__":
    main()
