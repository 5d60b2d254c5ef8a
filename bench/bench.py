#!/usr/bin/env python3
"""Figures for the real binary on a pseudo-terminal, each beside its target.

    python3 bench/bench.py [path/to/quorrinth]

Every figure is the program's own: times are the minimum of many runs where
they are short, memory and CPU are read from the program's own process, and
bytes and writes are what the program sends to its terminal. It is not a
test: it fails only when it cannot measure. It ends with the budgets that
were not met, or says that every one was.
"""
import fcntl
import importlib
import os
import pty
import re
import select
import shutil
import struct
import subprocess
import sys
import tempfile
import termios
import time

HERE = os.path.dirname(os.path.abspath(__file__))
BINARY = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else "build-run/quorrinth")
FAKETIME = "/usr/lib/x86_64-linux-gnu/faketime/libfaketime.so.1"
FROZEN = "2026-12-22 23:12:40"  # its low 16 bits are 1000
BASE_ENV = {"TZ": "UTC", "TERM": "xterm-256color", "LANG": "C.UTF-8"}


# Each budget judged so far: its figure's label, the budget, and whether
# it was met (None where it could not be measured).
BUDGETS = []


def report(label, value, note="", budget=None, met=None):
    """Prints one figure; with a budget, whether the figure meets it, which
    the summary at the end counts."""
    if budget is not None:
        BUDGETS.append((label.strip(), budget, met))
        judged = "met" if met else "NOT MET" if met is not None else "not measured"
        note = f"(target: {budget}: {judged})" + (f" {note}" if note else "")
    print(f"  {label:<58} {value:>14}   {note}")


def summary():
    missed = [f"{label} ({budget})" for label, budget, met in BUDGETS if met is False]
    unmeasured = [f"{label} ({budget})" for label, budget, met in BUDGETS if met is None]
    if missed:
        print("budgets NOT MET: " + "; ".join(missed))
    if unmeasured:
        print("budgets not measured: " + "; ".join(unmeasured))
    if not missed and not unmeasured:
        print(f"every budget met ({len(BUDGETS)} of {len(BUDGETS)})")


def set_size(fd, rows=25, cols=80):
    fcntl.ioctl(fd, termios.TIOCSWINSZ, struct.pack("HHHH", rows, cols, 0, 0))


class Session:
    """The program on a pseudo-terminal of 80 x 25, its output counted."""

    def __init__(self, argv, env=None, cwd=None):
        self.pid, self.fd = pty.fork()
        if self.pid == 0:
            if cwd:
                os.chdir(cwd)
            os.execve(argv[0], argv, {**os.environ, **BASE_ENV, **(env or {})})
        set_size(self.fd)
        self.out = b""

    def read(self, seconds):
        end = time.monotonic() + seconds
        while time.monotonic() < end:
            ready, _, _ = select.select([self.fd], [], [], max(0, end - time.monotonic()))
            if ready:
                try:
                    data = os.read(self.fd, 65536)
                except OSError:
                    return
                if not data:
                    return
                self.out += data

    def settle(self, quiet=0.25):
        """Reads until the program has sent nothing for `quiet` seconds."""
        while True:
            before = len(self.out)
            self.read(quiet)
            if len(self.out) == before:
                return

    def wait_for(self, text, seconds=10):
        end = time.monotonic() + seconds
        while text.encode() not in self.out:
            if time.monotonic() > end:
                shown = re.sub(rb"\x1b\[[0-9;?]*[A-Za-z]", b" ", self.out[-3000:]).decode(errors="replace")
                raise SystemExit(f"bench: '{text}' never appeared; last seen: {' '.join(shown.split())[-300:]}")
            self.read(0.01)

    def type(self, keys):
        os.write(self.fd, keys.encode())

    def end(self):
        self.read(0.2)
        _, status = os.waitpid(self.pid, 0)
        return status


def stand_in_lp(folder, script):
    """A folder of its own holding `script` as the only `lp` on the PATH."""
    os.makedirs(folder, exist_ok=True)
    lp = os.path.join(folder, "lp")
    with open(lp, "w") as f:
        f.write("#!/bin/sh\n" + script)
    os.chmod(lp, 0o755)
    return lp


def cpu_ms(pid):
    """CPU time the process has used so far (user and system), from the
    scheduler's own count in nanoseconds."""
    with open(f"/proc/{pid}/schedstat") as f:
        return int(f.read().split()[0]) / 1e6


def peak_rss_kib(pid):
    """The process's own peak resident memory since its exec."""
    with open(f"/proc/{pid}/status") as f:
        return int(re.search(r"VmHWM:\s+(\d+)", f.read()).group(1))


def write_calls(log):
    """Write calls in an strace log to the terminal the program opened."""
    text = open(log).read()
    tty = re.findall(r'openat\(AT_FDCWD, "/dev/tty", [^)]*\) = (\d+)', text)
    return len(re.findall(rf"^(?:\d+\s+)?write\({tty[0]},", text, re.M)) if tty else 0


# --- start-up ------------------------------------------------------------

TIMER = r"""
import os, sys, time
rounds, runs, argv = int(sys.argv[1]), int(sys.argv[2]), sys.argv[3:]
true_argv = ["/bin/true"]
null = os.open("/dev/null", os.O_RDONLY)
env = dict(os.environ)
for _ in range(rounds):
    best = {"program": 1e18, "true": 1e18}
    for _ in range(runs):
        for name, args in (("program", argv), ("true", true_argv)):
            t0 = time.perf_counter_ns()
            pid = os.posix_spawn(args[0], args, env, file_actions=[(os.POSIX_SPAWN_DUP2, null, 0)])
            os.waitpid(pid, 0)
            best[name] = min(best[name], time.perf_counter_ns() - t0)
    print("TIMES", best["program"], best["true"], flush=True)
print("DONE", flush=True)
"""

STARTUP_ROUNDS, STARTUP_RUNS = 9, 150
STARTUP_BOUND = 3  # times /bin/true


def startup():
    """Start-up to the end of the title screen, as a ratio to /bin/true: the
    program runs with its standard input at its end, on the terminal, so it
    draws the title screen and ends. Runs interleave; in each round the
    minimum of each counts, and the median round is the figure, so that a
    round that the machine's other work slowed does not decide it."""
    s = Session([sys.executable, "-c", TIMER, str(STARTUP_ROUNDS), str(STARTUP_RUNS), BINARY])
    while b"DONE" not in s.out:
        s.read(0.05)
        if os.waitpid(s.pid, os.WNOHANG) != (0, 0):
            break
    s.settle(0.05)
    rounds = [(int(p) / 1e6, int(t) / 1e6) for p, t in re.findall(rb"TIMES (\d+) (\d+)", s.out)]
    if len(rounds) != STARTUP_ROUNDS:
        raise SystemExit("bench: the start-up timer gave nothing")
    ratios = sorted(p / t for p, t in rounds)
    program, true = rounds[[p / t for p, t in rounds].index(ratios[len(ratios) // 2])]
    ratio = ratios[len(ratios) // 2]
    report(f"start-up to the title screen drawn (median of {STARTUP_ROUNDS} rounds)", f"{program:.2f} ms",
           f"(/bin/true: {true:.2f} ms; each the minimum of {STARTUP_RUNS})")
    report("  as a ratio to /bin/true", f"{ratio:.2f}x", f"(rounds {ratios[0]:.2f}x to {ratios[-1]:.2f}x)",
           f"at most {STARTUP_BOUND}x", ratio <= STARTUP_BOUND)


def program_size(folder):
    """The program as the package installs it: stripped of its symbols."""
    stripped = os.path.join(folder, "quorrinth")
    subprocess.run(["strip", "-o", stripped, BINARY], check=True)
    report("the program, stripped as the package installs it", f"{os.path.getsize(stripped) / 1024:.0f} KB",
           f"(built {os.path.getsize(BINARY) / 1024:.0f} KB)")


# --- the bytes of the first screen ----------------------------------------

SEQUENCE = re.compile(rb"\x1b\[(\??)([0-9;]*)([A-Za-z])")
ANSI_TO_COLOUR = [0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15]


def read_screen(data, rows=25, cols=80):
    """The cells (text, colours) and the cursor that `data` leaves on a
    terminal: the few sequences the program sends, and nothing else."""
    blank = (" ", None, None)
    cells = [[blank] * cols for _ in range(rows)]
    x, y, fg, bg = 1, 1, None, None
    text = data.decode()
    at = 0
    while at < len(text):
        ch = text[at]
        if text.startswith("\x1bE", at):  # next line: the start of the next row
            at += 2
            x, y = 1, min(y + 1, rows)
            continue
        if ch == "\x1b":
            m = SEQUENCE.match(text.encode(), len(text[:at].encode()))
            if not m:
                raise SystemExit(f"bench: an unknown sequence in the first screen: {text[at:at + 12]!r}")
            private, params, final = m.group(1), m.group(2).decode(), m.group(3).decode()
            at += len(m.group(0))
            nums = [int(p) if p else 0 for p in params.split(";")] if params else []
            if private:
                continue  # the cursor shown or hidden
            if final == "H":
                y, x = (nums + [1, 1])[:2] if nums else (1, 1)
                y, x = max(y, 1), max(x, 1)
            elif final == "C":
                x += max(nums[0] if nums else 1, 1)
            elif final == "J" and (nums or [0])[0] == 2:
                cells = [[blank] * cols for _ in range(rows)]
            elif final == "J":
                cells[y - 1][x - 1:] = [blank] * (cols - x + 1)
                for r in range(y, rows):
                    cells[r] = [blank] * cols
            elif final == "m":
                for n in nums or [0]:
                    if n == 0:
                        fg = bg = None
                    elif 30 <= n <= 37 or 90 <= n <= 97:
                        fg = ANSI_TO_COLOUR[n - 30 if n < 90 else n - 90 + 8]
                    elif 40 <= n <= 47 or 100 <= n <= 107:
                        bg = ANSI_TO_COLOUR[n - 40 if n < 100 else n - 100 + 8]
                    elif n == 39:
                        fg = None
                    elif n == 49:
                        bg = None
            else:
                raise SystemExit(f"bench: an unknown sequence in the first screen: {m.group(0)!r}")
            continue
        at += 1
        if ch == "\r":
            x = 1
        elif ch == "\n":
            y = min(y + 1, rows)
        elif ch >= " ":
            cells[y - 1][x - 1] = (ch, fg, bg)
            x += 1
        else:
            raise SystemExit(f"bench: an unknown control in the first screen: {ch!r}")
    return cells, (x, y)


def least_bytes(cells, cursor):
    """The least that draws `cells` on a terminal in an unknown state: a
    clear, then each cell that shows (not a blank in the terminal's own
    background), one colour change per run of colours, and one cursor move
    per stretch of blanks it skips (a line feed to the start of the next
    row, the spaces themselves where they are shorter); then the cursor put
    where it stands."""
    def sgr(fg, bg, was):
        codes = []
        if fg != was[0]:
            codes.append(39 if fg is None else (30 if ANSI_TO_COLOUR.index(fg) < 8 else 82) + ANSI_TO_COLOUR.index(fg))
        if bg != was[1]:
            codes.append(49 if bg is None else (40 if ANSI_TO_COLOUR.index(bg) < 8 else 92) + ANSI_TO_COLOUR.index(bg))
        return len(f"\x1b[{';'.join(map(str, codes))}m")

    def move(fx, fy, tx, ty, colours):
        if fy == ty and tx > fx:
            jump = len(f"\x1b[{tx - fx}C") if tx - fx > 1 else 3
            return min(tx - fx, jump) if colours[1] is None else jump
        if tx == 1 and ty == fy + 1:
            return 2  # a line feed, as the terminal sends it: \r\n
        return len(f"\x1b[{ty}H") if tx == 1 else len(f"\x1b[{ty};{tx}H")

    total = len("\x1b[2J\x1b[H")
    x, y, colours = 1, 1, (None, None)
    for row, line in enumerate(cells, 1):
        for col, (ch, fg, bg) in enumerate(line, 1):
            if ch == " " and bg is None:
                continue
            if (col, row) != (x, y):
                total += move(x, y, col, row, colours)
            if (fg, bg) != colours:
                total += sgr(fg, bg, colours)
                colours = (fg, bg)
            total += len(ch.encode())
            x, y = col + 1, row
    if cursor != (x, y):
        total += move(x, y, cursor[0], cursor[1], colours)
    return total


def first_screen():
    """The bytes from the start to the title screen drawn, beside the least
    that draws the same screen."""
    s = Session([BINARY])
    s.wait_for("Press any key to begin")
    s.settle()
    sent = s.out
    s.type("\x03")
    s.end()
    cells, cursor = read_screen(sent)
    least = least_bytes(cells, cursor)
    ratio = len(sent) / least
    report("bytes of the first screen (the title)", f"{len(sent)}", f"(the least that draws it: {least})")
    report("  as a ratio to the least", f"{ratio:.2f}x", "", "within 10%", ratio <= 1.1)


# --- the title screen and the name ---------------------------------------

def idle_and_typing(folder):
    strace = shutil.which("strace")
    log = os.path.join(folder, "typing.log")
    s = Session([BINARY])
    s.wait_for("Press any key to begin")
    s.settle(0.1)
    before = cpu_ms(s.pid)
    s.read(10)
    idle = cpu_ms(s.pid) - before
    rss = peak_rss_kib(s.pid)
    s.type("\x03")
    s.end()
    report("CPU while waiting 10 s at the title screen", f"{idle:.2f} ms", "", "under 5 ms", idle < 5)
    report("peak memory (resident) at the title screen", f"{rss / 1024:.2f} MiB", "", "at most 4 MB", rss <= 4096)

    argv = [strace, "-qq", "-e", "trace=openat,write", "-o", log, BINARY] if strace else [BINARY]
    s = Session(argv)
    s.wait_for("Press any key to begin")
    s.settle()
    s.type("A")
    s.wait_for("Input character's name")
    s.settle()
    writes0 = write_calls(log) if strace else 0
    mark = len(s.out)
    s.type("b")
    s.settle()
    one = len(s.out) - mark
    writes1 = write_calls(log) if strace else 0
    mark = len(s.out)
    s.type("c" * 40)
    s.settle()
    burst = len(s.out) - mark
    writes2 = write_calls(log) if strace else 0
    s.type("\x03")
    s.end()
    report("bytes sent for one echoed letter", f"{one}", "", "at most 32", one <= 32)
    report("bytes sent for 40 letters typed ahead, in all", f"{burst}", "", "at most 1,280", burst <= 1280)
    if strace:
        report("  write calls for the one letter", f"{writes1 - writes0}", "", "1", writes1 - writes0 == 1)
        report("  write calls for the 40 letters", f"{writes2 - writes1}", "", "1", writes2 - writes1 == 1)


# --- a whole run ---------------------------------------------------------

RUN = [("Press any key", "A"), ("Input character", "el\r"), ("keep this score", "y"),
       ("What race", "2"), ("What world", "2"), ("Gold Elf", "1"), ("Magic-User", "5")]


def whole_run(folder):
    """A whole run, screen by screen: write calls per screen, and the
    program's memory and CPU up to printing (a stand-in lp keeps it alive
    long enough to read them)."""
    bin_dir = os.path.join(folder, "bin")
    stand_in_lp(bin_dir, "/bin/sleep 0.3\nexec /bin/cat > /dev/null\n")
    env = {"LD_PRELOAD": FAKETIME, "FAKETIME": FROZEN, "PATH": bin_dir}
    strace = shutil.which("strace")
    if strace:
        log = os.path.join(folder, "run.log")
        s = Session([strace, "-qq", "-e", "trace=openat,write", "-o", log, BINARY], env, folder)
        for wait, keys in RUN:
            s.wait_for(wait)
            s.settle(0.1)
            s.type(keys)
        s.end()
        writes = write_calls(log)
        screens = len(RUN) + 1  # and the printing notice
        report("write calls to the terminal for a whole run", f"{writes}",
               f"({screens} screens; a present before a clear and the end are writes of their own)")

    s = Session([BINARY], env, folder)
    for wait, keys in RUN:
        s.wait_for(wait)
        s.settle(0.05)
        s.type(keys)
    s.wait_for("PRINTING")
    s.read(0.1)
    rss = peak_rss_kib(s.pid)
    cpu = cpu_ms(s.pid)
    s.end()
    report("peak memory (resident) of a whole run", f"{rss / 1024:.2f} MiB", "", "at most 4 MB", rss <= 4096)
    report("CPU time of a whole run up to printing", f"{cpu:.2f} ms", "")


# --- printing ----------------------------------------------------------

def spool_writes(folder):
    """A whole run printing to a stand-in lp, under strace: the write calls
    that hand the sheet to the spool."""
    strace = shutil.which("strace")
    if not strace:
        report("write calls into the spool per sheet", "no strace", "", "1", None)
        return
    spool = os.path.join(folder, "spool")
    lp = stand_in_lp(spool, '/bin/readlink /proc/self/fd/0 > "$0.pipe"\nexec /bin/cat > "$0.job"\n')
    log = os.path.join(spool, "strace.log")
    env = {"LD_PRELOAD": FAKETIME, "FAKETIME": FROZEN, "PATH": spool}
    s = Session([strace, "-f", "-qq", "-y", "-e", "trace=write", "-o", log, BINARY], env, folder)
    s.type("Bo\ry2215")
    s.end()
    if not os.path.exists(lp + ".pipe"):
        raise SystemExit("bench: the stand-in lp never ran")
    pipe = open(lp + ".pipe").read().strip()  # pipe:[inode], lp's standard input
    writes = len(re.findall(rf"write\(\d+<{re.escape(pipe)}>", open(log).read()))
    size = os.path.getsize(lp + ".job")
    report("write calls into the spool per sheet", f"{writes}", f"({size} bytes)", "1", writes == 1)


# --- the wait for the next second -----------------------------------------

def first_value(seed):
    return ((seed * 22695477 + 1) & 0xFFFFFFFF) >> 16 & 0x7FFF


def next_second_wait(folder):
    """A Ranger whose alignment the first second rejects and the next one
    allows: how long after the next second begins the run ends. The clock
    starts at a whole second and runs."""

    def values(seed, n):
        state, out = seed, []
        for _ in range(n):
            state = (state * 22695477 + 1) & 0xFFFFFFFF
            out.append((state >> 16) & 0x7FFF)
        return out

    def keeps(seed):
        return first_value(seed) % 9 + 1 in (2, 5, 8)

    seed = next(s for s in range(65535)
                if (lambda v: v[0] >= 13 and v[1] >= 13 and v[2] >= 14 and v[4] >= 14)([x % 16 + 3 for x in values(s, 7)])
                and not keeps(s) and keeps(s + 1))
    start = 27435 * 65536 + seed
    stamp = time.strftime("%Y-%m-%d %H:%M:%S", time.gmtime(start))
    env = {"LD_PRELOAD": FAKETIME, "FAKETIME": "@" + stamp, "PATH": folder}
    best = None
    for _ in range(5):
        began = time.monotonic()  # the program's clock shows `start` from here on
        s = Session([BINARY], env, folder)
        s.type("R\ry718")  # typed ahead: the whole run falls in its first second
        while os.waitpid(s.pid, os.WNOHANG) == (0, 0):
            s.read(0.002)
        ended = time.monotonic()
        past = (ended - began - 1.0) * 1000
        best = past if best is None else min(best, past)
        sheet = os.path.join(folder, "R.txt")
        if os.path.exists(sheet):
            os.remove(sheet)
    report("Ranger, first second rejected: the run ends after the next", f"{best:.1f} ms",
           "", "under 100 ms past the second", best < 100)


def hosts():
    """Figures the other hosts add, where their builds exist."""
    sys.path.insert(0, HERE)
    for module in ("windows_bench", "web_bench"):
        if os.path.exists(os.path.join(HERE, module + ".py")):
            importlib.import_module(module).measure(report)


def main():
    if not os.access(BINARY, os.X_OK):
        raise SystemExit(f"bench: no program at {BINARY}")
    print(f"quorrinth benchmark: {BINARY}")
    with tempfile.TemporaryDirectory() as folder:
        startup()
        program_size(folder)
        first_screen()
        idle_and_typing(folder)
        whole_run(folder)
        spool_writes(folder)
        next_second_wait(folder)
    hosts()
    summary()


if __name__ == "__main__":
    main()
