"""The include and link check, on a small tree with one fault of each kind
(and includes and links in their places beside them), then on the real
tree."""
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
        found = set(re.findall(r'^(\S+/\S*): (?:includes "([^"]+)"|links (\S+):)?', out.stdout, re.M))
        self.assertEqual(found, {
            ("console/screen.hpp", "character/context.hpp", ""),  # console up to the character's data
            ("console/clock.hpp", "tests/doubles/settable_clock.hpp", ""),  # a test double in the program
            ("character/context.hpp", "sheet/printer.hpp", ""),  # the character's data up to the sheet
            ("rules/steps.hpp", "run/driver.hpp", ""),  # the rules up to the run
            ("web/main.cpp", "posix/terminal.hpp", ""),  # one host's header in another
            ("tests/unit/screen_test.cpp", "posix/terminal.hpp", ""),  # a host's header in the core's tests
            ("rules/missing.hpp", "rules/gone.hpp", ""),  # no such file
            ("posix/main.cpp", "terminal.hpp", ""),  # not written from the root
            ("extra/stray.cpp", "", ""),  # a file in no layer
            ("rules/", "", ""),  # a core folder that includes the run, which includes it back
            ("character/", "", ""),  # includes console/, which includes it back
            ("tests/doubles/", "", ""),  # two folders of tests that include each other
            ("rules/CMakeLists.txt", "", "quorrinth_run"),  # links the layer above
            ("rules/CMakeLists.txt", "", "quorrinth_posix"),  # links a host's library
            ("rules/CMakeLists.txt", "", "quorrinth_extra"),  # links a library of no folder
            ("console/CMakeLists.txt", "", "quorrinth_console"),  # links its own layer
        }, out.stdout)
        self.assertIn("goes up from console to tests", out.stdout)
        self.assertIn("a header of the posix host, outside it", out.stdout)
        self.assertIn('not written from the root ("posix/terminal.hpp")', out.stdout)
        self.assertIn("links quorrinth_run: not below rules", out.stdout)
        self.assertIn("links quorrinth_posix: the library of the posix host", out.stdout)
        self.assertIn("rules/: includes run/, which includes it back", out.stdout)
        self.assertIn("tests/doubles/: includes tests/unit/, which includes it back", out.stdout)
        # The host beside it is still a host, and the core folders with a
        # build file are still core: nothing else of theirs is reported.
        self.assertNotIn("posix/terminal.hpp:", out.stdout)
        self.assertNotIn("rules/steps.hpp: in no layer", out.stdout)

    def test_the_tree_itself_passes(self):
        out = check()
        self.assertEqual(out.returncode, 0, out.stdout)


if __name__ == "__main__":
    unittest.main()
