"""A QR code read back from a screenshot of it: what it holds, by
Debian's zbarimg, and the error correction its format bits say.
"""
import subprocess
import tempfile

import png_image


def error_correction(png, side):
    """The error correction level that a screenshot of a code says in
    its format bits, the code `side` modules wide with a quiet zone of 4."""
    pixels = png_image.pixels(png)
    module = len(pixels[0]) / side

    def dark(x, y):
        r, g, b = pixels[int((y + 4.5) * module)][int((x + 4.5) * module)]
        return r + g + b < 384

    places = [(8, i) for i in range(6)] + [(8, 7), (8, 8), (7, 8)] + [(14 - i, 8) for i in range(9, 15)]
    bits = sum(dark(x, y) << i for i, (x, y) in enumerate(places))
    return "MLHQ"[((bits >> 10) ^ 0b10101) >> 3]


def read_code(png):
    """What zbarimg reads in a screenshot."""
    with tempfile.NamedTemporaryFile(suffix=".png") as f:
        f.write(png)
        f.flush()
        return subprocess.run(["zbarimg", "--raw", "-q", f.name], capture_output=True, text=True,
                              check=True).stdout.rstrip("\n")
