#!/usr/bin/env python3
"""Writes the six moon bitmaps under resources/moon/: the full moon disc the
phase picture paints its shadow over, in three sizes, and a mask for each.

  MOON_LARGE, MOON_SMALL, MOON_TINY           64, 32 and 16 pixels square,
      4 bits per pixel with the standard 16-colour palette: a disc in grey,
      silver and white with darker maria, on black.
  MOON_BW_LARGE, MOON_BW_SMALL, MOON_BW_TINY  1 bit per pixel: black where
      the disc is, white elsewhere.

Run from the repository: python3 tools/make_moon_bitmaps.py
The output is deterministic; commit it with any change to this script.
"""

import math
import pathlib
import struct

# The standard 16-colour palette, in its index order.
PALETTE = [
    (0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0),
    (0, 0, 128), (128, 0, 128), (0, 128, 128), (192, 192, 192),
    (128, 128, 128), (255, 0, 0), (0, 255, 0), (255, 255, 0),
    (0, 0, 255), (255, 0, 255), (0, 255, 255), (255, 255, 255),
]
BLACK, SILVER, GREY, WHITE = 0, 7, 8, 15

# name, picture size, the disc's first and last row and column (inclusive),
# and the circle the shadow is painted in (centre x, centre y, radius).
SIZES = [
    ("LARGE", 64, (2, 54), (5, 58), (31, 28, 28)),
    ("SMALL", 32, (1, 27), (2, 29), (15, 14, 14)),
    ("TINY", 16, (1, 14), (1, 14), (7, 7, 7)),
]

# The maria as seen from the north: (centre u, centre v, half-width,
# half-height) in units of the disc's radius, u to the right (east on the
# sky is left), v downwards.
MARIA = [
    (-0.30, -0.42, 0.24, 0.20),  # Imbrium
    (-0.62, -0.02, 0.22, 0.42),  # Procellarum
    (0.14, -0.34, 0.15, 0.14),  # Serenitatis
    (0.30, -0.04, 0.18, 0.15),  # Tranquillitatis
    (0.68, -0.28, 0.10, 0.12),  # Crisium
    (0.55, 0.16, 0.11, 0.14),  # Fecunditatis
    (0.32, 0.30, 0.08, 0.08),  # Nectaris
    (-0.20, 0.36, 0.15, 0.12),  # Nubium
    (-0.50, 0.40, 0.08, 0.08),  # Humorum
]
# Bright young craters: (u, v, radius).
CRATERS = [
    (-0.14, 0.72, 0.07),  # Tycho
    (-0.30, -0.12, 0.05),  # Copernicus
    (-0.58, -0.30, 0.04),  # Aristarchus
]


def inside_disc(x, y, rows, cols):
    """The pixel's centre lies in the ellipse that fills the disc's extents."""
    cx = (cols[0] + cols[1] + 1) / 2
    cy = (rows[0] + rows[1] + 1) / 2
    rx = (cols[1] - cols[0] + 1) / 2
    ry = (rows[1] - rows[0] + 1) / 2
    u = (x + 0.5 - cx) / rx
    v = (y + 0.5 - cy) / ry
    return u * u + v * v <= 1.0, u, v


def in_shadow_circle(x, y, circle):
    """The pixel lies in the shadow's reach: on row cy +- l the shadow of a
    new moon covers columns cx - t .. cx + t, t = round(sqrt(r*r - l*l))
    (halves to even, as the program rounds). A disc pixel outside it would
    stay lit at new moon."""
    cx, cy, r = circle
    l = abs(y - cy)
    if l > r:
        return False
    t = round(math.sqrt(r * r - l * l))
    return abs(x - cx) <= t


def colour_of(u, v, size):
    for cu, cv, r in CRATERS:
        # The tiny disc has no room for craters.
        if size > 16 and (u - cu) ** 2 + (v - cv) ** 2 <= r * r:
            return WHITE
    for cu, cv, a, b in MARIA:
        if ((u - cu) / a) ** 2 + ((v - cv) / b) ** 2 <= 1.0:
            return GREY
    # Highlands: silver, brighter towards the south; the limb darkens a
    # little on the larger discs.
    rr = u * u + v * v
    if size >= 32 and rr > 0.93:
        return GREY
    if size >= 32 and v > 0.3 and rr < 0.85 and speck(u, v, size):
        return WHITE
    return SILVER


def speck(u, v, size):
    """A sparse, fixed scatter of bright pixels over the southern highlands."""
    x = int((u + 1) * size)
    y = int((v + 1) * size)
    return (x * 73856093 ^ y * 19349663) % 11 == 0


def draw(size, rows, cols, circle):
    colour = [[BLACK] * size for _ in range(size)]
    disc = [[False] * size for _ in range(size)]
    for y in range(size):
        for x in range(size):
            inside, u, v = inside_disc(x, y, rows, cols)
            if inside and in_shadow_circle(x, y, circle):
                disc[y][x] = True
                colour[y][x] = colour_of(u, v, size)
    # A pixel that sticks out of the outline (the tiny disc's lowest row)
    # is drawn dim.
    for y in range(size):
        for x in range(size):
            if disc[y][x]:
                near = sum(disc[y + dy][x + dx] for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1))
                           if 0 <= x + dx < size and 0 <= y + dy < size)
                if near < 2:
                    colour[y][x] = GREY
    # The picture must fill exactly the extents it is drawn for.
    got_rows = [y for y in range(size) if any(disc[y])]
    got_cols = [x for x in range(size) if any(disc[y][x] for y in range(size))]
    assert (got_rows[0], got_rows[-1]) == rows, (size, got_rows)
    assert (got_cols[0], got_cols[-1]) == cols, (size, got_cols)
    return colour, disc


def bmp(width, height, bits, palette, rows_of_bytes):
    """A bottom-up BMP with a BITMAPINFOHEADER; rows_of_bytes top row first."""
    stride = (width * bits + 31) // 32 * 4
    pixels = b"".join(row.ljust(stride, b"\0") for row in reversed(rows_of_bytes))
    table = b"".join(struct.pack("<BBBB", b, g, r, 0) for r, g, b in palette)
    offset = 14 + 40 + len(table)
    header = struct.pack("<2sIHHI", b"BM", offset + len(pixels), 0, 0, offset)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, bits, 0, len(pixels), 2835, 2835, len(palette), 0)
    return header + info + table + pixels


def four_bit_rows(colour):
    out = []
    for row in colour:
        padded = row + [0] * (len(row) % 2)
        out.append(bytes((padded[i] << 4) | padded[i + 1] for i in range(0, len(padded), 2)))
    return out


def one_bit_rows(disc):
    out = []
    for row in disc:
        # Index 0 is black (the disc), 1 white.
        bits = [0 if d else 1 for d in row]
        bits += [0] * (-len(bits) % 8)
        out.append(bytes(int("".join(map(str, bits[i:i + 8])), 2) for i in range(0, len(bits), 8)))
    return out


def main():
    folder = pathlib.Path(__file__).resolve().parent.parent / "resources" / "moon"
    folder.mkdir(parents=True, exist_ok=True)
    for name, size, rows, cols, circle in SIZES:
        colour, disc = draw(size, rows, cols, circle)
        (folder / f"MOON_{name}.bmp").write_bytes(bmp(size, size, 4, PALETTE, four_bit_rows(colour)))
        mask_palette = [(0, 0, 0), (255, 255, 255)]
        (folder / f"MOON_BW_{name}.bmp").write_bytes(bmp(size, size, 1, mask_palette, one_bit_rows(disc)))


if __name__ == "__main__":
    main()
