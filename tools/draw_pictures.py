#!/usr/bin/python3
"""Draws the panel's pictures into src/resources/Image/img/.

Our own artwork: the connect button (off, hover, on), the prompt pictures, the
channel symbols, the title-bar buttons in white and black, and the logo.
Needs Debian's python3-pil. The output is committed, so building the panel needs
none of this; run it again only to change a picture:

    tools/draw_pictures.py
"""

import math
import os

from PIL import Image, ImageDraw

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "..", "src", "resources", "Image", "img")

# Smooth pictures are drawn this many times larger and scaled down.
SS = 8

BLUE = (0, 151, 251, 255)
LIGHT_BLUE = (99, 184, 255, 255)
ORANGE = (255, 140, 0, 255)
GREEN = (0, 200, 90, 255)
GREY = (150, 150, 150, 255)
DARK = (57, 57, 57, 255)
RED = (226, 54, 54, 255)
WHITE = (255, 255, 255, 255)
TITLE_WHITE = (230, 230, 230, 255)
TITLE_BLACK = (30, 30, 30, 255)


def canvas(w, h):
    img = Image.new("RGBA", (w * SS, h * SS), (0, 0, 0, 0))
    return img, ImageDraw.Draw(img)


def finish(img, w, h):
    return img.resize((w, h), Image.LANCZOS)


def save(img, name):
    img.save(os.path.join(OUT, name), optimize=True)


def s(v):
    return v * SS


def ring(d, cx, cy, r, width, colour):
    d.ellipse([s(cx - r), s(cy - r), s(cx + r), s(cy + r)], outline=colour, width=s(width))


def disc(d, cx, cy, r, colour):
    d.ellipse([s(cx - r), s(cy - r), s(cx + r), s(cy + r)], fill=colour)


def thick_line(d, points, width, colour):
    pts = [(s(x), s(y)) for x, y in points]
    d.line(pts, fill=colour, width=s(width), joint="curve")
    r = s(width) / 2
    for x, y in (pts[0], pts[-1]):
        d.ellipse([x - r, y - r, x + r, y + r], fill=colour)


def arc(d, cx, cy, r, start, end, width, colour):
    """An arc with round ends; angles in degrees, clockwise from three o'clock."""
    d.arc([s(cx - r), s(cy - r), s(cx + r), s(cy + r)], start, end, fill=colour, width=s(width))
    mid = r - width / 2
    for a in (start, end):
        x = cx + mid * math.cos(math.radians(a))
        y = cy + mid * math.sin(math.radians(a))
        disc(d, x, y, width / 2, colour)


def power_button(name, ring_colour, glyph_colour, face):
    """The connect button: a round face with the power symbol."""
    w = h = 64
    img, d = canvas(w, h)
    disc(d, 32, 32, 30, face)
    ring(d, 32, 32, 30, 3, ring_colour)
    # Clockwise from -50 to 230 degrees: the ring is open at the top.
    arc(d, 32, 33, 14, -50, 230, 4, glyph_colour)
    thick_line(d, [(32, 14), (32, 31)], 4, glyph_colour)
    save(finish(img, w, h), name)


def error_picture():
    w = h = 64
    img, d = canvas(w, h)
    disc(d, 32, 32, 29, RED)
    thick_line(d, [(32, 16), (32, 38)], 6, WHITE)
    disc(d, 32, 48, 4, WHITE)
    save(finish(img, w, h), "error1.png")


def device_picture(name, body, accent):
    """The unit seen from the front: a rack box with knobs and a level bar."""
    w = h = 64
    img, d = canvas(w, h)
    d.rounded_rectangle([s(4), s(16), s(60), s(48)], radius=s(5), fill=body)
    d.rounded_rectangle([s(4), s(16), s(60), s(48)], radius=s(5), outline=WHITE, width=s(2))
    for cx in (17, 31):
        ring(d, cx, 32, 6, 2, WHITE)
        thick_line(d, [(cx, 32), (cx + 3, 28)], 2, WHITE)
    for i in range(4):
        x = 40 + i * 4.5
        top = 38 - i * 4
        d.rectangle([s(x), s(top), s(x + 3), s(40)], fill=accent)
    d.rectangle([s(12), s(48), s(18), s(52)], fill=body)
    d.rectangle([s(46), s(48), s(52), s(52)], fill=body)
    save(finish(img, w, h), name)


def speaker(d, colour):
    d.polygon([(s(8), s(24)), (s(18), s(24)), (s(30), s(13)), (s(30), s(51)), (s(18), s(40)), (s(8), s(40))],
              fill=colour)


def mute_picture(name, muted):
    w = h = 64
    img, d = canvas(w, h)
    colour = ORANGE if muted else LIGHT_BLUE
    speaker(d, colour)
    if muted:
        thick_line(d, [(38, 24), (54, 40)], 4, colour)
        thick_line(d, [(54, 24), (38, 40)], 4, colour)
    else:
        arc(d, 30, 32, 10, -45, 45, 4, colour)
        arc(d, 30, 32, 20, -45, 45, 4, colour)
    save(finish(img, w, h), name)


def eq_pass_picture(name, active):
    """Equaliser bypass: a response curve with a straight line through it."""
    w = h = 64
    img, d = canvas(w, h)
    colour = ORANGE if active else GREY
    ring(d, 32, 32, 29, 3, colour)
    pts = [(10 + i, 32 - 10 * math.sin((i / 44) * 2 * math.pi)) for i in range(0, 45)]
    thick_line(d, pts, 3, colour if not active else GREY)
    thick_line(d, [(10, 32), (54, 32)], 4, colour)
    save(finish(img, w, h), name)


def phase_picture(name, inverted):
    """Phase: the null sign, with a half-wave below it when inverted."""
    w = h = 64
    img, d = canvas(w, h)
    colour = ORANGE if inverted else LIGHT_BLUE
    ring(d, 32, 32, 18, 4, colour)
    thick_line(d, [(16, 52), (48, 12)], 4, colour)
    if inverted:
        thick_line(d, [(6, 58), (58, 58)], 3, colour)
    save(finish(img, w, h), name)


# Title-bar pictures: shown at 20 x 15, drawn pixel for pixel so the lines stay sharp.
def title_picture(kind, colour):
    w, h = 20, 15
    img = Image.new("RGBA", (w, h), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    if kind == "min":
        d.line([(5, 10), (14, 10)], fill=colour, width=1)
    elif kind == "max":
        d.rectangle([5, 3, 14, 11], outline=colour, width=1)
        d.line([(5, 4), (14, 4)], fill=colour, width=1)
    elif kind == "restore":
        d.rectangle([5, 5, 12, 11], outline=colour, width=1)
        d.line([(7, 5), (7, 3)], fill=colour)
        d.line([(7, 3), (14, 3)], fill=colour)
        d.line([(14, 3), (14, 9)], fill=colour)
        d.line([(14, 9), (12, 9)], fill=colour)
    elif kind == "close":
        big = Image.new("RGBA", (w * SS, h * SS), (0, 0, 0, 0))
        bd = ImageDraw.Draw(big)
        bd.line([(s(5.5), s(3)), (s(14.5), s(12))], fill=colour, width=SS + SS // 2)
        bd.line([(s(14.5), s(3)), (s(5.5), s(12))], fill=colour, width=SS + SS // 2)
        img = big.resize((w, h), Image.LANCZOS)
    img.save(os.path.join(OUT, "%s_%s.png" % ("white" if colour == TITLE_WHITE else "black", kind)),
             optimize=True)


def logo():
    """The logo: a blue rounded tile with a white sound wave shaped like a V."""
    size = 256
    img = Image.new("RGBA", (size, size), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    d.rounded_rectangle([8, 8, 248, 248], radius=48, fill=BLUE)
    d.rounded_rectangle([8, 8, 248, 248], radius=48, outline=(255, 255, 255, 90), width=6)
    bars = [40, 80, 130, 180, 130, 80, 40]
    for i, hgt in enumerate(bars):
        x = 44 + i * 26
        top = 128 - hgt // 2 + (30 if i in (0, 6) else 0)
        d.rounded_rectangle([x, top, x + 16, top + hgt], radius=8, fill=WHITE)
    d.line([(60, 60), (128, 206), (196, 60)], fill=ORANGE, width=14, joint="curve")
    img.save(os.path.join(OUT, "logo.ico"), sizes=[(16, 16), (24, 24), (32, 32), (48, 48), (64, 64)])


def main():
    os.makedirs(OUT, exist_ok=True)
    power_button("off.png", GREY, GREY, DARK)
    power_button("hover.png", BLUE, LIGHT_BLUE, DARK)
    power_button("on.png", GREEN, GREEN, DARK)
    error_picture()
    device_picture("devices1.png", BLUE, ORANGE)
    device_picture("devices2.png", (0, 120, 200, 255), GREEN)
    device_picture("devices3.png", (90, 90, 90, 255), ORANGE)
    device_picture("devices4.png", (90, 90, 90, 255), GREY)
    mute_picture("mute1.png", False)
    mute_picture("mute2.png", True)
    eq_pass_picture("EQPass1.png", False)
    eq_pass_picture("EQPass2.png", True)
    phase_picture("phase1.png", False)
    phase_picture("phase2.png", True)
    for colour in (TITLE_WHITE, TITLE_BLACK):
        for kind in ("min", "max", "restore", "close"):
            title_picture(kind, colour)
    logo()


if __name__ == "__main__":
    main()
