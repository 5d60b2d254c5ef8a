"""Every `#include "..."` of the tree goes down the layers of the program.

    python3 tests/lint/layers.py [--root FOLDER]

Each file is placed in its layer by the table below (the longest path that
matches wins); a host is a top-level folder with a CMakeLists.txt, tests/
aside, as tests/lint/tidy.py finds them. An include fails when it goes up
to a higher layer, when it names a host's header outside that host (its
own tests, tests/<host>/, aside), when it names no file of the tree, and a
source file that no layer holds fails too. Prints each fault as
`file: includes "header": why` and exits 1 when there is one.
"""
import argparse
import os
import re
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))

# From the bottom: a file may include files of its own layer and of the
# layers below it.
LAYERS = [
    ("console/", "console"),  # screen model, keys, clock, device interfaces
    ("generator/record.hpp", "run data"),  # the run's data and key input
    ("generator/classes.hpp", "run data"),
    ("generator/random.hpp", "run data"),
    ("generator/context.hpp", "run data"),
    ("generator/key_input.", "run data"),
    ("rules/", "rules"),
    ("printer/", "printer"),
    ("generator/", "driver"),  # the driver: runs the steps, has the sheet printed
]
ORDER = ["console", "run data", "rules", "printer", "driver", "host", "tests"]
TESTS = ("tests/", "bench/")  # above everything; they include what they test
# Folders that hold no part of the program (tidy.py reads them here too).
NOT_PROGRAM = {"tests", "bench", "doc", "packaging"}
SUFFIXES = (".cpp", ".cc", ".hpp", ".h")
# The bad tree that this check's own test runs it on.
FIXTURES = "tests/lint/fixtures/"
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"', re.M)


def host_folders(root):
    """The hosts (folders with a CMakeLists.txt, NOT_PROGRAM aside), the POSIX one first."""
    hosts = sorted(d for d in os.listdir(root)
                   if d not in NOT_PROGRAM and not d.startswith(".") and not d.startswith("build")
                   and os.path.isfile(os.path.join(root, d, "CMakeLists.txt")))
    return sorted(hosts, key=lambda h: h != "posix")


def tree_files(root):
    """Every C++ file of the tree, as paths from `root` with / between."""
    found = []
    for folder, dirs, files in os.walk(root):
        rel = os.path.relpath(folder, root).replace(os.sep, "/")
        rel = "" if rel == "." else rel + "/"
        dirs[:] = sorted(d for d in dirs if not d.startswith(".") and not (rel == "" and d.startswith("build"))
                         and not (rel + d + "/").startswith(FIXTURES))
        found += [rel + f for f in sorted(files) if f.endswith(SUFFIXES)]
    return found


def layer_of(path, hosts):
    """(layer, host): the layer's name, and the host's folder for a host's file."""
    top = path.split("/")[0]
    if top in hosts:
        return "host", top
    if path.startswith(TESTS):
        return "tests", None
    matches = [(prefix, name) for prefix, name in LAYERS if path.startswith(prefix)]
    if not matches:
        return None, None
    return max(matches, key=lambda m: len(m[0]))[1], None


def faults(root):
    hosts = host_folders(root)
    out = []
    for path in tree_files(root):
        layer, host = layer_of(path, hosts)
        if layer is None:
            out.append(f"{path}: in no layer (add its folder to the table in tests/lint/layers.py)")
            continue
        with open(os.path.join(root, path), encoding="utf-8", errors="replace") as f:
            included = INCLUDE.findall(f.read())
        for name in included:
            target = name
            if not os.path.isfile(os.path.join(root, target)):
                beside = os.path.normpath(os.path.join(os.path.dirname(path), name)).replace(os.sep, "/")
                if not os.path.isfile(os.path.join(root, beside)):
                    out.append(f'{path}: includes "{name}": no such file in the tree')
                    continue
                target = beside
            t_layer, t_host = layer_of(target, hosts)
            if t_layer is None:
                out.append(f'{path}: includes "{name}": in no layer')
            elif t_host is not None and t_host != host and not path.startswith(f"tests/{t_host}/"):
                out.append(f'{path}: includes "{name}": a header of the {t_host} host, outside it')
            elif ORDER.index(t_layer) > ORDER.index(layer):
                out.append(f'{path}: includes "{name}": goes up from {layer} to {t_layer}')
    return out


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--root", default=ROOT)
    args = parser.parse_args()
    found = faults(os.path.abspath(args.root))
    for line in found:
        print(line)
    if found:
        print(f"layers: {len(found)} include(s) out of place")
        sys.exit(1)
    print("layers: every include goes down")


if __name__ == "__main__":
    main()
