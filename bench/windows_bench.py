"""The Windows build's start-up under wine, beside a trivial console program's.

    from windows_bench import measure
    measure(report)   # report(label, value, note, budget, met) prints one row

Both programs are cross-built the same way (`make windows`); each run has its
standard input at its end, so the generator ends at the title screen. The
figure is the ratio of the minimum times of many interleaved runs, with one
wine server kept running for all of them, so that only the programs' own
start-up and end are compared.

It also weighs the program as the Windows archive holds it: stripped of its
symbols (`make package` strips it the same way).
"""
import os
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
BUILD = os.path.join(ROOT, "build-windows")
PREFIX = os.path.join(BUILD, "bench-wine-prefix")
PREFIX_SCRIPT = os.path.join(ROOT, "tests", "windows", "wine-prefix.sh")
RUNS = 40
MAX_ZIPPED_BYTES = 500 * 1024
STARTUP_BOUND = 1.5  # times a trivial console program


def _build():
    subprocess.run(["make", "-s", "--no-print-directory", "-C", ROOT, "windows"], check=True,
                   stdout=subprocess.DEVNULL)
    subprocess.run(["cmake", "--build", BUILD, "--target", "console_baseline"], check=True,
                   stdout=subprocess.DEVNULL)


def _once(exe, env):
    began = time.perf_counter()
    subprocess.run(["wine", exe], env=env, cwd=BUILD, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                   stderr=subprocess.DEVNULL)
    return time.perf_counter() - began


def _stripped_size(exe):
    with tempfile.TemporaryDirectory() as folder:
        stripped = os.path.join(folder, "quorrinth.exe")
        subprocess.run(["x86_64-w64-mingw32-strip", "-o", stripped, exe], check=True)
        return os.path.getsize(stripped)


def measure(report):
    _build()
    program = os.path.join(BUILD, "quorrinth.exe")
    size = _stripped_size(program)
    report(f"Windows quorrinth.exe as the archive holds it (built {os.path.getsize(program) // 1024} KB)",
           f"{size / 1024:.0f} KB", "", f"at most {MAX_ZIPPED_BYTES // 1024} KB stripped", size <= MAX_ZIPPED_BYTES)
    baseline = os.path.join(BUILD, "console_baseline.exe")
    env = {k: v for k, v in os.environ.items() if k not in ("LD_PRELOAD", "FAKETIME", "DISPLAY")}
    env.update(WINEPREFIX=PREFIX, WINEDEBUG="-all", CUPS_SERVER=os.path.join(PREFIX, "no-cups.sock"))
    subprocess.run(["bash", PREFIX_SCRIPT, "start", PREFIX], check=True)
    try:
        for _ in range(3):  # the first runs warm the caches
            _once(program, env)
            _once(baseline, env)
        times = {program: [], baseline: []}
        for _ in range(RUNS):
            for exe in (program, baseline):
                times[exe].append(_once(exe, env))
    finally:
        subprocess.run(["bash", PREFIX_SCRIPT, "stop", PREFIX])
    fastest = min(times[program])
    trivial = min(times[baseline])
    report(f"Windows build start-up under wine ({fastest * 1000:.0f} ms, trivial program {trivial * 1000:.0f} ms)",
           f"{fastest / trivial:.2f}x", "", f"at most {STARTUP_BOUND}x a trivial console program",
           fastest / trivial <= STARTUP_BOUND)


if __name__ == "__main__":
    sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
    from bench import report as print_row
    measure(print_row)
