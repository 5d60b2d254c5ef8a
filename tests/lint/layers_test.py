"""The include check, on a small tree with one fault of each kind (and
includes in their places beside them), then on the real tree."""
import os
import re
import subprocess
import sys
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
CHECK = os.path.join(HERE, "layers.py")
FIXTURE = os.path.join(HERE, "fixtures", "layers")


def check(*args):
    return subprocess.run([sys.executable, CHECK, *args], stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                          text=True, check=False)


class Layers(unittest.TestCase):
    def test_the_bad_tree_fails_on_each_fault_and_only_those(self):
        out = check("--root", FIXTURE)
        self.assertEqual(out.returncode, 1, out.stdout)
        found = set(re.findall(r'^(\S+/\S+): (?:includes "([^"]+)")?', out.stdout, re.M))
        self.assertEqual(found, {
            ("console/screen.hpp", "generator/context.hpp"),  # console up to the run's data
            ("console/clock.hpp", "tests/doubles/settable_clock.hpp"),  # a test double in the program
            ("generator/context.hpp", "printer/printer.hpp"),  # the run's data up to the printer
            ("rules/steps.hpp", "generator/driver.hpp"),  # the rules up to the driver
            ("web/main.cpp", "posix/terminal.hpp"),  # one host's header in another
            ("tests/unit/screen_test.cpp", "posix/terminal.hpp"),  # a host's header in the core's tests
            ("rules/missing.hpp", "rules/gone.hpp"),  # no such file
            ("extra/stray.cpp", ""),  # a file in no layer
            ("generator/new_step.hpp", ""),  # a file of generator/ in neither of its layers
        }, out.stdout)
        self.assertIn("goes up from console to tests", out.stdout)
        self.assertIn("a header of the posix host, outside it", out.stdout)
        self.assertIn("generator/new_step.hpp: in neither layer of generator/", out.stdout)

    def test_the_tree_itself_passes(self):
        out = check()
        self.assertEqual(out.returncode, 0, out.stdout)


if __name__ == "__main__":
    unittest.main()
