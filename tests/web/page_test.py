"""The web page in headless Chromium: the links that hold a sheet, the
codes that show one, the list of kept sheets, and the page on a host of
its own.

    /usr/bin/python3 tests/web/page_test.py BUILD-WEB-FOLDER TERMINAL-BINARY
"""
import base64
import json
import os
import sys
import unittest
import zlib

from selenium.webdriver.common.by import By

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import web_test  # noqa: E402
from web_test import FROZEN_MS, page_at, status, status_script, when_shown  # noqa: E402

GOLDEN = os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "golden")
with open(os.path.join(GOLDEN, "cleric.txt"), "rb") as f:
    SHEET = f.read()  # Bob's, a Cleric's
HOLDS_NONE = "This link holds no sheet: it is damaged or cut short."


def link_text(packed, form=True):
    """The part after '#sheet=' of a link holding `packed` (JSON, or the
    bytes themselves), as the page makes it, or with `form` False as
    earlier versions did: zlib's bytes alone."""
    data = packed if isinstance(packed, bytes) else json.dumps(packed).encode()
    body = zlib.compress(data, 9)
    if form:
        body = b"\x01" + body
        body += zlib.adler32(body).to_bytes(4, "big")
    return base64.urlsafe_b64encode(body).decode().rstrip("=")


def packed(sheet=SHEET, **told):
    """What a link holds: a sheet's bytes as one character each, its id,
    its time, and what else it tells."""
    return {"id": "1797808360000-0.5", "time": FROZEN_MS, "bytes": sheet.decode("latin-1"), **told}


def shown_sheet(browser):
    return browser.js("return document.getElementById('printout').checkVisibility()"
                      " && document.getElementById('sheet').textContent")


def kept(browser):
    return browser.js("return localStorage.getItem('quorrinth-sheets')")


class CraftedLinks(unittest.TestCase):
    """A link holds a sheet the program could have made, named as the
    program names it, and nothing else."""

    def open_link(self, browser, text):
        page = browser.driver.current_url.split("#")[0]
        browser.driver.get("about:blank")
        browser.driver.get(page + "#sheet=" + text)

    def test_a_sheet_is_offered_under_the_programs_name_from_its_own_lines(self):
        cases = [
            # The link's own say about the names, as earlier versions told it, is the sheet's.
            ("a link of today", packed(), True, "Bob", "Bob.txt"),
            ("a link of an earlier version", packed(name="Bob", file="Bob.txt", **{"class": "Cleric"}), False,
             "Bob", "Bob.txt"),
            ("a name that a system keeps for a device", packed(SHEET.replace(b"Bob", b"CON")), True, "CON",
             "_CON.txt"),
            ("a name beyond ASCII", packed(SHEET.replace(b"Bob", "Zoë字".encode())), True, "Zoë字", "Zoë字.txt"),
            ("a name of a path's characters", packed(SHEET.replace(b"Bob", b"..\\x/y")), True, "..\\x/y",
             "___x_y.txt"),
        ]
        with page_at() as browser:
            for case, holds, form, name, file in cases:
                with self.subTest(case=case):
                    self.open_link(browser, link_text(holds, form))
                    said = browser.wait_js(f"return {status_script('This link holds')}", "the shared sheet")
                    self.assertEqual(said, f"This link holds the sheet of {name}, Cleric, "
                                           f"{when_shown(browser, FROZEN_MS)}.")
                    download = browser.driver.find_element(By.ID, "download")
                    self.assertEqual(download.get_attribute("download"), file)
                    self.assertEqual(base64.b64decode(download.get_attribute("href").split(",", 1)[1]),
                                     holds["bytes"].encode("latin-1"))

    def test_a_link_that_holds_anything_else_offers_keeps_and_prints_nothing(self):
        exe = packed(b"MZ\x90\x00" + SHEET, name="Ael", file="Ael.exe")
        cases = [
            ("an executable, as the sheet of Ael", exe),
            ("another extension", packed(file="Bob.exe")),
            ("a path", packed(file="../../Bob.txt")),
            ("a name that is not the sheet's", packed(name="Xena")),
            ("a class that is none of the program's", packed(SHEET.replace(b"Cleric", b"Hacker"))),
            ("control bytes", packed(SHEET.replace(b"Hill Dwarf", b"\x1b]0;x\x07Dwarf"))),
            ("lines that end in LF alone", packed(SHEET.replace(b"\r\n", b"\n"))),
            ("a field besides", packed(script="<img src=x onerror=alert(1)>")),
            # 10 MB of blanks in a link of some 10 KB.
            ("a bomb", packed(b" " * (10 << 20))),
        ]
        with page_at() as browser:
            for case, holds in cases:
                with self.subTest(case=case):
                    self.open_link(browser, link_text(holds))
                    browser.wait_for("Press any key to begin")
                    self.assertEqual(browser.js("return document.getElementById('note').checkVisibility()"
                                                " && document.getElementById('note').textContent"), HOLDS_NONE)
                    self.assertFalse(shown_sheet(browser))
                    self.assertNotIn("holds the sheet", status(browser))
                    self.assertIsNone(kept(browser))
                    self.assertEqual(browser.js("return document.querySelectorAll('#shelf li').length"), 0)
                    # The printer's copy is the screen, not the link's bytes.
                    self.assertFalse(browser.js("return document.body.classList.contains('sheet-ready')"))


if __name__ == "__main__":
    if len(sys.argv) < 3:
        raise SystemExit(__doc__)
    web_test.WEB, web_test.TERMINAL = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    unittest.main(argv=sys.argv[:1] + sys.argv[3:], verbosity=2)
