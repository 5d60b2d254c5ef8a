"""The web page in headless Chromium against the terminal build of the
same tree, both under the same frozen clock.

    /usr/bin/python3 tests/web/web_test.py BUILD-WEB-FOLDER TERMINAL-BINARY
"""
import base64
import calendar
import os
import shutil
import sys
import tempfile
import time
import unittest

from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from page_session import Browser, StaticServer, TerminalRun, pdf_pages_and_text  # noqa: E402

WEB = TERMINAL = None
# A second whose run needs no wait for the next one: every reseed of it
# finds the frozen clock where the last left it.
FROZEN = "2026-12-22 23:12:40"
FROZEN_MS = calendar.timegm(time.strptime(FROZEN, "%Y-%m-%d %H:%M:%S")) * 1000
CLOSING = "and Quorrinth Encounter Tables."

# A whole run: what each screen shows when it waits, then the keys for it
# as the page gets them and as the terminal does. At the race menu an
# arrow and a function key come first, which the menu ignores.
RUN = [
    ("Press any key to begin", "Zoë", "Zoë"),
    ("Input character's name: Zoë", "\n", "\r"),
    ("Do you want to keep this score?", "y", "y"),
    ("What race is the character?", Keys.ARROW_UP + Keys.F2 + "2", "\x1b[A\x1bOQ2"),
    ("What world is the elf from?", "2", "2"),
    ("1              Gold Elf", "1", "1"),
    ("5              Magic-User", "5", "5"),
    (CLOSING, "", ""),
]
# The folder `make web` writes for a static server, whole.
SITE_FILES = sorted(["index.html", "quorrinth.js", "quorrinth.wasm"])
PAPERS = {"A4": (8.27, 11.69), "Letter": (8.5, 11.0)}


def type_keys(browser, keys):
    if keys:
        ActionChains(browser.driver).send_keys(keys).perform()


def collapsed(line):
    return " ".join(line.split())


class WholeRun(unittest.TestCase):
    """One run on the page and the same keys on the terminal, screen by screen."""

    @classmethod
    def setUpClass(cls):
        cls.downloads = tempfile.mkdtemp(prefix="quorrinth-downloads-")
        cls.server = StaticServer(WEB)
        cls.browser = Browser(downloads=cls.downloads)
        cls.terminal = TerminalRun(TERMINAL, FROZEN)
        cls.browser.open(cls.server.url, frozen_ms=FROZEN_MS)
        cls.focused_at_load = cls.browser.js("return document.activeElement.id")
        cls.screens = []
        for shows, page_keys, terminal_keys in RUN:
            cls.screens.append((shows, cls.browser.wait_for(shows), cls.terminal.wait_for(shows)))
            type_keys(cls.browser, page_keys)
            cls.terminal.type(terminal_keys)
        cls.job = cls.terminal.finish()

    @classmethod
    def tearDownClass(cls):
        cls.browser.quit()
        cls.server.close()
        cls.terminal.close()
        shutil.rmtree(cls.downloads, ignore_errors=True)

    def test_every_screen_equals_the_terminals_cell_for_cell(self):
        self.assertEqual(self.focused_at_load, "keys", "the keys' input has the focus on load")
        for shows, page, terminal in self.screens:
            with self.subTest(screen=shows):
                self.assertEqual(page.rows, terminal.rows)
                self.assertEqual(page.colours, terminal.colours)
                self.assertEqual(page.cursor, terminal.cursor)

    def test_the_download_is_the_terminals_sheet_under_the_safe_name(self):
        link = self.browser.driver.find_element(By.ID, "download")
        self.assertEqual(link.get_attribute("download"), "Zo__.txt")
        link.click()
        path = os.path.join(self.downloads, "Zo__.txt")
        end = time.monotonic() + 10
        while not os.path.exists(path) and time.monotonic() < end:
            time.sleep(0.05)
        with open(path, "rb") as f:
            self.assertEqual(f.read(), self.job)
        self.assertIn(b"NAME:        Zo\xc3\xab\r\n", self.job)

    def test_the_sheet_prints_on_one_page_of_a4_and_letter(self):
        check_printed_sheet(self, self.browser, self.job)

    def test_the_print_button_opens_the_print_dialog(self):
        # A real dialog never returns in headless Chromium.
        self.browser.js("window.printed = 0; window.print = () => { window.printed += 1; };")
        self.browser.driver.find_element(By.ID, "print").click()
        self.assertEqual(self.browser.js("return window.printed"), 1)


def check_printed_sheet(test, browser, sheet):
    lines = sheet.decode().split("\r\n")
    for paper, (width, height) in PAPERS.items():
        with test.subTest(paper=paper):
            pdf = browser.cdp("Page.printToPDF", paperWidth=width, paperHeight=height)["data"]
            pages, text = pdf_pages_and_text(base64.b64decode(pdf))
            test.assertEqual(pages, 1)
            # Every character of the sheet, in order; each row of up to 80
            # columns whole on one line of the page.
            test.assertEqual("".join(text.split()), "".join(sheet.decode().split()))
            printed = [collapsed(line) for line in text.splitlines()]
            for line in lines:
                if collapsed(line) and len(line) <= 80:
                    test.assertIn(collapsed(line), printed)


class DeployFolder(unittest.TestCase):
    def test_it_holds_only_what_a_static_server_needs(self):
        files = sorted(os.path.relpath(os.path.join(top, name), WEB)
                       for top, _, names in os.walk(WEB) for name in names)
        self.assertEqual(files, SITE_FILES)


class LongestName(unittest.TestCase):
    def test_a_name_of_119_bytes_wraps_and_the_sheet_stays_on_one_page(self):
        server = StaticServer(WEB)
        browser = Browser()
        try:
            browser.open(server.url, frozen_ms=FROZEN_MS)
            browser.wait_for("Press any key to begin")
            name = "Aelindra" * 14 + "Tel" + "ë" * 2  # 119 bytes
            self.assertEqual(len(name.encode()), 119)
            type_keys(browser, name + "\ny2215")  # typed ahead, all at once
            browser.wait_for(CLOSING)
            sheet = browser.js("return document.getElementById('sheet').textContent")
            self.assertIn("NAME:        " + name + "\n", sheet)
            check_printed_sheet(self, browser, sheet.replace("\n", "\r\n").encode())
        finally:
            browser.quit()
            server.close()


class OnScreenKeyboard(unittest.TestCase):
    def test_a_tap_opens_the_keyboard_and_what_it_composes_is_typed(self):
        server = StaticServer(WEB)
        browser = Browser()
        try:
            browser.open(server.url, frozen_ms=FROZEN_MS)
            browser.wait_for("Press any key to begin")
            browser.js("document.activeElement.blur()")
            browser.driver.find_element(By.ID, "screen").click()
            self.assertEqual(browser.js("return document.activeElement.id"), "keys")
            # Such a keyboard sends no usable key presses: it composes the
            # word in the input, corrects it, then commits it.
            for text in ["A", "Ax", "Ae"]:
                browser.cdp("Input.imeSetComposition", text=text, selectionStart=len(text), selectionEnd=len(text))
            browser.cdp("Input.insertText", text="Ael")
            screen = browser.wait_for("name: Ael")
            self.assertEqual(screen.rows[11].strip(), "Input character's name: Ael")
            browser.cdp("Input.insertText", text=" ")  # its space ends the word
            browser.wait_for("Do you want to keep this score?")
        finally:
            browser.quit()
            server.close()


if __name__ == "__main__":
    if len(sys.argv) < 3:
        raise SystemExit(__doc__)
    WEB, TERMINAL = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    unittest.main(argv=sys.argv[:1] + sys.argv[3:], verbosity=2)
