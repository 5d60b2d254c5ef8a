"""Every `#include "..."` of the tree goes down the layers of the program,
and so does every library that a core folder's build file links.

    python3 tests/lint/layers.py [--root FOLDER]

A layer is a folder: the core's folders in LAYERS, from the bottom, then
the hosts, then tests/ and bench/. A host is any other top-level folder
with a CMakeLists.txt (tests/lint/tidy.py finds them the same way). An
include is written from the root of the tree ("console/screen.hpp"), and
it fails when it goes up to a higher layer, when it names a host's header
outside that host (its own tests, tests/<host>/, aside), when it names no
file of the tree or is not written from the root. A source file in no
layer fails, and so do two folders that include each other.

Each core folder's CMakeLists.txt makes its library, quorrinth_<folder>,
and links the libraries of the folders below it that it uses; the build
links each one alone against just those, so that a call that goes up
fails there. A link to the library of its own layer or one above, of a
host, or of no folder fails here.

Prints each fault as `file: includes "header": why` (or `file: links
library: why`, `file: why`, `folder: why`) and exits 1 when there is one.
"""
import argparse
import os
import re
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))

# The core from the bottom: a file may include files of its own folder and
# of the folders before it here.
LAYERS = [
    "console",  # screen model, keys, clock, the interfaces a host implements
    "character",  # the character's record, its class and race rows, the run's context, key input
    "rules",  # one file per step, with its tables
    "sheet",  # the printer library, the sheet's layout, sheets kept in files
    "run",  # the driver, the run's end, the command line
]
HOST = "host"
TESTS = "tests"
TEST_FOLDERS = ("tests", "bench")  # above everything; they include what they test
ORDER = LAYERS + [HOST, TESTS]
# Folders that hold no part of the program (tidy.py reads them here too).
NOT_PROGRAM = {"tests", "bench", "doc", "packaging"}
SUFFIXES = (".cpp", ".cc", ".hpp", ".h")
# The bad tree that this check's own test runs it on.
FIXTURES = "tests/lint/fixtures/"
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"', re.M)
# target_link_libraries(TARGET ITEM...), whose items name libraries or
# say how they are linked (PUBLIC, PRIVATE, INTERFACE).
LINK = re.compile(r"^\s*target_link_libraries\s*\(([^)]*)\)", re.M)
LIBRARY = re.compile(r"quorrinth_(\w+)")


def has_build_file(root, folder):
    return os.path.isfile(os.path.join(root, folder, "CMakeLists.txt"))


def host_folders(root):
    """The hosts (folders with a CMakeLists.txt, the core and NOT_PROGRAM aside), the POSIX one first."""
    hosts = sorted(d for d in os.listdir(root)
                   if d not in NOT_PROGRAM and d not in LAYERS and not d.startswith(".")
                   and not d.startswith("build") and has_build_file(root, d))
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
        return HOST, top
    if top in TEST_FOLDERS:
        return TESTS, None
    return (top if top in LAYERS else None), None


def folder_of(path):
    return os.path.dirname(path) or "."


def link_faults(root, hosts):
    """What the core folders' build files link that is not below them."""
    out = []
    for folder in LAYERS:
        if not has_build_file(root, folder):
            continue
        path = f"{folder}/CMakeLists.txt"
        with open(os.path.join(root, path), encoding="utf-8", errors="replace") as f:
            calls = LINK.findall(re.sub(r"#.*", "", f.read()))
        for call in calls:
            for item in call.split()[1:]:
                library = LIBRARY.fullmatch(item)
                if library is None:
                    continue
                other = library.group(1)
                if other in hosts:
                    out.append(f"{path}: links {item}: the library of the {other} host")
                elif other not in LAYERS:
                    out.append(f"{path}: links {item}: neither a core folder's library nor a host's")
                elif LAYERS.index(other) >= LAYERS.index(folder):
                    out.append(f"{path}: links {item}: not below {folder}")
    return out


def faults(root):
    hosts = host_folders(root)
    out = link_faults(root, hosts)
    uses = {}  # folder -> the folders its files include
    for path in tree_files(root):
        layer, host = layer_of(path, hosts)
        if layer is None:
            out.append(f"{path}: in no layer (a folder of LAYERS in tests/lint/layers.py, or a host's)")
            continue
        with open(os.path.join(root, path), encoding="utf-8", errors="replace") as f:
            included = INCLUDE.findall(f.read())
        for name in included:
            if not os.path.isfile(os.path.join(root, name)):
                beside = os.path.normpath(os.path.join(os.path.dirname(path), name)).replace(os.sep, "/")
                if os.path.isfile(os.path.join(root, beside)):
                    out.append(f'{path}: includes "{name}": not written from the root ("{beside}")')
                else:
                    out.append(f'{path}: includes "{name}": no such file in the tree')
                continue
            t_layer, t_host = layer_of(name, hosts)
            if folder_of(name) != folder_of(path):
                uses.setdefault(folder_of(path), set()).add(folder_of(name))
            if t_layer is None:
                out.append(f'{path}: includes "{name}": in no layer')
            elif t_host is not None and t_host != host and not path.startswith(f"tests/{t_host}/"):
                out.append(f'{path}: includes "{name}": a header of the {t_host} host, outside it')
            elif ORDER.index(t_layer) > ORDER.index(layer):
                out.append(f'{path}: includes "{name}": goes up from {layer} to {t_layer}')
    for folder in sorted(uses):
        for other in sorted(uses[folder]):
            if folder < other and folder in uses.get(other, ()):
                out.append(f"{folder}/: includes {other}/, which includes it back")
    return out


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--root", default=ROOT)
    args = parser.parse_args()
    found = faults(os.path.abspath(args.root))
    for line in found:
        print(line)
    if found:
        print(f"layers: {len(found)} fault(s)")
        sys.exit(1)
    print("layers: every include goes down")


if __name__ == "__main__":
    main()
