"""tests/summary.py over passes like those of `make test`: each runs the
Makefile's own ctest line (with the report's path from summary.py) on a
small test folder, or breaks before its tests, and the counts kept and
the totals printed are compared whole; and the Makefile's own passes
against the suites its report names."""
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)
SUMMARY = os.path.join(HERE, "summary.py")

# One test of each kind CTest reports.
EVERY_KIND = """
add_test(passes true)
add_test(fails false)
add_test(skips sh -c "exit 77")
set_tests_properties(skips PROPERTIES SKIP_RETURN_CODE 77)
add_test(disabled true)
set_tests_properties(disabled PROPERTIES DISABLED TRUE)
add_test(program_missing /nonexistent/quorrinth_test)
add_test(file_missing true)
set_tests_properties(file_missing PROPERTIES REQUIRED_FILES /nonexistent/input)
"""
TWO_PASS = "add_test(one true)\nadd_test(two true)\n"


def counts(run, passed, failed, skipped=0):
    return {"run": run, "passed": passed, "failed": failed, "skipped": skipped}


class Summary(unittest.TestCase):
    def setUp(self):
        self.work = tempfile.mkdtemp(prefix="summary_test.")
        self.addCleanup(shutil.rmtree, self.work)
        self.results = os.path.join(self.work, "results")

    def ctest_folder(self, name, text):
        folder = os.path.join(self.work, name)
        os.makedirs(folder)
        with open(os.path.join(folder, "CTestTestfile.cmake"), "w") as f:
            f.write(text)
        return folder

    def make_ctest(self, folder, then="true"):
        """The Makefile's ctest line on folder, as a pass's recipe runs it."""
        recipe = f"summary_test_pass: ; $(CTEST) --test-dir {folder} >/dev/null && {then}"
        return ["make", "--no-print-directory", "-s", "-C", ROOT, f"--eval={recipe}", "summary_test_pass"]

    def summary(self, *args):
        # Free of the make and the pass that may be running this test.
        env = {k: v for k, v in os.environ.items() if k not in ("MAKEFLAGS", "MFLAGS", "MAKELEVEL", "JUNIT_REPORT")}
        return subprocess.run([sys.executable, SUMMARY, "--results", self.results, *args], stdout=subprocess.PIPE,
                              stderr=subprocess.STDOUT, text=True, env=env, check=False)

    def run_pass(self, suite, command, one=False):
        out = self.summary("run", suite, *(["--one"] if one else []), "--", *command)
        self.assertEqual(out.returncode, 0, out.stdout)
        with open(os.path.join(self.results, suite + ".json")) as f:
            kept = json.load(f)
        return {k: kept[k] for k in ("run", "passed", "failed", "skipped")}

    def test_each_pass_is_counted_from_its_report_or_its_end(self):
        every_kind = self.ctest_folder("every_kind", EVERY_KIND)
        two_pass = self.ctest_folder("two_pass", TWO_PASS)
        no_tests = self.ctest_folder("no_tests", "")
        cases = [
            # A test that could not start failed, as CTest's summary says;
            # a disabled one and one that skipped itself are skipped.
            ("every kind", self.make_ctest(every_kind), False, counts(6, 1, 3, 2)),
            ("all passed", self.make_ctest(two_pass), False, counts(2, 2, 0)),
            ("failed after its tests", self.make_ctest(two_pass, then="exit 3"), False, counts(3, 2, 1)),
            ("broke before its tests", ["sh", "-c", "echo 'ninja: build stopped'; exit 1"], False, counts(1, 0, 1)),
            ("ended well without a report", ["true"], False, counts(1, 0, 1)),
            ("found no tests", self.make_ctest(no_tests), False, counts(1, 0, 1)),
            ("one test, passed", ["true"], True, counts(1, 1, 0)),
            ("one test, failed", ["false"], True, counts(1, 0, 1)),
        ]
        for name, command, one, expected in cases:
            with self.subTest(name):
                self.assertEqual(self.run_pass(name.replace(" ", "_"), command, one), expected)

    def test_a_report_left_by_an_earlier_run_is_not_read(self):
        self.run_pass("build", self.make_ctest(self.ctest_folder("two_pass", TWO_PASS)))
        self.assertEqual(self.run_pass("build", ["false"]), counts(1, 0, 1))

    def test_the_report_totals_every_suite_and_fails_on_any_failure(self):
        self.run_pass("build", self.make_ctest(self.ctest_folder("every_kind", EVERY_KIND)))
        self.run_pass("fuzz", ["true"], one=True)
        out = self.summary("report", "build", "build-windows", "fuzz")
        self.assertEqual(out.returncode, 1, out.stdout)
        self.assertEqual(out.stdout.splitlines(), [
            "tests by suite: build: 6 run, 1 passed, 3 failed, 2 skipped; build-windows: did not run; "
            "fuzz: 1 run, 1 passed, 0 failed",
            "2 passed, 4 failed, 2 skipped",
        ])

    def test_the_report_passes_when_every_suite_did(self):
        self.run_pass("build", self.make_ctest(self.ctest_folder("two_pass", TWO_PASS)))
        self.run_pass("fuzz", ["true"], one=True)
        out = self.summary("report", "build", "fuzz")
        self.assertEqual(out.returncode, 0, out.stdout)
        self.assertEqual(out.stdout.splitlines()[-1], "3 passed, 0 failed")


class MakeTest(unittest.TestCase):
    def test_every_pass_of_make_test_is_in_its_report(self):
        with open(os.path.join(ROOT, "Makefile")) as f:
            makefile = f.read()
        passes = re.findall(r"^\t\$\(SUMMARY\) run (\S+)", makefile, re.M)
        reported = re.search(r"^TEST_SUITES = (.*)$", makefile, re.M).group(1).split()
        self.assertIn("build-clang", passes)
        self.assertEqual(passes, reported)


if __name__ == "__main__":
    unittest.main()
