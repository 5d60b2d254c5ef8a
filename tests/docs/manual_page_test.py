#!/usr/bin/python3
"""The manual page and the README against the program.

    manual_page_test.py formats PAGE
        the page formats with man and groff saying nothing, and the build
        left no @NAME@ of its template in it
    manual_page_test.py exit-statuses PROGRAM PAGE README
        every way a run ends (each exit status, and death by a signal) is
        listed in the page's EXIT STATUS and in the README's table, and
        nothing else is
    manual_page_test.py environment PROGRAM PAGE README
        the variables that --help lists under "Environment:" are those of
        the page's ENVIRONMENT, and the README names each of them
"""

import os
import re
import select
import signal
import subprocess
import sys
import tempfile

KILLED = "killed by the signal"
FAKETIME = "/usr/lib/x86_64-linux-gnu/faketime/libfaketime.so.1"
FROZEN = "2026-12-22 23:12:40"  # the elf Magic-User "Ael" with these keys
WHOLE_RUN = b"Ael\ry22151"


def formats(page):
    env = dict(os.environ, MANWIDTH="80", LC_ALL="C.UTF-8", MANPAGER="cat")
    done = subprocess.run(["man", "--warnings", "-l", page], env=env, capture_output=True, check=False)
    problems = []
    if done.returncode != 0:
        problems.append(f"man exited with {done.returncode}")
    if done.stderr:
        problems.append("man said:\n" + done.stderr.decode(errors="replace"))
    if b"EXIT STATUS" not in done.stdout:
        problems.append("the formatted page has no EXIT STATUS")
    left = sorted(set(re.findall(rb"@[A-Za-z_]+@", done.stdout)))
    if left:
        problems.append("the page still says " + ", ".join(name.decode() for name in left))
    return problems


def page_tags(page, name):
    """The tags of the page's section NAME: each .TP's next line, less its
    .B or .BR; None when there is no such section."""
    with open(page, encoding="utf-8") as f:
        text = f.read()
    section = re.search(rf"^\.SH {name}\n(.*?)(?=^\.SH )", text, re.M | re.S)
    if section is None:
        return None
    return re.findall(r"^\.TP\n\.BR? (.+)$", section.group(1), re.M)


def page_statuses(page):
    """The tags of the EXIT STATUS section."""
    tags = page_tags(page, "EXIT STATUS")
    return None if tags is None else set(tags)


def readme_statuses(readme):
    """The first column of the table under "## Exit status"."""
    with open(readme, encoding="utf-8") as f:
        text = f.read()
    section = re.search(r"^## Exit status\n(.*?)(?=^## |\Z)", text, re.M | re.S)
    if section is None:
        return None
    rows = re.findall(r"^\| *([^|]+?) *\|", section.group(1), re.M)
    return {r for r in rows if r not in ("Status",) and not set(r) <= set("-: ")}


def how_it_ended(returncode):
    return KILLED if returncode < 0 else str(returncode)


# A spool that takes the sheet.
LP = "#!/bin/sh\n/bin/cat > job\n"


def run(program, args=(), keys=b"", env=None, kill=None, lp=None):
    """Runs the program without a terminal (a session of its own, keys on a
    pipe) in an empty folder with no lp on the PATH, or `lp` as the only
    one; with `kill`, sends that signal once the run has left the title
    screen (its first byte on standard output) instead of ending the keys."""
    with tempfile.TemporaryDirectory() as cwd:
        if lp is not None:
            with open(os.path.join(cwd, "lp"), "w", encoding="ascii") as f:
                f.write(lp)
            os.chmod(os.path.join(cwd, "lp"), 0o755)
        full_env = {"PATH": cwd, "HOME": cwd, "TMPDIR": cwd, "TZ": "UTC", "TERM": "xterm-256color",
                    "ASAN_OPTIONS": "verify_asan_link_order=0:detect_leaks=0"}
        full_env.update(env or {})
        p = subprocess.Popen([program, *args], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                             stderr=subprocess.PIPE, cwd=cwd, env=full_env, start_new_session=True)
        if kill is not None:
            p.stdin.write(keys)
            p.stdin.flush()
            ready, _, _ = select.select([p.stdout], [], [], 10)
            if ready:
                p.stdout.read(1)
            p.send_signal(kill)
            keys = None
        try:
            p.communicate(keys, timeout=30)
        except subprocess.TimeoutExpired:
            p.kill()
            p.communicate()
            return "no end within 30 s"
        return how_it_ended(p.returncode)


def exit_statuses(program, page, readme):
    frozen = {"LD_PRELOAD": FAKETIME, "FAKETIME": FROZEN}
    # Every way the program can end; each must be documented.
    cases = [
        ("a whole run, the sheet printed", dict(keys=WHOLE_RUN, env=frozen, lp=LP), "0"),
        ("a whole run, the sheet kept in a file", dict(keys=WHOLE_RUN, env=frozen), "3"),
        ("--help", dict(args=["--help"]), "0"),
        ("--version", dict(args=["--version"]), "0"),
        ("the keys end at the scores", dict(keys=b"Ael\r", env=frozen), "1"),
        ("an unknown option", dict(args=["-x"]), "2"),
        ("an argument", dict(args=["foo"]), "2"),
        ("SIGTERM while a key is awaited", dict(keys=b"Ael", kill=signal.SIGTERM), KILLED),
    ]
    problems = []
    seen = set()
    for what, kwargs, expected in cases:
        got = run(program, **kwargs)
        if got != expected:
            problems.append(f"{what}: ended with {got}, expected {expected}")
        seen.add(got)
    for name, listed in (("the manual page", page_statuses(page)), ("the README", readme_statuses(readme))):
        if listed is None:
            problems.append(f"{name} has no exit status section")
            continue
        if seen - listed:
            problems.append(f"{name} does not list {sorted(seen - listed)}")
        if listed - seen:
            problems.append(f"{name} lists {sorted(listed - seen)}, which no run ends with")
    return problems


VARIABLE = re.compile(r"\b[A-Z][A-Z_]+[A-Z]\b")


def help_variables(program):
    """The names in the first column of --help's "Environment:" list."""
    text = subprocess.run([program, "--help"], capture_output=True, text=True, check=False).stdout
    section = re.search(r"^Environment:\n(.*?)\n\n", text, re.M | re.S)
    if section is None:
        return None
    return {v for line in section.group(1).splitlines() for v in VARIABLE.findall(line[:25])}


def page_variables(page):
    """The names in the tags of the page's ENVIRONMENT."""
    tags = page_tags(page, "ENVIRONMENT")
    return None if tags is None else {v for tag in tags for v in VARIABLE.findall(tag)}


def environment(program, page, readme):
    problems = []
    told, listed = help_variables(program), page_variables(page)
    if told is None or listed is None:
        return ["--help has no Environment list" if told is None else "the manual page has no ENVIRONMENT"]
    if told - listed:
        problems.append(f"the manual page does not list {sorted(told - listed)}")
    if listed - told:
        problems.append(f"--help does not list {sorted(listed - told)}")
    with open(readme, encoding="utf-8") as f:
        text = f.read()
    missing = sorted(v for v in told | listed if f"`{v}`" not in text)
    if missing:
        problems.append(f"the README does not name {missing}")
    return problems


def main(argv):
    if len(argv) == 3 and argv[1] == "formats":
        problems = formats(argv[2])
    elif len(argv) == 5 and argv[1] == "exit-statuses":
        problems = exit_statuses(*argv[2:])
    elif len(argv) == 5 and argv[1] == "environment":
        problems = environment(*argv[2:])
    else:
        print(__doc__, file=sys.stderr)
        return 2
    for p in problems:
        print(p)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
