#!/usr/bin/python3
"""The README's run is the program's own, started as the README says.

    readme_screens.py --check README PROGRAM
    readme_screens.py --write README PROGRAM

Runs the README's command of the typed run (the block after
"<!-- command typed -->") as written, from a folder laid out as the
project's after `make run`: PROGRAM stands where the Makefile's release
build puts the program (build-run/quorrinth), and no `quorrinth` is on the
PATH; on a pseudo-terminal of 80 x 25; types the keys of the example run,
and reads each screen back through a terminal emulator (pyte). --check
fails, showing the difference, when a block of the README between
"<!-- screen NAME -->" and "<!-- /screen -->" is not what the terminal
showed; --write rewrites those blocks. --check also runs the README's
command of the piped run ("<!-- command piped -->") without a terminal:
it must end with status 0 and print the same sheet as the typed run, and
on a spool with no printer keep that sheet in Ael.txt with status 3.
"""

import difflib
import fcntl
import os
import pty
import re
import select
import struct
import subprocess
import sys
import tempfile
import termios
import time
from dataclasses import dataclass

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
import pyte_terminal  # noqa: E402

COLS, ROWS = 80, 25
# A spool that takes the sheet, keeps it in the run's folder and says so,
# as lp does.
LP = "#!/bin/sh\ncat >\"$HOME/printed\"\necho 'request id is office-17 (1 file(s))'\n"
# A spool with no printer, as on a machine that has none.
NO_PRINTER_LP = "#!/bin/sh\ncat >/dev/null\necho 'lp: Error - No default destination.' >&2\nexit 1\n"


@dataclass
class Step:
    name: str  # the block's name in the README
    title: str
    marker: str  # text that the screen shows once drawn ...
    cursor: tuple  # ... and where it leaves the cursor (column, row from 1)
    keys: str  # typed at that screen
    typed: str  # what the caption says of them
    reds: bool = False  # the caption names the lines shown in red
    # The keys go a whole second after the program drew its first screen,
    # at a person's pace: the scores rolled then are the next second's on
    # a clock that was only started at the README's second, not frozen.
    slow: bool = False


STEPS = [
    Step("title", "The title screen", "Press any key to begin", (51, 22), "Ael",
         "`Ael`: the `A` leaves the title screen and is the name's first letter"),
    Step("name", "The name entry", "Input character's name: Ael", (32, 12), "\r", "Enter", slow=True),
    Step("scores", "The ability scores", "Do you want to keep this score?", (33, 23), "y", "`y` keeps them"),
    Step("race", "The race menu", "What race is the character?", (42, 20), "2", "`2`, an elf"),
    Step("world", "The world", "What world is the elf from?", (51, 16), "2", "`2`, the Forgotten Realms"),
    Step("subrace", "The subrace", "1              Gold Elf", (42, 16), "1", "`1`, a gold elf"),
    Step("class", "The class menu", "5              Magic-User", (41, 18), "5", "`5`, a magic-user", reds=True),
    Step("end", "The end: the sheet has gone to the spool", "PRINTING:", None, "", ""),
]


STALE_CLOCK = re.compile(r"(?:sem\.)?faketime_(?:shm|sem)_(\d+)")


def clear_stale_clocks():
    """Removes what the time library left in /dev/shm for processes that
    have ended. It names a semaphore and a memory segment after each process
    it is loaded into and removes them at a normal exit only; faketime's
    wrapper, which the README's commands use, fails ("sem_open: File
    exists") when a process that had its id before was ended by a signal,
    as many of the suite's runs are. An id is not given again before the
    ids have gone round, so a name of an ended process is nobody's."""
    for name in os.listdir("/dev/shm"):
        found = STALE_CLOCK.fullmatch(name)
        if not found:
            continue
        try:
            os.kill(int(found.group(1)), 0)
        except ProcessLookupError:
            try:
                os.unlink(os.path.join("/dev/shm", name))
            except OSError:
                pass  # another user's, or gone already
        except PermissionError:
            pass  # another user's process, still running


MAKEFILE = os.path.join(os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__)))), "Makefile")


def release_program():
    """Where `make run` leaves the program, relative to the project's
    folder: quorrinth at the top of the folder that the Makefile's release
    build (its `build` rule) configures with `cmake -B`."""
    with open(MAKEFILE, encoding="utf-8") as f:
        rule = re.search(r"^build:\n((?:\t.*\n)+)", f.read(), re.M)
    folder = re.search(r"cmake -S \. -B (\S+)", rule.group(1)) if rule else None
    if folder is None:
        raise SystemExit("the Makefile's build rule configures no folder with cmake -B")
    return os.path.join(folder.group(1), "quorrinth")


def setting(program, folder, spool=True):
    """The environment of a run in `folder`, its home, laid out as the
    project's folder after `make run`: PROGRAM where the release build puts
    it; the spool above (without `spool`, one with no printer) alone on the
    PATH before the system's tools (sh, printf, faketime); no clock or time
    zone of the caller's."""
    clear_stale_clocks()
    bin_folder = os.path.join(folder, "bin")
    os.mkdir(bin_folder)
    lp = os.path.join(bin_folder, "lp")
    with open(lp, "w", encoding="ascii") as f:
        f.write(LP if spool else NO_PRINTER_LP)
    os.chmod(lp, 0o755)
    made = os.path.join(folder, release_program())
    os.makedirs(os.path.dirname(made), exist_ok=True)
    os.symlink(os.path.abspath(program), made)
    # A time library preloaded ahead of the sanitizers' runtime is fine.
    return {"TERM": "xterm-256color", "PATH": bin_folder + ":/usr/bin:/bin", "HOME": folder,
            "ASAN_OPTIONS": "verify_asan_link_order=0:detect_leaks=0"}


def printed(folder, name="printed"):
    """The sheet that the spool took in a run's folder (or the file `name`
    there), or None."""
    try:
        with open(os.path.join(folder, name), "rb") as f:
            return f.read()
    except FileNotFoundError:
        return None


class Run:
    """The README's command of the typed run on a pseudo-terminal, its
    standard error apart."""

    def __init__(self, command, program, folder):
        self.master, slave = pty.openpty()
        fcntl.ioctl(slave, termios.TIOCSWINSZ, struct.pack("HHHH", ROWS, COLS, 0, 0))
        self.process = subprocess.Popen(
            ["/bin/sh", "-c", command], stdin=slave, stdout=slave, stderr=subprocess.DEVNULL, cwd=folder,
            env=setting(program, folder), start_new_session=True,
            preexec_fn=lambda: fcntl.ioctl(0, termios.TIOCSCTTY, 0))
        os.close(slave)
        self.screen = pyte_terminal.Screen(COLS, ROWS)
        self.stream = pyte_terminal.ByteStream(self.screen)
        self.closed = False

    def type(self, keys):
        os.write(self.master, keys.encode())

    def wait(self, done, seconds=10):
        """Reads what the program draws until done() holds, the terminal is
        closed, or the time (a safety net) runs out."""
        end = time.monotonic() + seconds
        while not done() and not self.closed:
            left = end - time.monotonic()
            if left <= 0:
                return False
            ready, _, _ = select.select([self.master], [], [], left)
            if ready:
                try:
                    data = os.read(self.master, 65536)
                except OSError:  # EIO: the program has ended
                    data = b""
                if data:
                    self.stream.feed(data)
                else:
                    self.closed = True
        return done()

    def rows(self):
        return [line.rstrip() for line in self.screen.display]

    def red_lines(self):
        """The lines whose text starts in red, without their digit."""
        found = []
        for y, row in enumerate(self.rows()):
            start = len(row) - len(row.lstrip())
            if row and self.screen.buffer[y][start].fg == "red":
                found.append(re.sub(r"^\d+\s+", "", row.strip()))
        return found

    def cursor(self):
        return (self.screen.cursor.x + 1, self.screen.cursor.y + 1)

    def finish(self):
        self.wait(lambda: False)
        try:
            return self.process.wait(timeout=10)
        finally:
            os.close(self.master)


def block(step, rows, reds):
    """A screen's block for the README: its rows from the first to the last
    that hold text."""
    title = step.title
    if step.reds:
        title += f" (open, in red: {', '.join(reds) or 'none'}; the others gray)"
    filled = [i for i, r in enumerate(rows) if r]
    first, last = (filled[0], filled[-1]) if filled else (0, 0)
    then = f"; then {step.typed}" if step.typed else ""
    where = f"row {first + 1}" if first == last else f"rows {first + 1}-{last + 1}"
    lines = [f"<!-- screen {step.name} -->", f"{title}, {where} of {ROWS}{then}:", "", "```text"]
    lines += rows[first:last + 1]
    lines += ["```", "<!-- /screen -->"]
    return "\n".join(lines)


def screens(command, program):
    """The README's blocks from a typed run, by name; the sheet it printed;
    and what went wrong."""
    blocks, problems = {}, []
    with tempfile.TemporaryDirectory() as folder:
        run = Run(command, program, folder)
        first_screen = None
        for step in STEPS:
            if step.cursor is None:
                status = run.finish()
                if status != 0:
                    problems.append(f"the run ended with status {status}")
            elif not run.wait(lambda s=step: s.marker in "\n".join(run.rows()) and run.cursor() == s.cursor):
                problems.append(f"{step.name}: no \"{step.marker}\" with the cursor at {step.cursor} "
                                f"(it is at {run.cursor()})")
            blocks[step.name] = block(step, run.rows(), run.red_lines())
            if first_screen is None:
                first_screen = time.monotonic()
            if step.slow:
                time.sleep(max(0.0, first_screen + 1.0 - time.monotonic()))
            if step.keys:
                run.type(step.keys)
        if step.cursor is not None:
            run.finish()
        sheet = printed(folder)
    if sheet is None:
        problems.append("the typed run printed no sheet")
    return blocks, sheet, problems


KEPT_STATUS = 3  # the sheet kept in a file instead of printed


def piped(command, program, sheet):
    """What is wrong with the piped run: it runs without a terminal (a
    session of its own) and must print the typed run's sheet with status 0;
    with a spool that has no printer, it keeps that sheet in Ael.txt with
    status 3."""
    problems = []
    for spool in (True, False):
        with tempfile.TemporaryDirectory() as folder:
            try:
                done = subprocess.run(["/bin/sh", "-c", command], stdin=subprocess.DEVNULL, capture_output=True,
                                      cwd=folder, env=setting(program, folder, spool), start_new_session=True,
                                      timeout=60, check=False)
            except subprocess.TimeoutExpired:
                problems.append("the piped run did not end within 60 s")
                continue
            want = 0 if spool else KEPT_STATUS
            what = "the piped run" if spool else "the piped run without a printer"
            if done.returncode != want:
                problems.append(f"{what} ended with status {done.returncode}, not {want}: "
                                f"{done.stderr.decode(errors='replace').strip()}")
            kept = printed(folder) if spool else printed(folder, "Ael.txt")
            if kept != sheet:
                problems.append(f"{what} did not {'print' if spool else 'keep in Ael.txt'} the typed run's sheet")
    return problems


COMMAND_BLOCK = re.compile(r"<!-- command (\w+) -->\n```sh\n(.*?)\n```", re.S)


def commands(text):
    """The README's marked commands, by name; each one line, to run as it
    stands."""
    found = dict(COMMAND_BLOCK.findall(text))
    return {name: found[name] for name in ("typed", "piped") if name in found and "\n" not in found[name]}


SCREEN_BLOCK = re.compile(r"<!-- screen (\w+) -->\n.*?<!-- /screen -->", re.S)


def main(argv):
    if len(argv) != 4 or argv[1] not in ("--check", "--write"):
        print(__doc__, file=sys.stderr)
        return 2
    mode, readme, program = argv[1:]
    with open(readme, encoding="utf-8") as f:
        text = f.read()
    given = commands(text)
    if set(given) != {"typed", "piped"}:
        print("the README has no one-line command blocks \"typed\" and \"piped\"")
        return 1
    blocks, sheet, problems = screens(given["typed"], program)
    if mode == "--check" and sheet is not None:
        problems += piped(given["piped"], program, sheet)
    named = SCREEN_BLOCK.findall(text)
    if named != [s.name for s in STEPS]:
        problems.append(f"the README's screen blocks are {named}, expected {[s.name for s in STEPS]}")
    wanted = SCREEN_BLOCK.sub(lambda m: blocks.get(m.group(1), m.group(0)), text)
    if mode == "--write":
        if not problems:
            with open(readme, "w", encoding="utf-8") as f:
                f.write(wanted)
    elif wanted != text:
        problems.append("the README's screens are not what the terminal shows (--write rewrites them):")
        problems += difflib.unified_diff(text.splitlines(), wanted.splitlines(), "README.md", "the terminal",
                                         lineterm="")
    for p in problems:
        print(p)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
