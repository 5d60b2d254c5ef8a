#!/usr/bin/python3
"""What Windows reads of quorrinth.exe before it runs it.

    check-exe.py EXE VERSION [--stripped] [--max-bytes N]

The header names Windows 10.0 as the least OS and subsystem version; the
version resource names the product, its version, what it is and its
copyright; the application manifest asks for the UTF-8 code page and
per-monitor DPI awareness and lists the Windows versions the program is
made for; the icon, the first icon group, holds the page's drawing
(web/icon.py) in each of its sizes, byte for byte. With --stripped the exe has no symbol table; with --max-bytes it
is no bigger than N bytes. Prints what it found; exits 1 on the first
problem.
"""
import argparse
import importlib.util
import os
import struct
import sys
import xml.etree.ElementTree as ET

import pefile

RT_ICON = 3
RT_GROUP_ICON = 14
RT_MANIFEST = 24
ICON_SCRIPT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "web", "icon.py")
WINDOWS_10 = "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}"


def fail(exe, what):
    print(f"{exe}: {what}", file=sys.stderr)
    sys.exit(1)


def version_strings(pe):
    strings = {}
    for info in getattr(pe, "FileInfo", []):
        for entry in info:
            for table in getattr(entry, "StringTable", []):
                for key, value in table.entries.items():
                    strings[key.decode()] = value.decode()
    return strings


def resources_of(pe, kind_id):
    """The resources of one type, by their id, in the order they stand."""
    found = {}
    resources = getattr(pe, "DIRECTORY_ENTRY_RESOURCE", None)
    for kind in resources.entries if resources else []:
        if kind.id != kind_id:
            continue
        for name in kind.directory.entries:
            data = name.directory.entries[0].data.struct
            found[name.id] = pe.get_data(data.OffsetToData, data.Size)
    return found


def manifest(pe):
    return resources_of(pe, RT_MANIFEST).get(1)


def the_drawing():
    """The page's icon script, which draws the exe's icon too."""
    found = importlib.util.spec_from_file_location("icon", ICON_SCRIPT)
    drawing = importlib.util.module_from_spec(found)
    found.loader.exec_module(drawing)
    return drawing


def icon_problem(pe, drawing):
    """What is wrong with the exe's icon, or None: the first icon group
    lists one image of each size of the drawing, and each image is the
    drawing's own."""
    groups = resources_of(pe, RT_GROUP_ICON)
    if not groups:
        return "no icon (no icon group)"
    group = next(iter(groups.values()))
    count = struct.unpack_from("<HHH", group, 0)[2]
    images = resources_of(pe, RT_ICON)
    wanted = drawing.ico_images()
    sizes = []
    for i in range(count):
        width, _, _, _, _, _, _, image_id = struct.unpack_from("<BBBBHHIH", group, 6 + 14 * i)
        size = width or 256
        sizes.append(size)
        if images.get(image_id) != wanted.get(size):
            return f"icon: the {size}x{size} image is not the drawing of {ICON_SCRIPT}"
    if sorted(sizes) != sorted(wanted):
        return f"icon: sizes {sizes}, not {sorted(wanted)}"
    return None


def local(tag):
    return tag.rsplit("}", 1)[-1]


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("exe")
    parser.add_argument("version")
    parser.add_argument("--stripped", action="store_true")
    parser.add_argument("--max-bytes", type=int)
    args = parser.parse_args()
    exe = args.exe
    size = os.path.getsize(exe)
    if args.max_bytes is not None and size > args.max_bytes:
        fail(exe, f"{size} bytes, more than {args.max_bytes}")
    pe = pefile.PE(exe)
    if args.stripped and (pe.FILE_HEADER.PointerToSymbolTable or pe.FILE_HEADER.NumberOfSymbols):
        fail(exe, f"not stripped: {pe.FILE_HEADER.NumberOfSymbols} symbols")

    header = pe.OPTIONAL_HEADER
    for what, major, minor in (("OS", header.MajorOperatingSystemVersion, header.MinorOperatingSystemVersion),
                               ("subsystem", header.MajorSubsystemVersion, header.MinorSubsystemVersion)):
        if (major, minor) != (10, 0):
            fail(exe, f"header: the least {what} version is {major}.{minor}, not 10.0 (Windows 10)")

    strings = version_strings(pe)
    want = {"ProductName": "Quorrinth", "ProductVersion": args.version, "FileVersion": args.version,
            "OriginalFilename": "quorrinth.exe"}
    for key, value in want.items():
        if strings.get(key) != value:
            fail(exe, f"version resource: {key} is {strings.get(key)!r}, not {value!r}")
    for key in ("FileDescription", "LegalCopyright"):
        if not strings.get(key):
            fail(exe, f"version resource: no {key}")
    if "Copyright" not in strings["LegalCopyright"]:
        fail(exe, f"version resource: LegalCopyright is {strings['LegalCopyright']!r}")
    fixed = pe.VS_FIXEDFILEINFO[0]
    parts = [int(p) for p in args.version.split(".")] + [0, 0, 0]
    if (fixed.FileVersionMS, fixed.FileVersionLS) != (parts[0] << 16 | parts[1], parts[2] << 16 | parts[3]):
        fail(exe, "version resource: the file version in numbers is not " + args.version)

    text = manifest(pe)
    if text is None:
        fail(exe, "no application manifest (resource 24, 1)")
    try:
        root = ET.fromstring(text)
    except ET.ParseError as e:
        fail(exe, f"manifest: {e}")
    settings = {local(e.tag): (e.text or "").strip() for e in root.iter()}
    if settings.get("activeCodePage") != "UTF-8":
        fail(exe, f"manifest: activeCodePage is {settings.get('activeCodePage')!r}")
    if "PerMonitorV2" not in settings.get("dpiAwareness", "") or settings.get("dpiAware") != "true/pm":
        fail(exe, "manifest: not aware of each monitor's DPI")
    systems = [e.get("Id") for e in root.iter() if local(e.tag) == "supportedOS"]
    if WINDOWS_10 not in systems:
        fail(exe, f"manifest: Windows 10 and 11 not among the supported systems {systems}")

    drawing = the_drawing()
    problem = icon_problem(pe, drawing)
    if problem:
        fail(exe, problem)

    print(f"{exe}: {size} bytes{', stripped' if args.stripped else ''}; Windows 10.0 and up; {strings['ProductName']} "
          f"{strings['ProductVersion']}, {strings['FileDescription']!r}, {strings['LegalCopyright']!r}; "
          f"manifest: UTF-8, per-monitor DPI, {len(systems)} supported system(s); "
          f"icon: {', '.join(f'{s}x{s}' for s in drawing.ICO_SIZES)}")


if __name__ == "__main__":
    main()
