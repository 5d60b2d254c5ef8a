"""Checks that no test double is linked into a program.

    python3 tests/doubles/not_in_program.py PROGRAM [--expect-found]

The doubles are the classes declared in tests/doubles/*.hpp; `nm -C` lists
the program's symbols, and any of them in a double's name fails the check.
A program without the symbols of the core (a stripped one) fails too: it
could tell nothing. With --expect-found it checks the opposite, that the
doubles are there (the test program, to show that the check sees them).
"""
import argparse
import glob
import os
import re
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))


def doubles():
    names = set()
    for header in glob.glob(os.path.join(HERE, "*.hpp")):
        with open(header, encoding="utf-8") as f:
            names.update(re.findall(r"^(?:class|struct)\s+(\w+)", f.read(), re.M))
    return sorted(names)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("program")
    ap.add_argument("--expect-found", action="store_true")
    args = ap.parse_args()
    names = doubles()
    if not names:
        sys.exit(f"no test doubles declared in {HERE}")
    listed = subprocess.run(["nm", "-C", args.program], stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                            text=True, check=False)
    if listed.returncode != 0:
        sys.exit(f"nm cannot read {args.program}: {listed.stderr.strip()}")
    symbols = listed.stdout.splitlines()
    if not any("quorrinth::Console::" in s for s in symbols):
        sys.exit(f"{args.program} has no symbols of the core (stripped?): nothing to check")
    found = {n: [s for s in symbols if re.search(rf"\bquorrinth::{n}\b", s)] for n in names}
    found = {n: s for n, s in found.items() if s}
    print(f"test doubles looked for: {', '.join(names)}")
    if args.expect_found:
        if not found:
            sys.exit(f"no test double found in {args.program}, which should hold them")
        print(f"found in {args.program}: {', '.join(sorted(found))}")
        return
    for n, s in sorted(found.items()):
        print(f"{n} is in {args.program}:")
        for line in s[:5]:
            print(f"    {line}")
    if found:
        sys.exit(1)
    print(f"none is in {args.program}")


if __name__ == "__main__":
    main()
