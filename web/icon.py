#!/usr/bin/env python3
"""The page's icon as a PNG of SIZE x SIZE pixels: the title screen's
yellow frame on black, a light magenta Q in it, drawn from a grid of
16 x 16 squares (the frame and the letter stay clear of the edges, so
that a launcher may round or crop them).

    python3 icon.py SIZE OUTPUT.png
"""
import struct
import sys
import zlib

BLACK = (0, 0, 0)
YELLOW = (0xFF, 0xFF, 0x55)
MAGENTA = (0xFF, 0x80, 0xFF)
# The letter, in squares of the grid (columns 5 to 10, rows 4 to 11).
LETTER = [
    " #### ",
    "##  ##",
    "##  ##",
    "##  ##",
    "##  ##",
    "## ###",
    " #### ",
    "    ##",
]


def square(gx, gy):
    if (gx in (2, 13) and 2 <= gy <= 13) or (gy in (2, 13) and 2 <= gx <= 13):
        return YELLOW
    if 5 <= gx <= 10 and 4 <= gy <= 11 and LETTER[gy - 4][gx - 5] == "#":
        return MAGENTA
    return BLACK


def png(size):
    rows = b"".join(b"\0" + bytes(c for x in range(size) for c in square(x * 16 // size, y * 16 // size))
                    for y in range(size))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 8, 2, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b""))


if __name__ == "__main__":
    if len(sys.argv) != 3:
        raise SystemExit(__doc__)
    with open(sys.argv[2], "wb") as f:
        f.write(png(int(sys.argv[1])))
