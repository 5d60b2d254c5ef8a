"""The counts of each pass of `make test`, and the summary over them all.

    python3 tests/summary.py run SUITE -- COMMAND...
    python3 tests/summary.py report SUITE...

`run` runs COMMAND, shows all it writes as it writes it, and keeps the
counts of its tests in build-results/SUITE.json: from CTest's summary
("N% tests passed, F tests failed out of T", and its list of the tests that
did not run), else from Python's unittest ("Ran T tests", then "OK" or
"FAILED (failures=F, errors=E, skipped=S)"), else the command counts as one
test that passed when it ended with 0. A command that ends otherwise has at
least one failure: when every test it ran passed (its build failed, or it
found no tests), the command counts as one more test, failed. `run` itself ends with 0, so that the passes after it
run too; `report` says whether all of them passed.

`report` prints one line with each suite's counts, and last, alone on its
line, "N passed, N failed" (", N skipped" when any were), the totals. A
suite that has no results did not run, which counts as one failure. It
ends with 1 when anything failed.
"""
import json
import os
import re
import subprocess
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
RESULTS = os.path.join(ROOT, "build-results")

CTEST_TOTAL = re.compile(r"^\d+% tests passed, (\d+) tests? failed out of (\d+)")
CTEST_SKIPPED = re.compile(r"^\s*\d+ - .* \((Skipped|Disabled)\)\s*$")
UNITTEST_RAN = re.compile(r"^Ran (\d+) tests? in ")
UNITTEST_END = re.compile(r"^(OK|FAILED)(?: \((.*)\))?\s*$")


def counts_of(lines, status):
    """{run, passed, failed, skipped} of one pass from what it wrote."""
    run = failed = skipped = 0
    found = False
    for line in lines:
        m = CTEST_TOTAL.match(line)
        if m:
            found = True
            failed += int(m.group(1))
            run += int(m.group(2))
        elif CTEST_SKIPPED.match(line):
            skipped += 1
    if not found:
        ran = None
        for line in lines:
            m = UNITTEST_RAN.match(line)
            if m:
                ran = int(m.group(1))
                continue
            m = UNITTEST_END.match(line)
            if m and ran is not None:
                found = True
                run += ran
                said = dict(kv.split("=") for kv in (m.group(2) or "").split(", ") if "=" in kv)
                failed += int(said.get("failures", 0)) + int(said.get("errors", 0))
                skipped += int(said.get("skipped", 0))
                ran = None
    if status != 0 and failed == 0:
        # The command itself failed: one more, failed.
        run += 1
        failed = 1
    elif not found:
        run = 1
    return {"run": run, "passed": max(run - failed - skipped, 0), "failed": failed, "skipped": skipped,
            "status": status}


def run(suite, command):
    lines = []
    # The descriptors stay open: a make under `make -j` shares its jobs.
    with subprocess.Popen(command, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, close_fds=False) as proc:
        for raw in proc.stdout:
            sys.stdout.buffer.write(raw)
            sys.stdout.buffer.flush()
            lines.append(raw.decode("utf-8", "replace").rstrip("\r\n"))
        status = proc.wait()
    counts = counts_of(lines, status)
    os.makedirs(RESULTS, exist_ok=True)
    with open(os.path.join(RESULTS, suite + ".json"), "w") as f:
        json.dump(counts, f)
    return 0


def report(suites):
    parts, total = [], {"passed": 0, "failed": 0, "skipped": 0}
    for suite in suites:
        try:
            with open(os.path.join(RESULTS, suite + ".json")) as f:
                c = json.load(f)
        except FileNotFoundError:
            parts.append(f"{suite}: did not run")
            total["failed"] += 1
            continue
        for k in total:
            total[k] += c[k]
        part = f"{suite}: {c['run']} run, {c['passed']} passed, {c['failed']} failed"
        if c["skipped"]:
            part += f", {c['skipped']} skipped"
        parts.append(part)
    print("tests by suite: " + "; ".join(parts))
    last = f"{total['passed']} passed, {total['failed']} failed"
    if total["skipped"]:
        last += f", {total['skipped']} skipped"
    print(last)
    return 1 if total["failed"] else 0


def main(argv):
    if len(argv) >= 4 and argv[1] == "run" and argv[3] == "--":
        return run(argv[2], argv[4:])
    if len(argv) >= 3 and argv[1] == "report":
        return report(argv[2:])
    sys.exit(__doc__)


if __name__ == "__main__":
    sys.exit(main(sys.argv))
