"""The counts of each pass of `make test`, and the summary over them all.

    python3 tests/summary.py [--results FOLDER] run SUITE [--one] -- COMMAND...
    python3 tests/summary.py [--results FOLDER] report SUITE...

`run` runs COMMAND with JUNIT_REPORT naming FOLDER/SUITE.xml (default
folder build-results/), where the Makefile's ctest writes its report of the
tests (`ctest --output-junit`), and keeps their counts in FOLDER/SUITE.json.
A test counts as passed when it ran and passed, as skipped when it was
disabled or skipped itself (SKIP_RETURN_CODE), and as failed otherwise: a
test that CTest could not start (its program or a file it needs is
missing) has failed, as CTest's own summary says. A pass without a report,
or with a report of no tests, did not get as far as its tests (its build
broke): one failure. With --one the command is a test of its own (the fuzz
pass, which has no ctest): one test, passed when it ended with 0. A command
that ends otherwise has at least one failure: when every test it ran
passed, it counts as one more test, failed. `run` itself ends with 0, so
that the passes after it run too; `report` says whether all of them passed.

`report` prints one line with each suite's counts, and last, alone on its
line, "N passed, N failed" (", N skipped" when any were), the totals. A
suite that has no results did not run, which counts as one failure. It
ends with 1 when anything failed.
"""
import json
import os
import subprocess
import sys
import xml.etree.ElementTree as ET

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def counts_of(report, status, one):
    """{run, passed, failed, skipped} of one pass from CTest's report, or
    from its status alone when it had no report."""
    passed = failed = skipped = 0
    cases = [] if report is None else report.iter("testcase")
    for case in cases:
        state = case.get("status")
        reason = case.find("skipped")
        if state == "run":
            passed += 1
        elif state == "disabled" or (state == "notrun" and reason is not None and
                                     reason.get("message", "").startswith("SKIP_")):
            skipped += 1
        else:
            failed += 1
    if one and report is None:
        passed, failed = (1, 0) if status == 0 else (0, 1)
    elif passed + failed + skipped == 0 or (status != 0 and failed == 0):
        # It did not get as far as its tests, or failed after them.
        failed += 1
    return {"run": passed + failed + skipped, "passed": passed, "failed": failed, "skipped": skipped,
            "status": status}


def read_report(path):
    try:
        return ET.parse(path).getroot()
    except FileNotFoundError:
        return None
    except ET.ParseError as e:
        print(f"summary: {path}: {e}", flush=True)
        return ET.Element("testsuite")  # unreadable: as though it held no tests


def run(results, suite, one, command):
    os.makedirs(results, exist_ok=True)
    report = os.path.join(results, suite + ".xml")
    if os.path.exists(report):
        os.remove(report)
    # The descriptors stay open: a make under `make -j` shares its jobs.
    status = subprocess.run(command, env=dict(os.environ, JUNIT_REPORT=report), close_fds=False,
                            check=False).returncode
    with open(os.path.join(results, suite + ".json"), "w") as f:
        json.dump(counts_of(read_report(report), status, one), f)
    return 0


def report(results, suites):
    parts, total = [], {"passed": 0, "failed": 0, "skipped": 0}
    for suite in suites:
        try:
            with open(os.path.join(results, suite + ".json")) as f:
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
    args = argv[1:]
    results = os.path.join(ROOT, "build-results")
    if args[:1] == ["--results"] and len(args) >= 2:
        results, args = os.path.abspath(args[1]), args[2:]
    if len(args) >= 3 and args[0] == "run" and "--" in args:
        at = args.index("--")
        options = args[2:at]
        if options in ([], ["--one"]) and at + 1 < len(args):
            return run(results, args[1], options == ["--one"], args[at + 1:])
    if len(args) >= 2 and args[0] == "report":
        return report(results, args[1:])
    sys.exit(__doc__)


if __name__ == "__main__":
    sys.exit(main(sys.argv))
