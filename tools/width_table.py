"""Writes console/width_table.hpp, the cells each character takes, from the
Unicode character database as Debian's unicode-data package installs it.

    python3 tools/width_table.py [--ucd FOLDER] [--output FILE]
    python3 tools/width_table.py --check FILE [--ucd FOLDER]

The rules, for every assigned code point from U+0300 up (every one below
takes one cell):
  - none: the combining marks (general category Mn, Me), the format
    characters (Cf) and the emoji modifiers, which join the cell before;
  - two: the East Asian wide and full-width characters (W, F), the emoji
    presented as such among them;
  - one: every other.
The code points that take one cell are left out; an unassigned code point
between two ranges of the same width counts as they do, so that the table
stays short.

--check compares FILE with what this would write. It does so only when
FILE was made from the installed version of the database; otherwise it
says so and exits with 77, which the test suite counts as skipped.
"""
import argparse
import difflib
import os
import re
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
DEFAULT_UCD = "/usr/share/unicode"
DEFAULT_OUTPUT = os.path.join(ROOT, "console", "width_table.hpp")
FIRST = 0x300
SKIPPED = 77

ZERO_CATEGORIES = {"Mn", "Me", "Cf"}
WIDE = {"W", "F"}

# "# EastAsianWidth-15.0.0.txt", the first line of the file.
VERSION_LINE = re.compile(r"^#\s*EastAsianWidth-(\d+\.\d+\.\d+)\.txt")
# "1F3FB..1F3FF  ; Emoji_Modifier  # ...", "0300 ; W # ...".
PROPERTY_LINE = re.compile(r"^([0-9A-F]{4,6})(?:\.\.([0-9A-F]{4,6}))?\s*;\s*(\w+)")
# The version the table at FILE was made from, from its header.
TABLE_VERSION = re.compile(r"Unicode (\d+\.\d+\.\d+)")


def ucd_version(ucd):
    with open(os.path.join(ucd, "EastAsianWidth.txt"), encoding="utf-8") as f:
        m = VERSION_LINE.match(f.readline())
    if not m:
        sys.exit(f"width_table: no version on the first line of {ucd}/EastAsianWidth.txt")
    return m.group(1)


def properties(path):
    """(first, last, value) for each line of a property file."""
    with open(path, encoding="utf-8") as f:
        for line in f:
            m = PROPERTY_LINE.match(line)
            if m:
                first = int(m.group(1), 16)
                yield first, int(m.group(2), 16) if m.group(2) else first, m.group(3)


def categories(ucd):
    """The general category of every assigned code point; the file gives a
    range of alike characters as its first and last lines."""
    found = {}
    start = None
    with open(os.path.join(ucd, "UnicodeData.txt"), encoding="utf-8") as f:
        for line in f:
            fields = line.split(";")
            cp, name, gc = int(fields[0], 16), fields[1], fields[2]
            if name.endswith(", First>"):
                start = cp
            elif name.endswith(", Last>"):
                for c in range(start, cp + 1):
                    found[c] = gc
                start = None
            else:
                found[cp] = gc
    return found


def widths(ucd):
    """The width of every assigned code point from FIRST up."""
    east_asian = {}
    for first, last, value in properties(os.path.join(ucd, "EastAsianWidth.txt")):
        for c in range(first, last + 1):
            east_asian[c] = value
    modifiers = set()
    for first, last, value in properties(os.path.join(ucd, "emoji", "emoji-data.txt")):
        if value == "Emoji_Modifier":
            modifiers.update(range(first, last + 1))
    out = {}
    for cp, gc in categories(ucd).items():
        if cp < FIRST:
            continue
        if gc in ZERO_CATEGORIES or cp in modifiers:
            out[cp] = 0
        elif east_asian.get(cp) in WIDE:
            out[cp] = 2
        else:
            out[cp] = 1
    return out


def ranges(width_of):
    """The ranges of code points that do not take one cell, in order."""
    found = []
    for cp in sorted(width_of):
        w = width_of[cp]
        if w == 1:
            found.append(None)  # a break: the next range starts anew
        elif found and found[-1] is not None and found[-1][2] == w:
            found[-1][1] = cp
        else:
            found.append([cp, cp, w])
    return [tuple(r) for r in found if r is not None]


def table(ucd):
    version = ucd_version(ucd)
    rows = "".join(f"    {{0x{a:04X}, 0x{b:04X}, {w}}},\n" for a, b, w in ranges(widths(ucd)))
    return f"""\
// The cells that a character takes: every code point from U+0300 up that
// does not take one. Made from Unicode {version} by
//     python3 tools/width_table.py
// from Debian's unicode-data ({ucd}); do not edit: the rules are
// in the script.
#pragma once

#include <cstdint>

namespace quorrinth {{

struct WidthRange {{
    char32_t first;
    char32_t last;
    std::uint8_t width;
}};

// clang-format off
inline constexpr WidthRange kWidthRanges[] = {{
{rows}}};
// clang-format on

}}  // namespace quorrinth
"""


def check(path, ucd):
    with open(path, encoding="utf-8") as f:
        have = f.read()
    m = TABLE_VERSION.search(have)
    table_version = m.group(1) if m else "an unknown version"
    installed = ucd_version(ucd)
    if table_version != installed:
        print(f"width_table: NOT COMPARED: {os.path.relpath(path, ROOT)} is made from Unicode {table_version}, "
              f"the installed database ({ucd}) is Unicode {installed}")
        return SKIPPED
    want = table(ucd)
    if have == want:
        print(f"width_table: {os.path.relpath(path, ROOT)} is what Unicode {installed} gives")
        return 0
    sys.stdout.writelines(difflib.unified_diff(have.splitlines(True), want.splitlines(True),
                                               "checked in", "made now"))
    print(f"width_table: {os.path.relpath(path, ROOT)} differs from what Unicode {installed} gives: "
          "run python3 tools/width_table.py")
    return 1


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--ucd", default=DEFAULT_UCD, help="the folder of the database")
    parser.add_argument("--output", default=DEFAULT_OUTPUT)
    parser.add_argument("--check", metavar="FILE", help="compare FILE with the table instead of writing it")
    args = parser.parse_args()
    if not os.path.isfile(os.path.join(args.ucd, "EastAsianWidth.txt")):
        print(f"width_table: {'NOT COMPARED: ' if args.check else ''}no Unicode database in {args.ucd} "
              "(Debian's unicode-data package)")
        return SKIPPED if args.check else 1
    if args.check:
        return check(args.check, args.ucd)
    with open(args.output, "w", encoding="utf-8") as f:
        f.write(table(args.ucd))
    return 0


if __name__ == "__main__":
    sys.exit(main())
