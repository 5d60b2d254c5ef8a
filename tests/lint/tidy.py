"""clang-tidy over the program's own sources, the checks of .clang-tidy.

    python3 tests/lint/tidy.py [--build FOLDER] [-j JOBS] [--changed [--base REV]]

run-clang-tidy (Debian's clang-tidy package) runs the checks in parallel
over one compile database, which this script makes: every host folder (a
top-level folder with a CMakeLists.txt, tests/ aside) is configured for its
own platform in FOLDER/<host> (default build-tidy/), for its compile
commands only, and each source goes once into FOLDER/compile_commands.json
with clang as the compiler and its host's target and headers (the shared
core with the first host that lists it). Findings in the tree's own headers
count too, each shown once; any finding fails the run. A host whose
compiler is not installed here is skipped with a message (in CI, where
tests/setup.sh has installed every one, that fails the run); a source of
the program that no host lists fails it too.

--changed checks only the sources changed since the merge base with the
main branch, or since --base REV (committed, staged, not yet staged or
new), and those that include a changed header, and configures only the
hosts that build them (`make check`; `make lint` checks everything). Where
there is no git, no main branch, or a change to what every file is checked
with (.clang-tidy, this script), every file is checked. With --changed a
file found clean is remembered (in FOLDER/clean/, by its text, the texts of
the tree's files it includes, its compile command, .clang-tidy and
clang-tidy's version) and not checked again until one of those changes, so
that a changed header costs its includers' checks once, not at every run.
"""
import argparse
import hashlib
import json
import os
import re
import shlex
import shutil
import subprocess
import sys

from layers import NOT_PROGRAM, host_folders as hosts_in

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
SOURCE_SUFFIXES = (".cpp", ".cc")
CLANG_TIDY = "clang-tidy"


def run(cmd, **kw):
    return subprocess.run(cmd, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True, **kw)


def host_folders():
    """The hosts, the POSIX one first (it also covers the shared core)."""
    return hosts_in(ROOT)


def program_sources():
    """Every source file of the program in the tree."""
    found = []
    for d in sorted(os.listdir(ROOT)):
        top = os.path.join(ROOT, d)
        if d in NOT_PROGRAM or d.startswith(".") or d.startswith("build") or not os.path.isdir(top):
            continue
        for folder, dirs, files in os.walk(top):
            dirs.sort()
            found += [os.path.join(folder, f) for f in sorted(files) if f.endswith(SOURCE_SUFFIXES)]
    return found


# Changes that can change the findings in any file.
CHECK_EVERYTHING = re.compile(r"^(\.clang-tidy|tests/lint/tidy\.py)$")
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)


def git(*args):
    try:
        out = subprocess.run(["git", "-C", ROOT, *args], stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                             text=True)
    except OSError:
        return None
    return out.stdout if out.returncode == 0 else None


def changed_files(base=None):
    """The files changed since base (by default the merge base with main),
    as absolute paths; None, with the reason, when every file is to be
    checked."""
    if git("rev-parse", "--is-inside-work-tree") is None:
        return None, "this is no git work tree"
    if base is not None and git("rev-parse", "--verify", "--quiet", base + "^{commit}") is None:
        return None, f"there is no revision {base}"
    for branch in () if base is not None else ("main", "origin/main"):
        out = git("merge-base", "HEAD", branch)
        if out:
            base = out.strip()
            break
    if base is None:
        return None, "there is no main branch to compare with"
    names = (git("diff", "--name-only", base) or "").split() + \
        (git("ls-files", "--others", "--exclude-standard") or "").split()
    whole = [n for n in names if CHECK_EVERYTHING.search(n)]
    if whole:
        return None, f"{whole[0]} changed"
    return {os.path.realpath(os.path.join(ROOT, n)) for n in names}, None


def includes(path, cache):
    """The tree's files that path includes, directly or through others."""
    if path in cache:
        return cache[path]
    cache[path] = found = set()
    try:
        with open(path, encoding="utf-8", errors="replace") as f:
            text = f.read()
    except OSError:
        return found
    for name in INCLUDE.findall(text):
        for folder in (ROOT, os.path.dirname(path)):
            target = os.path.realpath(os.path.join(folder, name))
            if os.path.isfile(target):
                found.add(target)
                found |= includes(target, cache)
                break
    return found


def affected(changed):
    """The program's sources to check after the changes: the changed ones and
    those that include a changed file."""
    cache = {}
    return {f for f in program_sources() if f in changed or includes(f, cache) & changed}


def clean_keys(entries):
    """For each entry's file, what its findings depend on, as one digest."""
    version = run([CLANG_TIDY, "--version"]).stdout
    with open(os.path.join(ROOT, ".clang-tidy"), "rb") as f:
        config = f.read()
    cache, keys = {}, {}
    for entry in entries:
        f = entry["file"]
        h = hashlib.sha256()
        h.update(version.encode())
        h.update(config)
        h.update(json.dumps(entry["arguments"]).encode())
        for path in [f, *sorted(includes(f, cache))]:
            h.update(path.encode())
            with open(path, "rb") as text:
                h.update(text.read())
        keys[f] = h.hexdigest()
    return keys


def host_of(path, hosts):
    top = os.path.relpath(path, ROOT).split(os.sep)[0]
    return top if top in hosts else hosts[0]


def generator():
    return ["-G", "Ninja"] if shutil.which("ninja") else []


def configure(host, build, wrapper=(), extra=()):
    """The host's compile commands; None with what CMake said when it
    cannot be configured here."""
    cmd = [*wrapper, "cmake", "-S", ROOT, "-B", build, *generator(), f"-DQUORRINTH_HOST={host}",
           "-DQUORRINTH_TESTS=OFF", "-DCMAKE_EXPORT_COMPILE_COMMANDS=ON", *extra]
    out = run(cmd)
    if out.returncode != 0:
        said = [line for line in out.stdout.splitlines() if line.strip() and not line.startswith("--")]
        return None, "\n".join(said[:8])
    with open(os.path.join(build, "compile_commands.json")) as f:
        return json.load(f), None


def posix_flags(build):
    db, said = configure("posix", build)
    if db is None:
        sys.exit(f"tidy: cannot configure the posix host:\n{said}")
    return db, []


def web_flags(build):
    """Emscripten's own flags for clang: its target and its sysroot."""
    if not shutil.which("em++"):
        return None, "em++ is not installed"
    env = dict(os.environ, NODE_PATH="/usr/share/nodejs")
    db, said = configure("web", build, wrapper=["env", f"NODE_PATH={env['NODE_PATH']}", "emcmake"])
    if db is None:
        return None, f"it cannot be configured here:\n{said}"
    words = shlex.split(run(["em++", "--cflags"], env=env).stdout)
    flags, skip = [], False
    for w in words:
        if skip:
            skip = False
        elif w == "-mllvm":  # options of the code generator, which clang-tidy does not load
            skip = True
        else:
            flags.append(w)
    return db, flags


def windows_flags(build):
    """The cross compiler's target, its C library and its C++ library; not
    its own intrinsics headers, which only GCC reads."""
    toolchain = os.path.join(ROOT, "windows", "mingw-w64.cmake")
    if not os.path.isfile(toolchain):
        return None, "there is no toolchain file windows/mingw-w64.cmake"
    db, said = configure("windows", build, extra=[f"-DCMAKE_TOOLCHAIN_FILE={toolchain}"])
    if db is None:
        return None, f"its cross compiler is missing or cannot be configured:\n{said}"
    cxx = shlex.split(db[0]["command"])[0]
    target = run([cxx, "-dumpmachine"]).stdout.strip()
    said = run([cxx, "-xc++", "-E", "-v", "-"], input="").stdout.splitlines()
    dirs = said[said.index("#include <...> search starts here:") + 1:said.index("End of search list.")]
    dirs = [os.path.realpath(d.strip()) for d in dirs]
    flags = [f"--target={target}"]
    for d in dirs:
        if "/include/c++" in d:
            flags += ["-isystem", d]
        elif d.endswith(f"/{target}/include"):
            flags.append(f"--sysroot={os.path.dirname(d)}")
    return db, flags


HOSTS = {"posix": posix_flags, "web": web_flags, "windows": windows_flags}


def other_host(host):
    """A host that builds with the machine's own compiler."""
    def flags(build):
        db, said = configure(host, build)
        return (db, []) if db is not None else (None, f"it cannot be configured here:\n{said}")
    return flags


def clang_entry(entry, flags):
    """A compile command with clang as the compiler and the host's flags."""
    words = shlex.split(entry["command"]) if "command" in entry else entry["arguments"]
    return {"directory": entry["directory"], "file": os.path.realpath(os.path.join(entry["directory"], entry["file"])),
            "arguments": ["clang++", *flags, *words[1:]]}


# The first line of a finding: "file:line:column: warning: text [check]".
FINDING = re.compile(r"^\S.*:\d+:\d+: (warning|error): ")
COLOUR = re.compile(r"\x1b\[[0-9;]*m")
# What clang-tidy says of every file, findings or not.
COUNT = re.compile(r"^\d+ warnings? (and \d+ errors? )?generated\.$")
# What it adds to findings that it has already shown.
ECHO = re.compile(r"^(Error while processing |Found compiler errors?|\d+ warnings? treated as errors)")


def read_sections(lines):
    """run-clang-tidy's output, file by file: it prints each clang-tidy
    command line (ending with the file) before what that run said. Yields
    (file, what it said); None for the file before the first command."""
    file, said = None, []
    for line in lines:
        line = COLOUR.sub("", line.rstrip("\n"))
        if line.startswith(CLANG_TIDY + " "):
            yield file, said
            file, said = line.rsplit(" ", 1)[1], []
        elif not COUNT.match(line):
            said.append(line)
    yield file, said


def findings(said):
    """The findings in what one run said, each with the lines that show it;
    else what it said, when that was anything."""
    found, current = [], None
    for line in said:
        if FINDING.match(line):
            current = [line]
            found.append(current)
        elif current is not None and not ECHO.match(line):
            current.append(line)
    if not found and any(line.strip() for line in said):
        found = [said]
    return ["\n".join(f).rstrip() for f in found]


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", default=os.path.join(ROOT, "build-tidy"))
    parser.add_argument("-j", type=int, default=os.cpu_count() or 2)
    parser.add_argument("--changed", action="store_true", help="check only what changed since main")
    parser.add_argument("--base", help="with --changed: what changed since this revision, not since main")
    args = parser.parse_args()
    build = os.path.abspath(args.build)
    runner = shutil.which("run-clang-tidy")
    if runner is None:
        sys.exit("tidy: run-clang-tidy is not installed (Debian's clang-tidy package has it)")

    hosts = host_folders()
    wanted = None  # every file
    if args.changed:
        changed, why = changed_files(args.base)
        if changed is None:
            print(f"tidy: every file is checked: {why}")
        else:
            wanted = affected(changed)
            if not wanted:
                print("tidy: no source changed since main, none is checked")
                return 0
            print(f"tidy: {len(wanted)} files changed since {args.base or 'main'} or include a changed one")
    entries, host_of_file, skipped = [], {}, []
    for host in hosts:
        if wanted is not None and not any(host_of(f, hosts) == host for f in wanted):
            continue
        db, flags = HOSTS.get(host, other_host(host))(os.path.join(build, host))
        if db is None:
            skipped.append(host)
            print(f"tidy: the {host} host is not checked: {flags}")
            continue
        for entry in db:
            entry = clang_entry(entry, flags)
            f = entry["file"]
            top = os.path.relpath(f, ROOT).split(os.sep)[0]
            if top == ".." or top in NOT_PROGRAM or f in host_of_file or (top in hosts and top != host):
                continue
            if wanted is not None and f not in wanted:
                continue
            host_of_file[f] = host
            entries.append(entry)

    if skipped and os.environ.get("CI") == "true":
        print("tidy: in CI every host is checked")
        return 1
    missing = [f for f in (program_sources() if wanted is None else sorted(wanted))
               if f not in host_of_file and os.path.relpath(f, ROOT).split(os.sep)[0] not in skipped]
    if missing:
        print("tidy: no host builds these, so nothing checks them:")
        for f in missing:
            print("   ", os.path.relpath(f, ROOT))
        return 1

    clean_dir = os.path.join(build, "clean")
    remembered = clean_keys(entries) if args.changed else {}
    if remembered:
        os.makedirs(clean_dir, exist_ok=True)
        before = len(entries)
        entries = [e for e in entries if not os.path.exists(os.path.join(clean_dir, remembered[e["file"]]))]
        if before > len(entries):
            print(f"tidy: {before - len(entries)} of them unchanged since found clean")
    if not entries:
        print("tidy: 0 files checked, 0 findings")
        return 0
    os.makedirs(build, exist_ok=True)
    with open(os.path.join(build, "compile_commands.json"), "w") as f:
        json.dump(entries, f, indent=1)

    # Findings in the tree's own headers too; never in the system's.
    header_filter = "^" + re.sub(r"([.\[\]{}()\\*+?^$|])", r"\\\1", ROOT) + "/"
    seen = []
    with subprocess.Popen([runner, "-clang-tidy-binary", CLANG_TIDY, "-p", build, f"-header-filter={header_filter}",
                           "-quiet", "-j", str(args.j)], stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                          text=True, errors="replace") as proc:
        for file, said in read_sections(proc.stdout):
            if file in remembered and not said:
                with open(os.path.join(clean_dir, remembered[file]), "w"):
                    pass
            for x in findings(said):
                if x not in seen:
                    seen.append(x)
                    print(f"[{host_of_file.get(file, 'run-clang-tidy')}] {x}", flush=True)
        status = proc.wait()
    print(f"tidy: {len(entries)} files checked, {len(seen)} findings")
    return 1 if status or seen else 0


if __name__ == "__main__":
    sys.exit(main())
