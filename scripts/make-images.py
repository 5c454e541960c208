#!/usr/bin/env python3
"""Draws the app's bundle pictures (buttons, menu icons, start and placeholder screens) into resources/images.

Plain shapes in flat colours, written as compressed PNG with the standard library only, so the pictures can be
made again anywhere. Small icons are drawn at four samples a pixel each way for smooth edges; screens are drawn
at one (they are flat areas and large).

    python3 scripts/make-images.py [output directory]
"""
import math
import os
import struct
import sys
import zlib

CLEAR = (0, 0, 0, 0)
WHITE = (255, 255, 255, 255)
BLACK = (0, 0, 0, 255)
SHADE = (20, 22, 28, 150)  # the disc behind buttons that sit over a wallpaper
SCREEN = (28, 31, 38, 255)
MARK = (70, 76, 90, 255)
ACCENT = (255, 90, 95, 255)
BLUE = (10, 132, 255, 255)
GREY = (142, 142, 147, 255)


class Canvas:
    """RGBA samples painted by horizontal spans; later shapes cover earlier ones."""

    def __init__(self, width, height, samples=4):
        self.width, self.height, self.ss = width, height, samples
        self.sw, self.sh = width * samples, height * samples
        self.rows = [bytearray(self.sw * 4) for _ in range(self.sh)]

    def _spans(self, y0, y1, intervals, color):
        """Paints, for every sample row in [y0, y1), the x intervals (in picture units) that intervals(y) gives."""
        pixel = bytes(color)
        s = self.ss
        for sy in range(max(0, int(math.floor(y0 * s))), min(self.sh, int(math.ceil(y1 * s)))):
            y = (sy + 0.5) / s
            row = self.rows[sy]
            for a, b in intervals(y):
                sa = max(0, int(math.ceil(a * s - 0.5)))
                sb = min(self.sw, int(math.ceil(b * s - 0.5)))
                if sb > sa:
                    row[sa * 4:sb * 4] = pixel * (sb - sa)

    def fill(self, color):
        self.rect(0, 0, self.width, self.height, color)

    def rect(self, x0, y0, x1, y1, color):
        self._spans(y0, y1, lambda y: [(x0, x1)], color)

    def ellipse(self, cx, cy, rx, ry, color):
        def spans(y):
            t = 1 - ((y - cy) / ry) ** 2
            if t <= 0:
                return []
            h = rx * math.sqrt(t)
            return [(cx - h, cx + h)]

        self._spans(cy - ry, cy + ry, spans, color)

    def circle(self, cx, cy, r, color):
        self.ellipse(cx, cy, r, r, color)

    def ring(self, cx, cy, outer, inner, color):
        def spans(y):
            to = outer * outer - (y - cy) ** 2
            if to <= 0:
                return []
            ho = math.sqrt(to)
            ti = inner * inner - (y - cy) ** 2
            if ti <= 0:
                return [(cx - ho, cx + ho)]
            hi = math.sqrt(ti)
            return [(cx - ho, cx - hi), (cx + hi, cx + ho)]

        self._spans(cy - outer, cy + outer, spans, color)

    def round_rect(self, x0, y0, x1, y1, r, color):
        r = min(r, (x1 - x0) / 2, (y1 - y0) / 2)

        def spans(y):
            d = max(y0 + r - y, y - (y1 - r), 0)
            inset = r - math.sqrt(max(r * r - d * d, 0)) if d > 0 else 0
            return [(x0 + inset, x1 - inset)]

        self._spans(y0, y1, spans, color)

    def round_frame(self, x0, y0, x1, y1, r, width, color, inside):
        self.round_rect(x0, y0, x1, y1, r, color)
        self.round_rect(x0 + width, y0 + width, x1 - width, y1 - width, max(r - width, 0), inside)

    def polygon(self, points, color):
        ys = [p[1] for p in points]
        edges = list(zip(points, points[1:] + points[:1]))

        def spans(y):
            xs = []
            for (ax, ay), (bx, by) in edges:
                if (ay <= y < by) or (by <= y < ay):
                    xs.append(ax + (y - ay) * (bx - ax) / (by - ay))
            xs.sort()
            return list(zip(xs[0::2], xs[1::2]))

        self._spans(min(ys), max(ys), spans, color)

    def line(self, x0, y0, x1, y1, width, color):
        length = math.hypot(x1 - x0, y1 - y0)
        nx, ny = -(y1 - y0) / length * width / 2, (x1 - x0) / length * width / 2
        self.polygon([(x0 + nx, y0 + ny), (x1 + nx, y1 + ny), (x1 - nx, y1 - ny), (x0 - nx, y0 - ny)], color)
        self.circle(x0, y0, width / 2, color)
        self.circle(x1, y1, width / 2, color)

    def star(self, cx, cy, outer, inner, color, points=5):
        corners = []
        for i in range(points * 2):
            r = outer if i % 2 == 0 else inner
            a = -math.pi / 2 + i * math.pi / points
            corners.append((cx + r * math.cos(a), cy + r * math.sin(a)))
        self.polygon(corners, color)

    def heart(self, cx, cy, size, color):
        r = size * 0.27
        self.circle(cx - r * 0.95, cy - size * 0.12, r, color)
        self.circle(cx + r * 0.95, cy - size * 0.12, r, color)
        self.polygon([(cx - size * 0.5, cy - size * 0.05), (cx + size * 0.5, cy - size * 0.05),
                      (cx, cy + size * 0.45)], color)

    def flame(self, cx, cy, size, color):
        self.circle(cx, cy + size * 0.15, size * 0.3, color)
        self.polygon([(cx - size * 0.29, cy + size * 0.08), (cx, cy - size * 0.48), (cx + size * 0.29, cy + size * 0.08)],
                     color)

    def pixels(self):
        """Averages the samples of each pixel (weighted by their cover, so edges do not darken)."""
        s = self.ss
        if s == 1:
            return self.rows
        n = s * s
        out = []
        for py in range(self.height):
            block = self.rows[py * s:(py + 1) * s]
            row = bytearray(self.width * 4)
            for px in range(self.width):
                r = g = b = a = 0
                for line in block:
                    for i in range(px * s * 4, (px + 1) * s * 4, 4):
                        alpha = line[i + 3]
                        r += line[i] * alpha
                        g += line[i + 1] * alpha
                        b += line[i + 2] * alpha
                        a += alpha
                if a:
                    o = px * 4
                    row[o:o + 4] = bytes((r // a, g // a, b // a, (a + n // 2) // n))
            out.append(row)
        return out

    def png(self):
        raw = b"".join(b"\x00" + bytes(row) for row in self.pixels())

        def chunk(kind, data):
            return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

        header = struct.pack(">IIBBBBB", self.width, self.height, 8, 6, 0, 0, 0)
        return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9)) +
                chunk(b"IEND", b""))


# Buttons over the wallpaper: a white glyph on a dark, see-through disc.
def over_wallpaper(side, glyph):
    c = Canvas(side, side)
    c.circle(side / 2, side / 2, side / 2 - 1, SHADE)
    glyph(c, side / 2, side / 2, side)
    return c


def save_glyph(c, x, y, s):
    c.line(x, y - s * 0.22, x, y + s * 0.1, s * 0.08, WHITE)
    c.polygon([(x - s * 0.15, y), (x + s * 0.15, y), (x, y + s * 0.17)], WHITE)
    c.line(x - s * 0.2, y + s * 0.24, x + s * 0.2, y + s * 0.24, s * 0.07, WHITE)


def heart_outline_glyph(c, x, y, s):
    c.heart(x, y + s * 0.02, s * 0.55, WHITE)
    c.heart(x, y + s * 0.0, s * 0.36, SHADE)


def heart_glyph(c, x, y, s):
    c.heart(x, y + s * 0.02, s * 0.55, ACCENT)


def blur_glyph(c, x, y, s):
    for i, r in enumerate((0.07, 0.05, 0.035)):
        for j in (-1, 0, 1):
            c.circle(x + j * s * 0.17, y + (i - 1) * s * 0.17, s * r, WHITE)


def thumb_glyph(c, x, y, s):
    c.round_rect(x - s * 0.26, y - s * 0.02, x - s * 0.14, y + s * 0.24, s * 0.02, WHITE)
    c.round_rect(x - s * 0.1, y - s * 0.04, x + s * 0.24, y + s * 0.24, s * 0.06, WHITE)
    c.polygon([(x - s * 0.1, y), (x - s * 0.02, y - s * 0.28), (x + s * 0.08, y - s * 0.26), (x + s * 0.06, y)],
              WHITE)


def live_glyph(c, x, y, s):
    c.ring(x, y, s * 0.3, s * 0.24, WHITE)
    c.ring(x, y, s * 0.19, s * 0.14, WHITE)
    c.circle(x, y, s * 0.08, WHITE)


def menu_glyph(c, x, y, s):
    for dy in (-0.15, 0, 0.15):
        c.line(x - s * 0.18, y + dy * s, x + s * 0.18, y + dy * s, s * 0.07, WHITE)


def rate_glyph(c, x, y, s):
    c.star(x, y + s * 0.02, s * 0.3, s * 0.13, WHITE)


# Template icons: only their shape counts (the app tints them); drawn black on clear.
def icon(side, glyph, color=BLACK, back=None):
    c = Canvas(side, side)
    if back:
        c.round_rect(0, 0, side, side, side * 0.22, back)
    glyph(c, side / 2, side / 2, side, color)
    return c


def sparkle(c, x, y, s, color):
    c.star(x, y, s * 0.42, s * 0.12, color, points=4)


def grid(c, x, y, s, color):
    for dx in (-1, 1):
        for dy in (-1, 1):
            cx, cy = x + dx * s * 0.2, y + dy * s * 0.2
            c.round_rect(cx - s * 0.16, cy - s * 0.16, cx + s * 0.16, cy + s * 0.16, s * 0.05, color)


def flame(c, x, y, s, color):
    c.flame(x, y, s * 0.9, color)


def heart(c, x, y, s, color):
    c.heart(x, y + s * 0.04, s * 0.85, color)


def star(c, x, y, s, color):
    c.star(x, y + s * 0.03, s * 0.46, s * 0.2, color)


def info(c, x, y, s, color):
    c.ring(x, y, s * 0.45, s * 0.37, color)
    c.circle(x, y - s * 0.2, s * 0.06, color)
    c.round_rect(x - s * 0.05, y - s * 0.08, x + s * 0.05, y + s * 0.26, s * 0.02, color)


def chevron(c, x, y, s, color):
    c.line(x - s * 0.12, y - s * 0.3, x + s * 0.15, y, s * 0.14, color)
    c.line(x + s * 0.15, y, x - s * 0.12, y + s * 0.3, s * 0.14, color)


def gear(c, x, y, s, color):
    for i in range(8):
        a = i * math.pi / 4
        c.line(x, y, x + s * 0.4 * math.cos(a), y + s * 0.4 * math.sin(a), s * 0.14, color)
    c.circle(x, y, s * 0.3, color)
    c.circle(x, y, s * 0.12, CLEAR)


def rows(c, x, y, s, color):
    for dy in (-0.28, 0, 0.28):
        c.circle(x - s * 0.32, y + dy * s, s * 0.07, color)
        c.line(x - s * 0.14, y + dy * s, x + s * 0.38, y + dy * s, s * 0.1, color)


def badge_new(c, x, y, s, color):
    c.round_rect(x - s * 0.48, y - s * 0.3, x + s * 0.48, y + s * 0.3, s * 0.3, (255, 149, 0, 255))
    c.star(x, y, s * 0.2, s * 0.08, WHITE, points=4)


def camera(c, x, y, s, color):
    c.round_frame(x - s * 0.3, y - s * 0.3, x + s * 0.3, y + s * 0.3, s * 0.1, s * 0.06, WHITE, color)
    c.ring(x, y, s * 0.14, s * 0.08, WHITE)
    c.circle(x + s * 0.17, y - s * 0.17, s * 0.035, WHITE)


def people(c, x, y, s, color):
    for dx, r in ((-0.13, 0.09), (0.13, 0.09)):
        c.circle(x + dx * s, y - s * 0.12, s * r, WHITE)
        c.ellipse(x + dx * s, y + s * 0.2, s * 0.13, s * 0.12, WHITE)
    c.rect(x - s * 0.3, y + s * 0.2, x + s * 0.3, y + s * 0.34, color)


def bubble(c, x, y, s, color):
    c.ellipse(x, y - s * 0.03, s * 0.28, s * 0.21, WHITE)
    c.polygon([(x - s * 0.16, y + s * 0.08), (x - s * 0.2, y + s * 0.28), (x - s * 0.02, y + s * 0.14)], WHITE)


def envelope(c, x, y, s, color):
    c.rect(x - s * 0.3, y - s * 0.2, x + s * 0.3, y + s * 0.2, WHITE)
    c.line(x - s * 0.28, y - s * 0.18, x, y + s * 0.04, s * 0.05, color)
    c.line(x, y + s * 0.04, x + s * 0.28, y - s * 0.18, s * 0.05, color)


def on_disc(back, glyph):
    def draw(c, x, y, s, _color):
        c.circle(x, y, s / 2, back)
        glyph(c, x, y, s, back)

    return draw


# The region badges of the top lists: a coloured tile each, told apart by colour and mark.
def region(color, mark):
    def draw(c, x, y, s, _color):
        c.round_rect(0, 0, s, s, s * 0.22, color)
        mark(c, x, y, s)

    return draw


REGION_MARKS = {
    "2018": ((88, 86, 214, 255), lambda c, x, y, s: c.star(x, y, s * 0.34, s * 0.15, WHITE)),
    "calendar": ((255, 59, 48, 255), lambda c, x, y, s: (
        c.round_rect(x - s * 0.3, y - s * 0.26, x + s * 0.3, y + s * 0.3, s * 0.06, WHITE),
        c.rect(x - s * 0.3, y - s * 0.12, x + s * 0.3, y - s * 0.08, (255, 59, 48, 255)))),
    "eagle": ((142, 97, 60, 255), lambda c, x, y, s: c.polygon(
        [(x - s * 0.36, y - s * 0.1), (x, y + s * 0.06), (x + s * 0.36, y - s * 0.1), (x, y + s * 0.26)], WHITE)),
    "llama": ((191, 90, 242, 255), lambda c, x, y, s: (
        c.rect(x - s * 0.06, y - s * 0.3, x + s * 0.06, y + s * 0.1, WHITE),
        c.round_rect(x - s * 0.26, y, x + s * 0.26, y + s * 0.26, s * 0.1, WHITE))),
    "leo": ((255, 159, 10, 255), lambda c, x, y, s: (
        c.star(x, y, s * 0.36, s * 0.24, WHITE, points=12), c.circle(x, y, s * 0.17, (255, 159, 10, 255)))),
    "camel": ((210, 160, 80, 255), lambda c, x, y, s: (
        c.ellipse(x - s * 0.12, y, s * 0.14, s * 0.18, WHITE), c.ellipse(x + s * 0.12, y, s * 0.14, s * 0.18, WHITE),
        c.rect(x - s * 0.3, y + s * 0.04, x + s * 0.3, y + s * 0.22, WHITE))),
    "dog": ((52, 199, 89, 255), lambda c, x, y, s: (
        c.circle(x, y + s * 0.06, s * 0.2, WHITE), c.ellipse(x - s * 0.22, y - s * 0.08, s * 0.08, s * 0.16, WHITE),
        c.ellipse(x + s * 0.22, y - s * 0.08, s * 0.08, s * 0.16, WHITE))),
    "panda": ((60, 60, 67, 255), lambda c, x, y, s: (
        c.circle(x - s * 0.2, y - s * 0.18, s * 0.1, WHITE), c.circle(x + s * 0.2, y - s * 0.18, s * 0.1, WHITE),
        c.circle(x, y + s * 0.05, s * 0.24, WHITE))),
    "kangaroo": ((255, 111, 60, 255), lambda c, x, y, s: (
        c.ellipse(x, y + s * 0.05, s * 0.16, s * 0.24, WHITE), c.line(x + s * 0.1, y + s * 0.22, x + s * 0.34,
                                                                      y + s * 0.3, s * 0.08, WHITE))),
    "dove": ((90, 200, 250, 255), lambda c, x, y, s: (
        c.ellipse(x, y + s * 0.06, s * 0.26, s * 0.14, WHITE),
        c.polygon([(x - s * 0.08, y + s * 0.02), (x + s * 0.14, y - s * 0.3), (x + s * 0.12, y + s * 0.04)], WHITE))),
}


# Screens: the start screen and the placeholder a page shows until its picture arrives, in device pixels.
def screen(width, height, mark_scale):
    c = Canvas(width, height, samples=1)
    c.fill(SCREEN)
    side = min(width, height) * mark_scale
    x, y = width / 2, height / 2
    c.round_frame(x - side / 2, y - side / 2, x + side / 2, y + side / 2, side * 0.22, side * 0.07, MARK, SCREEN)
    c.circle(x - side * 0.14, y - side * 0.12, side * 0.09, MARK)
    c.polygon([(x - side * 0.3, y + side * 0.3), (x - side * 0.05, y), (x + side * 0.1, y + side * 0.15),
               (x + side * 0.18, y + side * 0.06), (x + side * 0.3, y + side * 0.3)], MARK)
    return c


SCREENS = {
    "LoadScreen-4.png": (640, 960),
    "LoadScreen-5.png": (640, 1136),
    "LoadScreen-6.png": (750, 1334),
    "LoadScreen-6p.png": (1242, 2208),
    "LoadScreen-X.png": (1125, 2436),
    "LoadScreen.png": (1536, 2048),
    "LoadScreen-m.png": (768, 1024),
    "LoadScreenHor.png": (2048, 1536),
    "LoadScreenHor-m.png": (1024, 768),
    "StartScreen-6p.png": (1242, 2208),
    "StartScreen-X.png": (1125, 2436),
    "StartScreeniPad.png": (1536, 2048),
    "StartScreeniPadHor-pro.png": (2732, 2048),
}


ICON_GRIDS = {
    "Icons-4.png": (320, 480, 4, 4),
    "Icons-5.png": (320, 568, 4, 5),
    "Icons-6.png": (375, 667, 4, 6),
    "Icons-6p.png": (414, 736, 4, 6),
    "Icons-X.png": (375, 812, 4, 6),
    "Icons.png": (768, 1024, 4, 5),
    "Icons-hor.png": (1024, 768, 6, 4),
}


def star_picture(width, height):
    c = Canvas(width, height)
    c.star(width / 2, height / 2 + 1, height / 2, height / 4.6, (255, 204, 0, 255))
    return c


def tab(glyph, color):
    return lambda: icon(50, glyph, color)


def pictures():
    dark_grey, light = GREY, WHITE
    out = {
        "Save.png": lambda: over_wallpaper(44, save_glyph),
        "Favor_empty.png": lambda: over_wallpaper(44, heart_outline_glyph),
        "Favor.png": lambda: over_wallpaper(44, heart_glyph),
        "blur_icon.png": lambda: over_wallpaper(44, blur_glyph),
        "thumb_up_button.png": lambda: over_wallpaper(44, thumb_glyph),
        "live_big.png": lambda: over_wallpaper(44, live_glyph),
        "live.png": lambda: over_wallpaper(24, live_glyph),
        "Menu_icon.png": lambda: over_wallpaper(40, menu_glyph),
        "Rate_icon.png": lambda: over_wallpaper(40, rate_glyph),
        "play_secret.png": lambda: play_button(200, 60),
        "tesvane_new.png": lambda: icon(35, sparkle),
        "tesvane_all.png": lambda: icon(35, grid),
        "tesvane_popular.png": lambda: icon(35, flame),
        "tesvane_favorites.png": lambda: icon(50, heart, ACCENT),
        "NEW.png": lambda: icon(50, badge_new),
        "ALL.png": lambda: icon(50, grid, BLUE),
        "fire.png": lambda: icon(50, flame, (255, 149, 0, 255)),
        "arrow.png": lambda: icon(30, chevron),
        "rate.png": lambda: icon(50, star),
        "apps.png": lambda: icon(50, grid),
        "about.png": lambda: icon(50, info),
        "facebook.png": lambda: icon(40, on_disc((59, 89, 152, 255), people)),
        "instagram.png": lambda: icon(40, on_disc((193, 53, 132, 255), camera)),
        "twitter.png": lambda: icon(40, on_disc((29, 161, 242, 255), bubble)),
        "mail.png": lambda: icon(40, on_disc((52, 199, 89, 255), envelope)),
    }
    out.update({
        "BackToGrid.png": lambda: over_wallpaper(40, lambda c, x, y, s: grid(c, x, y, s * 0.7, WHITE)),
        "icButtonArrowRight@2x.png": lambda: icon(48, chevron, WHITE),
        "Star.png": lambda: star_picture(30, 28),
        "slideThumb.png": lambda: thumb(34),
        "stars_5.png": lambda: rating(5),
        "stars_4_5.png": lambda: rating(4.5),
        "stars_4.png": lambda: rating(4),
        "stars_3_5.png": lambda: rating(3.5),
    })
    for name, (w, h, columns, lines) in ICON_GRIDS.items():
        out[name] = (lambda w=w, h=h, columns=columns, lines=lines: icon_grid(w, h, columns, lines))
    for name, glyph in (("Settings", gear), ("Info", info), ("Categories", rows)):
        out[name + ".png"] = tab(glyph, dark_grey)
        out[name + "_b.png"] = tab(glyph, BLUE)
        out["Kalto_" + name + ".png"] = tab(glyph, light)
        out["Kalto_" + name + "_b.png"] = tab(glyph, BLUE)
    for name, (color, mark) in REGION_MARKS.items():
        out[name + ".png"] = (lambda color=color, mark=mark: icon(50, region(color, mark)))
    for name, (w, h) in SCREENS.items():
        out[name] = (lambda w=w, h=h, m=0.3 if name.startswith("StartScreen") else 0.22: screen(w, h, m))
    return out


# The home screen's icons, drawn over a wallpaper to preview it; in points. The last row is the dock.
def icon_grid(width, height, columns, rows):
    c = Canvas(width, height, samples=2)
    side = min(width / (columns * 1.6), 76)
    gap = (width - columns * side) / (columns + 1)
    step = side + gap * 0.8
    top = height * 0.05
    tile = (245, 245, 245, 230)
    for row in range(rows + 1):
        y = height - gap * 0.6 - side if row == rows else top + row * step
        for col in range(columns):
            x = gap + col * (side + gap)
            c.round_rect(x, y, x + side, y + side, side * 0.22, tile)
    return c


def rating(full):
    c = Canvas(80, 16)
    for i in range(5):
        x = 8 + i * 16
        c.star(x, 8.5, 7.5, 3.2, (200, 200, 204, 255))
        if i < int(full):
            c.star(x, 8.5, 7.5, 3.2, (255, 179, 0, 255))
        elif i < full:
            half = Canvas(80, 16)
            half.star(x, 8.5, 7.5, 3.2, (255, 179, 0, 255))
            for a, b in zip(c.rows, half.rows):
                lo, hi = (x - 8) * c.ss * 4, x * c.ss * 4
                a[lo:hi] = b[lo:hi]
    return c


def thumb(side):
    c = Canvas(side, side)
    c.circle(side / 2, side / 2 + 1, side / 2 - 1, (0, 0, 0, 40))
    c.circle(side / 2, side / 2, side / 2 - 3, WHITE)
    return c


def play_button(width, height):
    c = Canvas(width, height)
    c.round_rect(0, 0, width, height, height / 2, ACCENT)
    x, y = height / 2, height / 2
    c.circle(x, y, height * 0.32, WHITE)
    c.polygon([(x - height * 0.1, y - height * 0.16), (x + height * 0.17, y), (x - height * 0.1, y + height * 0.16)],
              ACCENT)
    return c


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    target = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "resources", "images")
    os.makedirs(target, exist_ok=True)
    for name, make in sorted(pictures().items()):
        with open(os.path.join(target, name), "wb") as f:
            f.write(make().png())
        print(name)


if __name__ == "__main__":
    main()
