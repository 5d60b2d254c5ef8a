#!/usr/bin/env python3
"""The page's icon as a PNG of SIZE x SIZE pixels: the title screen's
yellow frame on black, a light magenta Q in it, drawn from a grid of
16 x 16 squares (the frame and the letter stay clear of the edges, so
that a launcher may round or crop them). The same drawing, in the sizes
Explorer shows, is the Windows program's icon (OUTPUT.ico).

    python3 icon.py SIZE OUTPUT.png
    python3 icon.py OUTPUT.ico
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


# The sizes of the Windows icon: the small icons of lists and the title
# bar, the medium and large ones, and the extra large of Explorer's views.
ICO_SIZES = (16, 32, 48, 256)


def bitmap(size):
    """An image of the Windows icon as it keeps small ones: a bitmap of
    32-bit pixels (blue, green, red, alpha), its rows from the bottom up,
    whose height counts twice for the mask of one bit a pixel after it; the
    mask is all zeros, so every pixel shows."""
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0, 0, 0, 0, 0, 0)
    pixels = b"".join(bytes((b, g, r, 0xFF)) for y in reversed(range(size)) for x in range(size)
                      for r, g, b in [square(x * 16 // size, y * 16 // size)])
    mask = bytes((size + 31) // 32 * 4 * size)
    return header + pixels + mask


def ico_images():
    """Each image of the Windows icon by its size: bitmaps, and a PNG for
    the largest, as Windows takes them."""
    return {size: png(size) if size >= 256 else bitmap(size) for size in ICO_SIZES}


def ico():
    images = ico_images()
    directory = struct.pack("<HHH", 0, 1, len(images))
    offset = len(directory) + 16 * len(images)
    for size, data in images.items():
        directory += struct.pack("<BBBBHHII", size % 256, size % 256, 0, 0, 1, 32, len(data), offset)
        offset += len(data)
    return directory + b"".join(images.values())


if __name__ == "__main__":
    if len(sys.argv) == 2 and sys.argv[1].endswith(".ico"):
        data = ico()
    elif len(sys.argv) == 3:
        data = png(int(sys.argv[1]))
    else:
        raise SystemExit(__doc__)
    with open(sys.argv[-1], "wb") as f:
        f.write(data)
