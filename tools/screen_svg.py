#!/usr/bin/env python3
"""Turns a terminal capture (tmux capture-pane -e -p: text with SGR colour
sequences) into an SVG picture of the screen's cells in the PC's 16 colours.

    screen_svg.py CAPTURE OUTPUT.svg [--cols 80] [--rows 25]

Block and shade characters are drawn as rectangles, so the picture does not
depend on the viewer's fonts for them; every other character is placed in its
own cell."""

import argparse
import re
import sys
from xml.sax.saxutils import escape

# The PC palette in the order of the terminal's colour numbers (0 black,
# 1 red, 2 green, 3 brown, 4 blue, 5 magenta, 6 cyan, 7 light grey; 8-15 bright).
PALETTE = [
    "#000000", "#aa0000", "#00aa00", "#aa5500", "#0000aa", "#aa00aa", "#00aaaa", "#aaaaaa",
    "#555555", "#ff5555", "#55ff55", "#ffff55", "#5555ff", "#ff55ff", "#55ffff", "#ffffff",
]
DEFAULT_FG, DEFAULT_BG = 7, 0
CELL_W, CELL_H, FONT_SIZE = 9, 18, 15
SHADES = {"░": 0.25, "▒": 0.5, "▓": 0.75}
# Character: (top, height) of the fore-coloured part, in fractions of the cell.
BLOCKS = {"█": (0.0, 1.0), "▀": (0.0, 0.5), "▄": (0.5, 0.5)}
SGR = re.compile(r"\x1b\[([0-9;]*)m")


def xterm_256(n):
    """The nearest of the 16 colours for an xterm 256-colour number."""
    if n < 16:
        return n
    if n >= 232:
        level = 8 + (n - 232) * 10
        rgb = (level, level, level)
    else:
        n -= 16
        steps = [0, 95, 135, 175, 215, 255]
        rgb = (steps[n // 36], steps[(n // 6) % 6], steps[n % 6])
    return nearest(rgb)


def nearest(rgb):
    def distance(i):
        c = PALETTE[i]
        return sum((int(c[1 + 2 * k:3 + 2 * k], 16) - rgb[k]) ** 2 for k in range(3))

    return min(range(16), key=distance)


class Pen:
    def __init__(self):
        self.reset()

    def reset(self):
        self.fg, self.bg, self.bold, self.reverse = DEFAULT_FG, DEFAULT_BG, False, False

    def apply(self, params):
        codes = [int(p) if p else 0 for p in params.split(";")] if params else [0]
        i = 0
        while i < len(codes):
            c = codes[i]
            if c == 0:
                self.reset()
            elif c == 1:
                self.bold = True
            elif c == 22:
                self.bold = False
            elif c == 7:
                self.reverse = True
            elif c == 27:
                self.reverse = False
            elif 30 <= c <= 37:
                self.fg = c - 30
            elif 90 <= c <= 97:
                self.fg = c - 90 + 8
            elif c == 39:
                self.fg = DEFAULT_FG
            elif 40 <= c <= 47:
                self.bg = c - 40
            elif 100 <= c <= 107:
                self.bg = c - 100 + 8
            elif c == 49:
                self.bg = DEFAULT_BG
            elif c in (38, 48) and i + 1 < len(codes):
                if codes[i + 1] == 5 and i + 2 < len(codes):
                    colour = xterm_256(codes[i + 2])
                    i += 2
                elif codes[i + 1] == 2 and i + 4 < len(codes):
                    colour = nearest(tuple(codes[i + 2:i + 5]))
                    i += 4
                else:
                    colour = None
                if colour is not None:
                    if c == 38:
                        self.fg = colour
                    else:
                        self.bg = colour
            i += 1

    def colours(self):
        fg = self.fg + 8 if self.bold and self.fg < 8 else self.fg
        return (self.bg, fg) if self.reverse else (fg, self.bg)


def cells(capture, cols, rows):
    """The screen as rows of (character, foreground, background)."""
    pen = Pen()
    screen = []
    for line in capture.split("\n")[:rows]:
        row = []
        pos = 0
        # The pen carries over from one row to the next.
        for m in [*SGR.finditer(line), None]:
            end = m.start() if m else len(line)
            for ch in line[pos:end]:
                if len(row) < cols:
                    fg, bg = pen.colours()
                    row.append((ch, fg, bg))
            if m:
                pen.apply(m.group(1))
                pos = m.end()
        # capture-pane leaves out the blanks at the end of a row.
        while len(row) < cols:
            fg, bg = pen.colours()
            row.append((" ", fg, bg))
        screen.append(row)
    while len(screen) < rows:
        screen.append([(" ", DEFAULT_FG, DEFAULT_BG)] * cols)
    return screen


def svg(screen, cols, rows):
    width, height = cols * CELL_W, rows * CELL_H
    out = [
        f'<svg xmlns="http://www.w3.org/2000/svg" width="{width}" height="{height}" '
        f'viewBox="0 0 {width} {height}" shape-rendering="crispEdges">',
        f'<rect width="{width}" height="{height}" fill="{PALETTE[DEFAULT_BG]}"/>',
        f'<g font-family="DejaVu Sans Mono, Consolas, Menlo, monospace" font-size="{FONT_SIZE}">',
    ]
    for r, row in enumerate(screen):
        y = r * CELL_H
        # Backgrounds, a rectangle per run of one colour.
        c = 0
        while c < cols:
            start, bg = c, row[c][2]
            while c < cols and row[c][2] == bg:
                c += 1
            if bg != DEFAULT_BG:
                out.append(f'<rect x="{start * CELL_W}" y="{y}" width="{(c - start) * CELL_W}" '
                           f'height="{CELL_H}" fill="{PALETTE[bg]}"/>')
        # Shades and blocks, a rectangle per run of one character and colour.
        c = 0
        while c < cols:
            ch, fg = row[c][0], row[c][1]
            start = c
            while c < cols and row[c][0] == ch and row[c][1] == fg:
                c += 1
            x, w = start * CELL_W, (c - start) * CELL_W
            if ch in SHADES:
                out.append(f'<rect x="{x}" y="{y}" width="{w}" height="{CELL_H}" '
                           f'fill="{PALETTE[fg]}" fill-opacity="{SHADES[ch]}"/>')
            elif ch in BLOCKS:
                top, part = BLOCKS[ch]
                out.append(f'<rect x="{x}" y="{y + top * CELL_H:g}" width="{w}" '
                           f'height="{part * CELL_H:g}" fill="{PALETTE[fg]}"/>')
        # Other characters: each glyph in its cell, whatever the font's widths.
        for c, (ch, fg, _) in enumerate(row):
            if ch != " " and ch not in SHADES and ch not in BLOCKS:
                out.append(f'<text x="{c * CELL_W}" y="{y + CELL_H - 5}" '
                           f'fill="{PALETTE[fg]}">{escape(ch)}</text>')
    out.append("</g>")
    out.append("</svg>")
    return "\n".join(out) + "\n"


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("capture")
    ap.add_argument("output")
    ap.add_argument("--cols", type=int, default=80)
    ap.add_argument("--rows", type=int, default=25)
    a = ap.parse_args()
    with open(a.capture, encoding="utf-8") as f:
        capture = f.read()
    picture = svg(cells(capture, a.cols, a.rows), a.cols, a.rows)
    with open(a.output, "w", encoding="utf-8") as f:
        f.write(picture)
    return 0


if __name__ == "__main__":
    sys.exit(main())
