#!/usr/bin/env python3
"""Figures for the real binary on a pseudo-terminal, with their targets.

    python3 bench/bench.py [path/to/quorrinth]

Prints figures; it is not a test and fails only when it cannot measure.
"""
import os
import pty
import re
import select
import shutil
import struct
import subprocess
import sys
import tempfile
import time
import fcntl
import termios

BINARY = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else "build-run/quorrinth")
FAKETIME = "/usr/lib/x86_64-linux-gnu/faketime/libfaketime.so.1"
CLK_TCK = os.sysconf("SC_CLK_TCK")


class Session:
    """The program on a pseudo-terminal of 80 x 25."""

    def __init__(self, argv, env=None, cwd=None):
        self.started = time.monotonic()
        self.pid, self.fd = pty.fork()
        if self.pid == 0:
            if cwd:
                os.chdir(cwd)
            os.execve(argv[0], argv, {**os.environ, "TZ": "UTC", **(env or {})})
        fcntl.ioctl(self.fd, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))
        self.out = b""

    def read(self, seconds):
        end = time.monotonic() + seconds
        while time.monotonic() < end:
            ready, _, _ = select.select([self.fd], [], [], max(0, end - time.monotonic()))
            if ready:
                try:
                    self.out += os.read(self.fd, 65536)
                except OSError:
                    return

    def wait_for(self, text, seconds=10):
        end = time.monotonic() + seconds
        while text.encode() not in self.out:
            if time.monotonic() > end:
                shown = re.sub(rb"\x1b\[[0-9;?]*[A-Za-z]", b" ", self.out[-3000:]).decode(errors="replace")
                raise SystemExit(f"bench: '{text}' never appeared; last seen: {' '.join(shown.split())[-300:]}")
            self.read(0.01)
        return time.monotonic() - self.started

    def type(self, keys):
        os.write(self.fd, keys.encode())

    def cpu_seconds(self, pid=None):
        """CPU time used so far (user and system), from the scheduler."""
        with open(f"/proc/{pid or self.pid}/schedstat") as f:
            return int(f.read().split()[0]) / 1e9

    def end(self):
        self.read(0.2)
        _, status, usage = os.wait4(self.pid, 0)
        self.read(0.05)
        return status, usage


def row(label, value, target=""):
    print(f"  {label:<52} {value:>14}   {target}")


def idle_and_startup():
    s = Session([BINARY])
    start = s.wait_for("Press any key to begin")
    before = s.cpu_seconds()
    s.read(10)
    idle = s.cpu_seconds() - before
    with open(f"/proc/{s.pid}/status") as f:
        hwm = int(re.search(r"VmHWM:\s+(\d+)", f.read()).group(1))
    s.type("\x03")
    s.end()
    row("peak memory (resident) at the title screen", f"{hwm / 1024:.1f} MiB", "(target: small)")
    row("start-up to title screen drawn", f"{start * 1000:.1f} ms", "(target: instant, under 100 ms)")
    row("CPU while waiting 10 s at the title screen", f"{idle * 1000:.2f} ms", "(target: under 5 ms)")


def writes_and_memory(folder):
    """A whole run under strace: write calls to the terminal per screen."""
    strace = shutil.which("strace")
    log = os.path.join(folder, "strace.log")
    argv = [strace, "-f", "-qq", "-e", "trace=openat,write", "-o", log, BINARY] if strace else [BINARY]
    env = {"LD_PRELOAD": FAKETIME, "FAKETIME": "2026-12-22 23:12:40", "PATH": folder}
    s = Session(argv, env, folder)
    for wait, keys in [("Press any key", "A"), ("Input character", "el\r"), ("keep this score", "y"),
                       ("What race", "2"), ("What world", "2"), ("Gold Elf", "1"), ("Magic-User", "5")]:
        s.wait_for(wait)
        s.read(0.05)
        s.type(keys)
    s.end()
    screens = s.out.count(b"\x1b[?25l")
    if strace:
        text = open(log).read()
        tty = re.findall(r'openat\(AT_FDCWD, "/dev/tty", [^)]*\) = (\d+)', text)
        writes = len(re.findall(rf"^\d+\s+write\({tty[0]},", text, re.M)) if tty else 0
        row("write calls to the terminal per screen drawn",
            f"{(writes - 2) / screens:.2f}", f"(target: 1; {writes} in all for {screens} screens, start and end)")
    else:
        row("write calls per screen", "no strace", "")
    # Again without strace, for the program's own memory and CPU time.
    s = Session([BINARY], env, folder)
    s.type("Bo\ry2215")
    _, usage = s.end()
    row("peak memory (resident) of a whole run", f"{usage.ru_maxrss / 1024:.1f} MiB", "(target: small)")
    row("CPU time of a whole run", f"{(usage.ru_utime + usage.ru_stime) * 1000:.1f} ms", "")


def spool_writes(folder):
    """A whole run printing to a stand-in lp, under strace: the write calls
    that hand the sheet to the spool."""
    strace = shutil.which("strace")
    if not strace:
        row("write calls into the spool per sheet", "no strace", "")
        return
    spool = os.path.join(folder, "spool")
    os.makedirs(spool, exist_ok=True)
    lp = os.path.join(spool, "lp")
    with open(lp, "w") as f:
        f.write('#!/bin/sh\n/bin/readlink /proc/self/fd/0 > "$0.pipe"\nexec /bin/cat > "$0.job"\n')
    os.chmod(lp, 0o755)
    log = os.path.join(spool, "strace.log")
    env = {"LD_PRELOAD": FAKETIME, "FAKETIME": "2026-12-22 23:12:40", "PATH": spool}
    s = Session([strace, "-f", "-qq", "-y", "-e", "trace=write", "-o", log, BINARY], env, folder)
    s.type("Bo\ry2215")
    s.end()
    if not os.path.exists(lp + ".pipe"):
        raise SystemExit("bench: the stand-in lp never ran")
    pipe = open(lp + ".pipe").read().strip()  # pipe:[inode], lp's standard input
    writes = len(re.findall(rf"write\(\d+<{re.escape(pipe)}>", open(log).read()))
    size = os.path.getsize(lp + ".job")
    row("write calls into the spool per sheet", f"{writes}", f"(target: 1; the sheet is {size} bytes)")


def ranger_wait(folder):
    """A Ranger whose first alignment seeds are rejected: the redraw sleeps
    into the next seconds instead of spinning."""

    def values(seed, n):
        state, out = seed, []
        for _ in range(n):
            state = (state * 22695477 + 1) & 0xFFFFFFFF
            out.append((state >> 16) & 0x7FFF)
        return out

    def rejected(seed):
        return values(seed, 1)[0] % 9 + 1 not in (2, 5, 8)

    best = None
    for seed in range(65536 - 8):
        v = values(seed, 7)
        s = [x % 16 + 3 for x in v]
        if s[0] >= 13 and s[1] >= 13 and s[2] >= 14 and s[4] >= 14 and rejected(seed):
            run = 1
            while rejected(seed + run):
                run += 1
            if best is None or run > best[1]:
                best = (seed, run)
    seed, run = best
    start = 27435 * 65536 + seed
    stamp = time.strftime("%Y-%m-%d %H:%M:%S", time.gmtime(start))
    env = {"LD_PRELOAD": FAKETIME, "FAKETIME": "@" + stamp, "PATH": folder}
    s = Session([BINARY], env, folder)
    began = time.monotonic()
    s.type("R\ry71")  # typed ahead, before the title screen is drawn
    s.wait_for("8              Ranger")
    s.read(0.05)
    before = s.cpu_seconds()
    s.type("8")
    last = before
    while True:  # the CPU time of the wait, sampled until the run ends
        try:
            last = s.cpu_seconds()
        except (FileNotFoundError, ProcessLookupError):
            break
        s.read(0.05)
        if os.waitpid(s.pid, os.WNOHANG) != (0, 0):
            break
    row(f"Ranger alignment, {run} rejected seconds first: wall time", f"{time.monotonic() - began:.1f} s", "")
    row("  CPU time from the class key to the end of the run", f"{(last - before) * 1000:.2f} ms",
        "(target: under 5 ms)")


def main():
    if not os.access(BINARY, os.X_OK):
        raise SystemExit(f"bench: no program at {BINARY}")
    print(f"quorrinth benchmark: {BINARY}")
    with tempfile.TemporaryDirectory() as folder:
        idle_and_startup()
        writes_and_memory(folder)
        spool_writes(folder)
        ranger_wait(folder)


if __name__ == "__main__":
    main()
