"""The web page in headless Chromium against the terminal build of the
same tree, both under the same frozen clock.

    /usr/bin/python3 tests/web/web_test.py BUILD-WEB-FOLDER TERMINAL-BINARY
"""
import base64
import calendar
import contextlib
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
from page_session import Browser, GatedServer, StaticServer, TerminalRun, pdf_pages_and_text  # noqa: E402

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
SITE_FILES = sorted(["index.html", "quorrinth.js", "quorrinth.wasm", "sw.js", "manifest.webmanifest",
                     "icon-192.png", "icon-512.png"])
PAPERS = {"A4": (8.27, 11.69), "Letter": (8.5, 11.0)}


@contextlib.contextmanager
def page_at(url=None, folder=None, before_load="", metrics=None, server=None):
    """A browser on the page of `folder` (or at `url`) under the frozen
    clock; `metrics` emulates a device's screen before the page loads."""
    server = server or (StaticServer(folder or WEB) if url is None else None)
    browser = Browser()
    try:
        if metrics:
            browser.cdp("Emulation.setDeviceMetricsOverride", **metrics)
        browser.open(url or server.url, frozen_ms=FROZEN_MS, before_load=before_load)
        yield browser
    finally:
        browser.quit()
        if server:
            server.close()


def status(browser):
    return browser.js("return document.getElementById('status').hidden ? ''"
                      " : document.getElementById('status-text').textContent")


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
        cls.heard = []  # what the live region says at each screen
        cls.spans = []  # how many elements each screen's rows take
        for shows, page_keys, terminal_keys in RUN:
            cls.screens.append((shows, cls.browser.wait_for(shows), cls.terminal.wait_for(shows)))
            cls.heard.append(cls.browser.js("return document.getElementById('announce').textContent"))
            cls.spans.append(cls.browser.js("return document.querySelectorAll('#screen span').length"))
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

    def test_a_screen_reader_hears_each_screen_once_it_settles(self):
        # The name's letters are the echo of keys, and not said.
        says = ["Press any key to begin", "Input character's name:", "Do you want to keep this score?",
                "What race is the character?", "What world is the elf from?", "1 Gold Elf", "5 Magic-User",
                "PRINTING:"]
        for (shows, _, _), heard, said in zip(self.screens, self.heard, says):
            with self.subTest(screen=shows):
                self.assertIn(said, heard)
        self.assertNotIn("Zo", self.heard[1])
        self.assertIn("PRINTING: Zoë", self.heard[-1])
        self.assertIn(CLOSING, self.heard[-1])
        # Each row is runs of cells of the same colours: tens of elements,
        # not one for each of the 2,000 cells.
        self.assertLess(max(self.spans), 100)

    def test_every_colour_the_run_writes_on_black_reads_at_4_5_to_1(self):
        used = set()
        for _, page, _ in self.screens:
            for y, (row, colours) in enumerate(zip(page.rows, page.colours)):
                fgs, bgs = colours.split()
                used |= {(fgs[x], bgs[x]) for x, ch in enumerate(row) if ch.strip()}
        self.assertIn(("4", "0"), used)  # the red of the name, the open classes
        self.assertIn(("8", "0"), used)  # the gray of the closed ones
        ratios = self.browser.js("""
            const probe = document.createElement('span');
            document.getElementById('rows').appendChild(probe);
            const rgb = c => c.match(/[0-9.]+/g).slice(0, 3).map(Number);
            const ratios = arguments[0].map(name => {
              probe.className = name;
              const style = getComputedStyle(probe);
              return [rgb(style.color), rgb(style.backgroundColor)];
            });
            probe.remove();
            return ratios;""", [" ".join(c + (n if n == "d" else str(int(n, 16))) for c, n in zip("fb", pair))
                          for pair in sorted(used)])
        for (fg, bg), (text, back) in zip(sorted(used), ratios):
            with self.subTest(colour=fg, background=bg):
                self.assertGreaterEqual(contrast(text, back), 4.5)

    def test_the_sixteen_colours_stay_distinct(self):
        colours = self.browser.js("""
            const probe = document.createElement('span');
            document.getElementById('rows').appendChild(probe);
            const colours = [...Array(16).keys()].map(c => {
              probe.className = 'f' + c;
              return getComputedStyle(probe).color;
            });
            probe.remove();
            return colours;""")
        self.assertEqual(len(set(colours)), 16)

    def test_the_download_is_the_terminals_sheet_under_the_safe_name(self):
        link = self.browser.driver.find_element(By.ID, "download")
        self.assertEqual(link.get_attribute("download"), "Zoë.txt")
        link.click()
        path = os.path.join(self.downloads, "Zoë.txt")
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


def contrast(text, back):
    """WCAG's contrast ratio of two colours given as 0-255 RGB."""
    def luminance(rgb):
        lin = [c / 255 / 12.92 if c / 255 <= 0.03928 else ((c / 255 + 0.055) / 1.055) ** 2.4 for c in rgb]
        return 0.2126 * lin[0] + 0.7152 * lin[1] + 0.0722 * lin[2]

    light, dark = sorted([luminance(text), luminance(back)], reverse=True)
    return (light + 0.05) / (dark + 0.05)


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


class ScreenReader(unittest.TestCase):
    def test_the_page_has_a_language_a_title_and_a_heading(self):
        with page_at() as browser:
            browser.wait_for("Press any key to begin")
            self.assertEqual(browser.js("return [document.documentElement.lang, document.title,"
                                        " document.querySelector('h1').textContent]"),
                             ["en", "Quorrinth", "Quorrinth"])

    def test_runs_keep_each_cell_on_its_column_and_typed_keys_are_not_said(self):
        with page_at() as browser:
            browser.wait_for("Press any key to begin")
            browser.js("window.said = 0; new MutationObserver(() => { window.said += 1; })"
                       ".observe(document.getElementById('announce'), {childList: true, characterData: true,"
                       " subtree: true});")
            type_keys(browser, " ")
            browser.wait_js("return window.said == 1", "saying the name's question")
            type_keys(browser, "Zoë字x")
            screen = browser.wait_for("Zoë字x")
            self.assertEqual(browser.js("return window.said"), 1)
            # The name in red: three narrow cells, a wide one, a narrow one.
            at = screen.rows[11].index("Zoë")
            self.assertEqual(screen.colours[11].split()[0][at:at + 6], "444444")
            self.assertEqual(screen.cursor, (at + 6, 11))
            runs = browser.js("""
                const probe = document.createElement('span');
                probe.style.width = '80ch';
                document.getElementById('rows').appendChild(probe);
                const ch = probe.getBoundingClientRect().width / 80;
                probe.remove();
                const row = document.querySelectorAll('#rows > div')[11];
                const left = row.getBoundingClientRect().left;
                return Array.from(row.children).map(
                    s => [s.textContent, s.className, (s.getBoundingClientRect().left - left) / ch]);""")
            # Where each run's first letter stands.
            columns = {text.strip(): (name, round(column, 2) + len(text) - len(text.lstrip()))
                       for text, name, column in runs}
            self.assertEqual(columns["Zoë"], ("f4 b0", at))
            self.assertEqual(columns["字"], ("f4 b0 w", at + 3))
            self.assertEqual(columns["x"], ("f4 b0", at + 5))


class Selection(unittest.TestCase):
    def test_a_drag_selects_ctrl_c_copies_and_the_keys_go_on(self):
        with page_at() as browser:
            browser.wait_for("Press any key to begin")
            browser.js("window.addEventListener('copy',"
                       " e => { window.copied = e.clipboardData.getData('text/plain'); });")
            # From the left of "Q" to the right of "h" of the title.
            y, left, ch = browser.js("""
                const row = document.querySelectorAll('#rows > div')[4].getBoundingClientRect();
                const screen = document.getElementById('rows').getBoundingClientRect();
                return [row.top + row.height / 2, screen.left, screen.width / 80];""")
            for kind, column in [("mousePressed", 25.2), ("mouseMoved", 30), ("mouseMoved", 33.8),
                                 ("mouseReleased", 33.8)]:
                browser.cdp("Input.dispatchMouseEvent", type=kind, x=left + column * ch, y=y, button="left",
                            buttons=0 if kind == "mouseReleased" else 1, clickCount=1)
            self.assertEqual(browser.js("return window.getSelection().toString()"), "Quorrinth")
            ActionChains(browser.driver).key_down(Keys.CONTROL).send_keys("c").key_up(Keys.CONTROL).perform()
            self.assertEqual(browser.js("return window.copied"), "Quorrinth")
            self.assertEqual(browser.js("return document.activeElement.id"), "keys")
            type_keys(browser, "A")
            browser.wait_for("Input character's name: A")


class PrintingMidRun(unittest.TestCase):
    def test_before_the_sheet_the_printout_is_the_screen(self):
        with page_at() as browser:
            browser.wait_for("Press any key to begin")
            type_keys(browser, "Ael\n")
            browser.wait_for("Do you want to keep this score?")
            pdf = browser.cdp("Page.printToPDF", paperWidth=8.27, paperHeight=11.69)["data"]
            pages, text = pdf_pages_and_text(base64.b64decode(pdf))
            self.assertEqual(pages, 1)
            self.assertIn("Do you want to keep this score?", text)
            self.assertIn("STRENGTH:", text)


class Loading(unittest.TestCase):
    def test_while_the_files_load_the_page_says_so(self):
        server = GatedServer(WEB, "quorrinth.wasm")
        with page_at(server=server) as browser:
            # The page has loaded; its WebAssembly is held back.
            self.assertEqual(status(browser), "Loading Quorrinth...")
            self.assertEqual(browser.js("return document.querySelectorAll('#rows > div').length"), 0)
            server.release()
            browser.wait_for("Press any key to begin")
            self.assertEqual(status(browser), "")

    def test_what_went_wrong_and_what_to_do(self):
        cases = [
            ("the WebAssembly is missing", "quorrinth.wasm", "", "quorrinth.wasm, did not load"),
            ("the script is missing", "quorrinth.js", "", "quorrinth.js, did not load"),
            ("the browser has no WebAssembly", None, "delete window.WebAssembly;", "too old"),
        ]
        for case, missing, before_load, says in cases:
            with self.subTest(case=case), tempfile.TemporaryDirectory() as folder:
                shutil.copytree(WEB, folder, dirs_exist_ok=True)
                if missing:
                    os.remove(os.path.join(folder, missing))
                with page_at(folder=folder, before_load=before_load) as browser:
                    said = browser.wait_js(f"return {status_script('cannot start')}", case)
                    self.assertIn(says, said)
                    self.assertFalse(browser.js("return document.getElementById('screen').checkVisibility()"))
                    if missing:
                        self.assertIn("Copy every file of the folder", said)

    def test_opened_from_disk_it_says_to_serve_it(self):
        with page_at(url="file://" + os.path.join(WEB, "index.html")) as browser:
            said = browser.wait_js(f"return {status_script('cannot start')}", "the message")
            self.assertIn("opened from disk", said)
            self.assertIn("http://localhost:8000/", said)


def status_script(text):
    return (f"(t => t.includes({text!r}) && t)"
            "(document.getElementById('status-text').textContent)")


class NewCharacter(unittest.TestCase):
    def test_the_end_keeps_the_sheet_and_a_new_run_starts_afresh_from_the_clock(self):
        with page_at() as browser:
            def first_scores():
                browser.wait_for("Press any key to begin")
                self.assertEqual(browser.js("return document.activeElement.id"), "keys")
                type_keys(browser, "Ael\n")
                return browser.wait_for("Do you want to keep this score?").rows

            def finish():
                type_keys(browser, "y2215")
                browser.wait_js(f"return {status_script('The run is over')}", "the end of the run")

            scores = first_scores()
            finish()
            self.assertIn("character is made", status(browser))
            self.assertTrue(any(CLOSING in row for row in browser.cells().rows))
            self.assertIn("NAME:        Ael", browser.js("return document.getElementById('sheet').textContent"))
            again = browser.driver.find_element(By.ID, "again")
            self.assertTrue(again.is_displayed())
            files = browser.js("return performance.getEntriesByType('resource').length")
            again.click()
            # The same second gives the same character as a fresh start.
            self.assertEqual(first_scores(), scores)
            self.assertFalse(browser.driver.find_element(By.ID, "printout").is_displayed())
            self.assertEqual(status(browser), "")
            finish()
            browser.js(f"Date.now = () => {FROZEN_MS + 7000};")
            browser.driver.find_element(By.ID, "again").click()
            self.assertNotEqual(first_scores(), scores)
            self.assertEqual(browser.js("return performance.getEntriesByType('resource').length"), files)


class Offline(unittest.TestCase):
    CONTROLLED = "return navigator.serviceWorker.controller != null"
    CACHES = "return caches.keys().then(names => names.join(' '))"

    def test_after_the_first_load_a_run_needs_no_server(self):
        with tempfile.TemporaryDirectory() as folder:
            shutil.copytree(WEB, folder, dirs_exist_ok=True)
            server = StaticServer(folder)
            with page_at(server=server) as browser:
                browser.wait_for("Press any key to begin")
                browser.wait_js(self.CONTROLLED, "the service worker's control")
                server.close()
                browser.driver.refresh()
                browser.wait_for("Press any key to begin")
                type_keys(browser, "Ael\ny2215")
                browser.wait_for(CLOSING)
                self.assertIn("NAME:        Ael", browser.js("return document.getElementById('sheet').textContent"))

    def test_a_new_build_replaces_the_old_cache(self):
        with tempfile.TemporaryDirectory() as folder:
            shutil.copytree(WEB, folder, dirs_exist_ok=True)
            with page_at(folder=folder) as browser:
                browser.wait_for("Press any key to begin")
                browser.wait_js(self.CONTROLLED, "the service worker's control")
                old = browser.wait_js(self.CACHES, "the cache")
                self.assertRegex(old, "^quorrinth-[0-9a-f]{16}$")
                # A new build: another page, another name of the cache.
                for name, old_text, new_text in [("index.html", "</main>", '<p id="new-build"></p></main>'),
                                                 ("sw.js", old, "quorrinth-0123456789abcdef")]:
                    path = os.path.join(folder, name)
                    with open(path) as f:
                        text = f.read()
                    with open(path, "w") as f:
                        f.write(text.replace(old_text, new_text))
                browser.driver.refresh()
                browser.wait_js(self.CACHES.replace("join(' ')", "join(' ') == 'quorrinth-0123456789abcdef'"),
                                "the new cache alone")
                browser.driver.refresh()
                browser.wait_for("Press any key to begin")
                self.assertTrue(browser.js("return document.getElementById('new-build') != null"))

    def test_the_page_is_installable(self):
        with page_at() as browser:
            browser.wait_for("Press any key to begin")
            browser.wait_js(self.CONTROLLED, "the service worker's control")
            manifest = browser.cdp("Page.getAppManifest")
            self.assertEqual(manifest["errors"], [])
            self.assertEqual(browser.cdp("Page.getInstallabilityErrors")["installabilityErrors"], [])


PHONE = {"width": 390, "height": 844, "deviceScaleFactor": 3, "mobile": True}


class Phone(unittest.TestCase):
    def test_the_page_fits_the_width_and_the_cursor_stays_in_view(self):
        with page_at(metrics=PHONE) as browser:
            browser.wait_for("Press any key to begin")
            fits = "return [document.documentElement.scrollWidth, innerWidth, scrollX]"
            width, inner, _ = browser.js(fits)
            self.assertEqual(inner, 390)
            self.assertLessEqual(width, inner)
            self.assertGreaterEqual(browser.js("return parseFloat(getComputedStyle("
                                               "document.getElementById('screen')).fontSize)"), 10)
            cursor_in_view = """
                const c = document.getElementById('cursor').getBoundingClientRect();
                const box = document.getElementById('screen').getBoundingClientRect();
                const view = window.visualViewport;
                return c.left >= box.left && c.right <= box.right && c.top >= 0 && c.bottom <= view.height;"""
            type_keys(browser, "Aelindra" * 5)
            browser.wait_for("Aelindra" * 5)
            self.assertTrue(browser.js(cursor_in_view), browser.js(cursor_in_view.replace(
                "return c.left", "return [c.left, c.right, box.left, box.right, c.top, c.bottom, view.height];//")))
            self.assertGreater(browser.js("return document.getElementById('screen').scrollLeft"), 0)
            width, inner, scrolled = browser.js(fits)
            self.assertLessEqual(width, inner)
            self.assertEqual(scrolled, 0)
            # The on-screen keyboard takes the lower part of the window.
            browser.cdp("Emulation.setDeviceMetricsOverride", **{**PHONE, "height": 120})
            browser.wait_js(cursor_in_view, "the cursor above the keyboard")
            self.assertGreater(browser.js("return scrollY"), 0)


if __name__ == "__main__":
    if len(sys.argv) < 3:
        raise SystemExit(__doc__)
    WEB, TERMINAL = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    unittest.main(argv=sys.argv[:1] + sys.argv[3:], verbosity=2)
