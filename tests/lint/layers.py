"""Every `#include "..."` of the tree goes down the layers of the program.

    python3 tests/lint/layers.py [--root FOLDER]

Each file is placed in its layer by its folder in the table below;
generator/ holds two layers, so each of its files is listed under its
own. A host is a top-level folder with a CMakeLists.txt, tests/ aside, as
tests/lint/tidy.py finds them. An include fails when it goes up to a
higher layer, when it names a host's header outside that host (its own
tests, tests/<host>/, aside), when it names no file of the tree, and a
source file that no layer holds fails too, a file of generator/ that
neither of its lists holds among them. Prints each fault as
`file: includes "header": why` (or `file: why`) and exits 1 when there is
one.
"""
import argparse
import os
import re
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))

# From the bottom: a file may include files of its own layer and of the
# layers below it.
ORDER = ["console", "run data", "rules", "printer", "driver", "host", "tests"]
FOLDERS = {
    "console/": "console",  # screen model, keys, clock, device interfaces
    "rules/": "rules",  # one file per step, with its tables
    "printer/": "printer",  # the printer library and the sheet
}
# generator/ holds two layers, one under the rules and one above the
# printer; only this list tells them apart, so a new file there is placed
# on purpose, and one that is not listed fails.
GENERATOR = "generator/"
GENERATOR_FILES = {
    "run data": [  # the run's data and key input, which the steps use
        "classes.hpp", "context.hpp", "key_input.cpp", "key_input.hpp", "random.hpp", "record.hpp",
    ],
    "driver": [  # runs the steps, has the sheet printed, reads the command line
        "command_line.cpp", "command_line.hpp", "driver.cpp", "driver.hpp", "run.cpp", "run.hpp",
    ],
}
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
    if path.startswith(GENERATOR):
        name = path[len(GENERATOR):]
        return next((layer for layer, files in GENERATOR_FILES.items() if name in files), None), None
    return FOLDERS.get(top + "/"), None


def unplaced(path):
    """Why a file is in no layer."""
    if path.startswith(GENERATOR):
        return (f"in neither layer of {GENERATOR} (list it under run data or driver in GENERATOR_FILES "
                "of tests/lint/layers.py)")
    return "in no layer (add its folder to the table in tests/lint/layers.py)"


def faults(root):
    hosts = host_folders(root)
    out = []
    for path in tree_files(root):
        layer, host = layer_of(path, hosts)
        if layer is None:
            out.append(f"{path}: {unplaced(path)}")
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
