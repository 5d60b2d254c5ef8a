#!/usr/bin/python3
"""What Windows reads of quorrinth.exe before it runs it.

    check-exe.py EXE VERSION [--stripped] [--max-bytes N]

The version resource names the product, its version, what it is and its
copyright; the application manifest asks for the UTF-8 code page and
per-monitor DPI awareness and lists the Windows versions the program is
made for. With --stripped the exe has no symbol table; with --max-bytes it
is no bigger than N bytes. Prints what it found; exits 1 on the first
problem.
"""
import argparse
import os
import sys
import xml.etree.ElementTree as ET

import pefile

RT_MANIFEST = 24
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


def manifest(pe):
    resources = getattr(pe, "DIRECTORY_ENTRY_RESOURCE", None)
    for kind in resources.entries if resources else []:
        if kind.id != RT_MANIFEST:
            continue
        for name in kind.directory.entries:
            if name.id != 1:
                continue
            data = name.directory.entries[0].data.struct
            return pe.get_data(data.OffsetToData, data.Size)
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

    print(f"{exe}: {size} bytes{', stripped' if args.stripped else ''}; {strings['ProductName']} "
          f"{strings['ProductVersion']}, {strings['FileDescription']!r}, {strings['LegalCopyright']!r}; "
          f"manifest: UTF-8, per-monitor DPI, {len(systems)} supported system(s)")


if __name__ == "__main__":
    main()
