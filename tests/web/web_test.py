"""The web page in one browser engine against the terminal build of the
same tree, both under the same frozen clock.

    /usr/bin/python3 tests/web/web_test.py ENGINE BUILD-WEB-FOLDER TERMINAL-BINARY [unittest's arguments]

ENGINE is chromium, firefox, webkitgtk or wpe (engines.py). Every case
below runs in each; one that needs what an engine cannot do asks for it
with ENGINE.needs(self, ABILITY), and is skipped there with the reason.
A new case is a method of a class here (or a class of its own) that
opens the page with page_at() and drives it through the engine's verbs
(browser.js, type_keys, browser.click, browser.tap, browser.pdf, ...):
it then runs in every engine as it is. page_at(engine=...) opens another
engine beside this one, for a case that spans two.
"""
import base64
import calendar
import contextlib
import json
import os
import shutil
import sys
import tempfile
import time
import unittest
import zlib

from selenium.webdriver.common.keys import Keys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from code_reading import error_correction, read_code  # noqa: E402
from engines import ENGINES, PHONE, SIDEWAYS, Chromium  # noqa: E402
from page_session import GatedServer, Quiet, StaticServer, TerminalRun, pdf_pages_and_text  # noqa: E402

# The engine's class (engines.py), the folder `make web` wrote, and the
# terminal build.
ENGINE = WEB = TERMINAL = None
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
SITE_FILES = sorted(["index.html", "start.js", "quorrinth.js", "quorrinth.wasm", "zlib.js", "qr.js", "sw.js",
                     "manifest.webmanifest", "icon-192.png", "icon-512.png", "LICENSE.txt", "THIRD-PARTY.txt"])
PAPERS = {"A4": (8.27, 11.69), "Letter": (8.5, 11.0)}


def open_page(server, url=None, before_load="", frozen_ms=FROZEN_MS, engine=None, **window):
    """A browser of `engine` (this run's when None) in a fresh profile on
    `url` (the page `server` serves when None), `before_load` and the
    frozen clock run before the page's own scripts; `window` is the
    engine's size, phone, downloads and proxy."""
    engine = engine or ENGINE
    # The clock first: a stand-in that fails stops the rest of the script.
    script = (f"Date.now = () => {frozen_ms};" if frozen_ms is not None else "") + before_load
    if not engine.preloads and server:
        server.before_load = script
    browser = engine(**window)
    try:
        browser.open(url or server.url, before_load=script)
    except BaseException:
        browser.quit()
        raise
    return browser


@contextlib.contextmanager
def page_at(url=None, folder=None, before_load="", phone=None, server=None, size=(1200, 1000),
            frozen_ms=FROZEN_MS, downloads=None, engine=None, proxy=None):
    """A browser window of `size` on the page of `folder` (or at `url`)
    under the frozen clock; `phone` (PHONE or SIDEWAYS) is a phone's
    screen instead, a touch screen where the engine has one. `engine` and
    `proxy` as open_page takes them."""
    own = server or (StaticServer(folder or WEB) if url is None else None)
    try:
        browser = open_page(own, url, before_load, frozen_ms, engine, downloads=downloads, size=size, phone=phone,
                            proxy=proxy)
        try:
            yield browser
        finally:
            browser.quit()
    finally:
        if own:
            own.close()


def status(browser):
    return browser.js("return document.getElementById('status').hidden ? ''"
                      " : document.getElementById('status-text').textContent")


def type_keys(browser, keys):
    browser.type(keys)


def hint(browser):
    return browser.js("const hint = document.getElementById('hint'); return hint.hidden ? '' : hint.textContent")


def tap_at(browser, script, *args, press=None):
    """A finger's tap (or `press`, a mouse's click) on the middle of what
    `script` returns the box of."""
    x, y = browser.js(f"const r = ({script}); return [r.left + r.width / 2, r.top + r.height / 2];", *args)
    (press or browser.tap)(x, y)


def tap_answer(browser, label, press=None):
    """Taps the answer below the screen named `label`."""
    tap_at(browser, "Array.from(document.querySelectorAll('#answers button'))"
                    ".find(b => b.textContent == arguments[0]).getBoundingClientRect()", label, press=press)


def tap_line(browser, text, press=None):
    """Taps the screen on the first character of `text`."""
    tap_at(browser, """(() => {
        const rows = Array.from(document.querySelectorAll('#rows > div'));
        const row = rows.find(r => r.textContent.includes(arguments[0]));
        const r = row.getBoundingClientRect();
        const x = r.left + row.textContent.indexOf(arguments[0]) * r.width / 80;
        return {left: x, top: r.top, width: r.width / 80, height: r.height};
    })()""", text, press=press)


# Whether the text of each given row (from 0) stands whole inside the
# screen's box and the window.
ROWS_IN_VIEW = """
    const rows = document.getElementById('rows');
    const at = rows.getBoundingClientRect(), box = document.getElementById('screen').getBoundingClientRect();
    const ch = at.width / 80, height = at.height / 25;
    return arguments[0].every(y => {
      const text = rows.children[y].textContent;
      const left = at.left + text.search(/\\S/) * ch, right = at.left + text.trimEnd().length * ch;
      const top = at.top + y * height;
      return left >= box.left && right <= box.right && left >= 0 && right <= innerWidth && top >= 0 &&
             top + height <= innerHeight;
    });"""


def when_shown(browser, ms):
    """A moment as the list of kept sheets gives it: to the second."""
    return browser.js(f"return new Date({ms}).toLocaleString(undefined, {{dateStyle: 'medium', timeStyle: 'medium'}})")


def collapsed(line):
    return " ".join(line.split())


class WholeRun(unittest.TestCase):
    """One run on the page and the same keys on the terminal, screen by screen."""

    @classmethod
    def setUpClass(cls):
        cls.downloads = tempfile.mkdtemp(prefix="quorrinth-downloads-")
        cls.server = StaticServer(WEB)
        cls.browser = open_page(cls.server, downloads=cls.downloads)
        cls.terminal = TerminalRun(TERMINAL, FROZEN)
        # The run starts once the program has loaded, after the page has:
        # the focus is looked at when its first screen is up.
        cls.browser.wait_for(RUN[0][0])
        cls.focused_at_load = cls.browser.js("return document.activeElement.id")
        cls.screens = []
        cls.heard = []  # what the live region says at each screen
        cls.spans = []  # how many elements each screen's rows take
        cls.hints = []  # the hint under the screen, when it shows
        cls.lines = []  # each row's text runs: how they are drawn besides their colours
        for shows, page_keys, terminal_keys in RUN:
            cls.screens.append((shows, cls.browser.wait_for(shows), cls.terminal.wait_for(shows)))
            cls.heard.append(cls.browser.js("return document.getElementById('announce').textContent"))
            cls.spans.append(cls.browser.js("return document.querySelectorAll('#screen span').length"))
            cls.hints.append(cls.browser.js("const hint = document.getElementById('hint');"
                                            " return hint.checkVisibility() ? hint.textContent : ''"))
            cls.lines.append(cls.browser.js("""
                return Array.from(document.querySelectorAll('#rows > div'), row => Array.from(row.children)
                    .filter(run => run.textContent.trim())
                    .map(run => getComputedStyle(run).textDecorationLine + ' ' + getComputedStyle(run).fontStyle));"""))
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
        # The name's letters are the echo of keys, and not said. At the
        # end the status says it, and the live region holds nothing that
        # the screen holds once already.
        says = ["Press any key to begin", "Input character's name:", "Do you want to keep this score?",
                "What race is the character?", "What world is the elf from?", "1 Gold Elf", "5 Magic-User"]
        for (shows, _, _), heard, said in zip(self.screens, self.heard, says):
            with self.subTest(screen=shows):
                self.assertIn(said, heard)
        self.assertNotIn("Zo", self.heard[1])
        self.assertEqual(self.heard[-1], "")
        self.assertIn("The run is over", status(self.browser))
        # The frame's bars at the ends of the title's rows are drawing.
        self.assertEqual(self.heard[0].split("\n"), ["Quorrinth", "Press any key to begin", "Press any key."])
        for heard in self.heard:
            for line in heard.split("\n"):
                self.assertFalse(line.startswith("|") or line.endswith("|"), line)
        # Each row is runs of cells of the same colours: tens of elements,
        # not one for each of the 2,000 cells.
        self.assertLess(max(self.spans), 100)

    def test_the_hint_says_which_keys_answer_each_wait(self):
        digit = "Press the number of a choice."
        hints = ["Press any key.", "Type the name, one word, then Enter or Done.",
                 "y keeps these scores; any other key rolls again.",
                 digit, digit, digit, digit + " Dark gray ones are not open to this character.", ""]
        for (shows, _, _), hint, heard, expected in zip(self.screens, self.hints, self.heard, hints):
            with self.subTest(screen=shows):
                self.assertEqual(hint, expected)
                if expected:
                    self.assertTrue(heard.endswith("\n" + expected), heard)

    def test_a_closed_class_differs_from_an_open_one_besides_its_colour(self):
        # The world menu's lines are dark gray too, and both open.
        screens = [shows for shows, _, _ in RUN]
        for at, closed in [(screens.index("What world is the elf from?"), False),
                           (screens.index("5              Magic-User"), True)]:
            shows, page, _ = self.screens[at]
            heard = self.heard[at].split("\n")
            with self.subTest(screen=shows):
                grays = 0
                for y, (row, colours, runs) in enumerate(zip(page.rows, page.colours, self.lines[at])):
                    fgs = {fg for fg, ch in zip(colours.split()[0], row) if ch.strip()}
                    if fgs not in ({"8"}, {"4"}):
                        continue
                    line = collapsed(row)
                    gray = fgs == {"8"}
                    grays += gray
                    struck = closed and gray
                    self.assertEqual(set(runs), {"line-through normal" if struck else "none normal"}, line)
                    self.assertIn(line + ", unavailable" if struck else line, heard)
                self.assertGreater(grays, 0)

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
        self.assertEqual(offered(self.browser)[0], "Zoë.txt")
        self.assertEqual(self.browser.download("#download", None, "Zoë.txt"), self.job)
        self.assertIn(b"NAME:        Zo\xc3\xab\r\n", self.job)

    def test_the_sheet_prints_on_one_page_of_a4_and_letter(self):
        ENGINE.needs(self, "pdf")
        check_printed_sheet(self, self.browser, self.job)

    def test_the_print_button_opens_the_print_dialog(self):
        # A real dialog never returns in headless Chromium.
        self.browser.js("window.printed = 0; window.print = () => { window.printed += 1; };")
        self.browser.click("#print")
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
            pages, text = pdf_pages_and_text(browser.pdf(width, height))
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
        ENGINE.needs(self, "pdf")
        with page_at() as browser:
            browser.wait_for("Press any key to begin")
            name = "Aelindra" * 14 + "Tel" + "ë" * 2  # 119 bytes
            self.assertEqual(len(name.encode()), 119)
            type_keys(browser, name + "\ny2215")  # typed ahead, all at once
            browser.wait_for(CLOSING)
            sheet = browser.js("return document.getElementById('sheet').textContent")
            self.assertIn("NAME:        " + name + "\n", sheet)
            check_printed_sheet(self, browser, sheet.replace("\n", "\r\n").encode())


class OnScreenKeyboard(unittest.TestCase):
    def test_a_tap_opens_the_keyboard_and_what_it_composes_is_typed(self):
        ENGINE.needs(self, "compose")
        with page_at() as browser:
            browser.wait_for("Press any key to begin")
            browser.js("document.activeElement.blur()")
            browser.click("#screen")
            self.assertEqual(browser.js("return document.activeElement.id"), "keys")
            # Such a keyboard sends no usable key presses: it composes the
            # word in the input, corrects it, then commits it.
            for text in ["A", "Ax", "Ae"]:
                browser.compose(text)
            browser.insert_text("Ael")
            screen = browser.wait_for("name: Ael")
            self.assertEqual(screen.rows[11].strip(), "Input character's name: Ael")
            browser.insert_text(" ")  # its space ends the word
            browser.wait_for("Do you want to keep this score?")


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
        ENGINE.needs(self, "drag selects")
        with page_at() as browser:
            browser.wait_for("Press any key to begin")
            browser.js("window.addEventListener('copy',"
                       " e => { window.copied = e.clipboardData.getData('text/plain'); });")
            # From the left of "Q" to the right of "h" of the title.
            y, left, ch = browser.js("""
                const row = document.querySelectorAll('#rows > div')[4].getBoundingClientRect();
                const screen = document.getElementById('rows').getBoundingClientRect();
                return [row.top + row.height / 2, screen.left, screen.width / 80];""")
            browser.drag([(left + column * ch, y) for column in (25.2, 30, 33.8)])
            self.assertEqual(browser.js("return window.getSelection().toString()"), "Quorrinth")
            browser.chord(Keys.CONTROL, "c")
            self.assertEqual(browser.js("return window.copied"), "Quorrinth")
            self.assertEqual(browser.js("return document.activeElement.id"), "keys")
            type_keys(browser, "A")
            browser.wait_for("Input character's name: A")


class PrintingMidRun(unittest.TestCase):
    def test_before_the_sheet_the_printout_is_the_screen(self):
        ENGINE.needs(self, "pdf")
        with page_at() as browser:
            browser.wait_for("Press any key to begin")
            type_keys(browser, "Ael\n")
            browser.wait_for("Do you want to keep this score?")
            pages, text = pdf_pages_and_text(browser.pdf(8.27, 11.69))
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
        # What the visitor reads: what is missing and what a visitor can
        # do; what the site's owner needs goes to the browser's console.
        visitor = "Reload the page to try again; if it still does not start, tell the owner of this site."
        cases = [
            ("the WebAssembly is missing", "quorrinth.wasm", "", "(quorrinth.wasm) did not arrive", visitor),
            ("the script is missing", "quorrinth.js", "", "(quorrinth.js) did not arrive", visitor),
            ("the browser has no WebAssembly", None, "delete window.WebAssembly;", "too old",
             "Open the page in a current Chrome, Edge, Firefox or Safari."),
        ]
        logged = "window.logged = []; console.error = (...words) => { window.logged.push(words.join(' ')); };"
        for case, missing, before_load, says, todo in cases:
            with self.subTest(case=case), tempfile.TemporaryDirectory() as folder:
                shutil.copytree(WEB, folder, dirs_exist_ok=True)
                if missing:
                    os.remove(os.path.join(folder, missing))
                with page_at(folder=folder, before_load=logged + before_load) as browser:
                    said = browser.wait_js(f"return {status_script('cannot start')}", case)
                    self.assertIn(says, said)
                    self.assertTrue(said.endswith(todo), said)
                    for advice in ["ASSERTIONS", "Build with", "make web", "folder"]:
                        self.assertNotIn(advice, said)
                    self.assertFalse(browser.js("return document.getElementById('screen').checkVisibility()"))
                    self.assert_a_page_of_its_own(browser, "status-text")
                    if missing:
                        details = browser.js("return window.logged.join('\\n')")
                        self.assertIn(f"{missing} did not load", details)
                        self.assertIn("every file of the folder that make web writes", details)

    def test_opened_from_disk_it_says_to_serve_it(self):
        for phone in (None, PHONE):
            with self.subTest(phone=bool(phone)):
                if phone:
                    ENGINE.needs(self, "phone")
                with page_at(url="file://" + os.path.join(WEB, "index.html"), phone=phone) as browser:
                    said = browser.wait_js(f"return {status_script('cannot start')}", "the message")
                    self.assertIn("opened from disk", said)
                    self.assertIn("python3 -m http.server -d build-web 8000", said)
                    self.assertIn("http://localhost:8000/", said)
                    self.assert_a_page_of_its_own(browser, "status-text")
                    # A command's words break only between them.
                    self.assertEqual(browser.js("return Array.from(document.querySelectorAll('#status-text code'),"
                                                " c => c.getClientRects().length)"), [1] * 7)

    def test_without_javascript_only_the_message_that_says_so(self):
        ENGINE.needs(self, "scripts off")
        server = StaticServer(WEB)
        with page_at(url="about:blank") as browser:
            browser.scripts(False)
            browser.go(server.url)
            browser.scripts(True)
            text = browser.js("return document.querySelector('main').innerText")
            self.assertNotIn("Loading", text)
            self.assertIn("needs JavaScript", text)
            self.assertFalse(browser.js("return document.getElementById('screen').checkVisibility()"))
            self.assert_a_page_of_its_own(browser, "needs-script")
        server.close()

    def assert_a_page_of_its_own(self, browser, message):
        """The message stands across the page's width (up to a column that
        reads well), nothing of it outside the window."""
        main, box, width = browser.js(f"""
            const box = document.getElementById({message!r});
            return [document.querySelector('main').getBoundingClientRect().width, box.getBoundingClientRect().width,
                    innerWidth];""")
        self.assertGreaterEqual(main, min(width - 16, 720) - 1)
        self.assertAlmostEqual(box, main, delta=1)
        self.assertEqual(browser.js(CUT)[0], [])
        # Nothing to press there, on a touch screen either.
        self.assertEqual(browser.js("return Array.from(document.querySelectorAll('button'))"
                                    ".filter(b => b.checkVisibility()).map(b => b.textContent)"), [])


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
            self.assertTrue(browser.js("return document.getElementById('again').checkVisibility()"))
            files = browser.js("return performance.getEntriesByType('resource').length")
            browser.click("#again")
            # The same second gives the same character as a fresh start.
            self.assertEqual(first_scores(), scores)
            self.assertFalse(browser.js("return document.getElementById('printout').checkVisibility()"))
            self.assertEqual(status(browser), "")
            finish()
            browser.js(f"Date.now = () => {FROZEN_MS + 7000};")
            browser.click("#again")
            self.assertNotEqual(first_scores(), scores)
            self.assertEqual(browser.js("return performance.getEntriesByType('resource').length"), files)


def frozen_ms_without_dwarf_class():
    """A frozen moment of the same year whose roll leaves a dwarf (its
    constitution one higher) without a class."""
    for seed in range(65536):
        state, scores = seed, []
        for _ in range(7):
            state = (state * 22695477 + 1) % 2**32
            scores.append((state >> 16 & 0x7FFF) % 16 + 3)
        strength, wisdom, dexterity, constitution = scores[0], scores[2], scores[3], scores[4] + 1
        if wisdom < 9 and dexterity < 9 and (strength < 9 or constitution < 7):
            return (27435 * 65536 + seed) * 1000
    raise AssertionError("no roll leaves a dwarf without a class")


# Where each element stands in the window, and the window's size.
PLACES = """
    const place = id => {
      const r = document.getElementById(id).getBoundingClientRect();
      return {top: r.top, bottom: r.bottom, left: r.left, right: r.right, height: r.height};
    };
    return [innerWidth, innerHeight, Object.fromEntries(arguments[0].map(id => [id, place(id)]))];"""
LAPTOP = (1280, 800)


class EndInView(unittest.TestCase):
    def test_the_box_fits_the_screen_without_bands(self):
        with page_at(size=LAPTOP) as browser:
            browser.wait_for("Press any key to begin")
            _, _, at = browser.js(PLACES, ["screen", "rows"])
            padding = browser.js("return parseFloat(getComputedStyle(document.getElementById('screen')).paddingTop)")
            self.assertAlmostEqual(at["rows"]["top"] - at["screen"]["top"], padding, delta=1)
            self.assertAlmostEqual(at["screen"]["bottom"] - at["rows"]["bottom"], padding, delta=1)
            self.assertAlmostEqual(at["screen"]["right"] - at["screen"]["left"],
                                   browser.js("return document.getElementById('rows').offsetWidth") + 2 * padding,
                                   delta=1)

    def test_at_the_end_the_status_and_controls_are_in_view_and_enter_starts_the_next_run(self):
        cases = [
            ("a character made", FROZEN_MS, ["Ael\n", "y2215"], "character is made",
             ["status", "again", "print", "download"]),
            # A dwarf of Greyhawk, a Gray Dwarf: no class open.
            ("no class open", frozen_ms_without_dwarf_class(), ["Ael\ny111", " "],
             "without a character: press New character to start another.", ["status", "again"]),
        ]
        ENGINE.needs(self, "size")
        for case, frozen_ms, keys, says, shown in cases:
            with self.subTest(case=case), page_at(size=LAPTOP, frozen_ms=frozen_ms) as browser:
                browser.wait_for("Press any key to begin")
                for typed in keys:
                    type_keys(browser, typed)
                said = browser.wait_js(f"return {status_script('The run is over')}", "the end of the run")
                self.assertIn(says, said)
                # The status says it once; no key input is left to reach.
                self.assertEqual(browser.js("return document.getElementById('announce').textContent"), "")
                self.assertFalse(browser.js("return document.getElementById('keys').checkVisibility()"))
                if case == "no class open":
                    # The class lines struck through, as in a menu.
                    self.assertEqual(browser.js("""return Array.from(document.querySelectorAll('#rows > div'))
                        .filter(row => row.textContent.includes('Cleric') || row.textContent.includes('Thief'))
                        .map(row => getComputedStyle(row.querySelector('.f8:not(.gap)')).textDecorationLine)"""),
                        ["line-through", "line-through"])
                width, height, at = browser.js(PLACES, shown)
                self.assertEqual(LAPTOP[0], width)
                for name in shown:
                    with self.subTest(element=name):
                        self.assertGreaterEqual(at[name]["top"], 0)
                        self.assertLessEqual(at[name]["bottom"], height)
                self.assertEqual(browser.js("return document.activeElement.id"), "again")
                ENGINE.needs(self, "keys press buttons")
                type_keys(browser, Keys.ENTER)
                browser.wait_js("return document.activeElement.id == 'keys'", "the focus back on the run")
                browser.wait_for("Press any key to begin")
                self.assertEqual(status(browser), "")


class Offline(unittest.TestCase):
    CONTROLLED = "return navigator.serviceWorker.controller != null"
    CACHES = "return caches.keys().then(names => names.join(' '))"

    def test_after_the_first_load_a_run_needs_no_server(self):
        with tempfile.TemporaryDirectory() as folder:
            shutil.copytree(WEB, folder, dirs_exist_ok=True)
            server = StaticServer(folder)
            with page_at(server=server, before_load=COPIED) as browser:
                browser.wait_for("Press any key to begin")
                browser.wait_js(self.CONTROLLED, "the service worker's control")
                server.close()
                browser.reload()
                browser.wait_for("Press any key to begin")
                type_keys(browser, "Ael\ny2215")
                browser.wait_for(CLOSING)
                sheet = browser.js("return document.getElementById('sheet').textContent")
                self.assertIn("NAME:        Ael", sheet)
                # A link to that sheet opens without the server too.
                browser.click("#share")
                link = browser.wait_js("return window.copied", "the link copied")
                browser.go("about:blank")
                browser.go(link)
                browser.wait_js(f"return {status_script('This link holds the sheet of Ael')}", "the shared sheet")
                self.assertEqual(browser.js("return document.getElementById('sheet').textContent"), sheet)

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
                browser.reload()
                browser.wait_js(self.CACHES.replace("join(' ')", "join(' ') == 'quorrinth-0123456789abcdef'"),
                                "the new cache alone")
                browser.reload()
                browser.wait_for("Press any key to begin")
                self.assertTrue(browser.js("return document.getElementById('new-build') != null"))

    def test_the_page_is_installable(self):
        ENGINE.needs(self, "devtools")
        with page_at() as browser:
            browser.wait_for("Press any key to begin")
            browser.wait_js(self.CONTROLLED, "the service worker's control")
            manifest = browser.cdp("Page.getAppManifest")
            self.assertEqual(manifest["errors"], [])
            self.assertEqual(browser.cdp("Page.getInstallabilityErrors")["installabilityErrors"], [])


def run_to_end(browser, keys="Ael\ny2215"):
    browser.wait_for("Press any key to begin")
    type_keys(browser, keys)
    return browser.wait_js(f"return {status_script('The run is over')}", "the end of the run")


def offered(browser, selector="#download"):
    """The file name and the bytes that a download link of the page offers."""
    name, href = browser.js("const a = document.querySelector(arguments[0]);"
                            " return [a.getAttribute('download'), a.href];", selector)
    return name, base64.b64decode(href.split(",", 1)[1])


class EarlierCharacters(unittest.TestCase):
    def shelf(self, browser):
        """The earlier characters listed: each one's text and its
        controls' names as a screen reader hears them."""
        return browser.js("""
            if (!document.getElementById('earlier').checkVisibility()) return [];
            return Array.from(document.querySelectorAll('#shelf li')).map(li => [li.firstChild.textContent,
                Array.from(li.querySelectorAll('button, a')).map(c => c.getAttribute('aria-label'))]);""")

    def test_a_sheet_is_listed_again_after_a_reload_and_works_offline(self):
        with tempfile.TemporaryDirectory() as folder, tempfile.TemporaryDirectory() as downloads:
            shutil.copytree(WEB, folder, dirs_exist_ok=True)
            server = StaticServer(folder)
            with page_at(server=server, downloads=downloads) as browser:
                self.assertIn("this browser keeps it with the earlier characters", run_to_end(browser))
                self.assertEqual(self.shelf(browser), [], "this run's sheet is not an earlier one")
                sheet = offered(browser)[1]
                browser.wait_js(Offline.CONTROLLED, "the service worker's control")
                server.close()
                browser.reload()
                browser.wait_for("Press any key to begin")
                label = f"Ael, Magic-User, {when_shown(browser, FROZEN_MS)}"
                self.assertEqual(self.shelf(browser), [[label, [f"{c} the sheet of {label}"
                                                                for c in ("Print", "Download", "Share", "Remove")]]])
                # The list is in the order of focus, after the run's keys
                # and what answers them.
                focused = []
                for _ in range(7):
                    type_keys(browser, Keys.TAB)
                    focused.append(browser.js("return document.activeElement.textContent"))
                self.assertEqual(focused, ["Continue", "Print all", "Download all", "Print", "Download", "Share",
                                           "Remove"])
                browser.js("document.querySelector('#shelf button').focus()")
                browser.js("window.print = () => { window.printed = document.getElementById('paper').textContent; };")
                browser.js("document.activeElement.click()")
                self.assertEqual(browser.js("return window.printed"), sheet.decode().replace("\r\n", "\n"))
                with self.subTest(printed="to a PDF"):
                    ENGINE.needs(self, "pdf")
                    pages, text = pdf_pages_and_text(browser.pdf(8.27, 11.69))
                    self.assertEqual((pages, "".join(text.split())), (1, "".join(sheet.decode().split())))
                self.assertEqual(browser.download("#shelf a", None, "Ael.txt"), sheet)
                browser.click("#shelf button", "Remove")
                self.assertEqual(self.shelf(browser), [])
                self.assertEqual(browser.js("return document.activeElement.id"), "keys")
                browser.reload()
                browser.wait_for("Press any key to begin")
                self.assertEqual(self.shelf(browser), [])

    def test_the_last_50_are_kept_newest_first(self):
        with page_at() as browser:
            browser.wait_for("Press any key to begin")
            browser.js("localStorage.setItem('quorrinth-sheets', JSON.stringify([...Array(50).keys()].map(n =>"
                       " ({id: 'old' + n, name: 'Old ' + n, time: 0, file: 'Old.txt', bytes: 'x'}))));")
            browser.reload()
            run_to_end(browser)
            browser.click("#again")
            browser.wait_for("Press any key to begin")
            names = [label.split(",")[0] for label, _ in self.shelf(browser)]
            self.assertEqual(names, ["Ael"] + [f"Old {n}" for n in range(49)])

    def test_a_run_completes_when_the_storage_is_full_refused_or_missing(self):
        cases = [
            ("full", "Storage.prototype.setItem = () => { throw new DOMException('full', 'QuotaExceededError'); };"),
            ("refused", "Object.defineProperty(window, 'localStorage',"
                        " {get() { throw new DOMException('refused', 'SecurityError'); }});"),
            ("missing", "Object.defineProperty(window, 'localStorage', {value: undefined});"),
        ]
        for case, storage in cases:
            with self.subTest(storage=case), page_at(before_load=storage) as browser:
                said = run_to_end(browser)
                self.assertIn("This browser cannot keep it: print or download it now.", said)
                self.assertEqual(self.shelf(browser), [])
                self.assertEqual(offered(browser)[0], "Ael.txt")
                self.assertIn(b"NAME:        Ael\r\n", offered(browser)[1])
                browser.js("window.print = () => { window.printed = document.getElementById('paper').textContent; };")
                browser.click("#print")
                self.assertIn("NAME:        Ael\n", browser.js("return window.printed"))


# A browser that copies a link keeps it in window.copied; one that
# shares it, in window.shared. Neither has the system's share sheet. The
# clipboard is one of the test's own, also where the engine has none.
COPIED = ("Object.defineProperty(navigator, 'share', {value: undefined});"
          "Object.defineProperty(navigator, 'clipboard', {configurable: true, value: {"
          " writeText: text => { window.copied = text; return Promise.resolve(); }}});")
SHARED = "navigator.share = data => { window.shared = data; return Promise.resolve(); };"


class KeptSheets(unittest.TestCase):
    def shelf(self, browser):
        return [label for label, _ in EarlierCharacters.shelf(self, browser)]

    def test_two_runs_told_apart_printed_and_downloaded_at_once(self):
        with tempfile.TemporaryDirectory() as downloads, page_at(downloads=downloads, before_load=SHARED) as browser:
            run_to_end(browser)
            first = offered(browser)[1]
            # The same name a second later, a human of the first class open.
            browser.js(f"Date.now = () => {FROZEN_MS + 1000};")
            browser.click("#again")
            browser.wait_for("Press any key to begin")
            type_keys(browser, "Ael\ny71")
            browser.wait_for("Palladin")
            chosen = browser.js("return document.querySelector('#answers button').textContent").split(" ", 1)[1]
            browser.click("#answers button")
            browser.wait_js(f"return {status_script('The run is over')}", "the end of the second run")
            second = offered(browser)[1]
            self.assertIn(f"CLASS:       {chosen}".encode(), second)
            self.assertEqual(self.shelf(browser), [f"Ael, Magic-User, {when_shown(browser, FROZEN_MS)}"])
            browser.click("#again")
            browser.wait_for("Press any key to begin")
            self.assertEqual(self.shelf(browser), [f"Ael, {chosen}, {when_shown(browser, FROZEN_MS + 1000)}",
                                                   f"Ael, Magic-User, {when_shown(browser, FROZEN_MS)}"])
            # Print all: one print job, a sheet a page, oldest first.
            browser.js("window.printed = 0; window.print = () => { window.printed += 1; };")
            for printed, (paper, (width, height)) in enumerate(PAPERS.items(), 1):
                with self.subTest(paper=paper):
                    browser.click("#print-all")
                    self.assertEqual(browser.js("return window.printed"), printed)
                    ENGINE.needs(self, "pdf")
                    pages, text = pdf_pages_and_text(browser.pdf(width, height))
                    self.assertEqual(pages, 2)
                    self.assertEqual("".join(text.split()), "".join((first + second).decode().split()))
            # Download all: one file, oldest first, a form feed between two.
            self.assertEqual(browser.download("#download-all", None, "quorrinth-sheets.txt"), first + b"\f" + second)
            # Share, where the browser has the system's share sheet.
            with self.subTest(shared="through the share sheet"):
                browser.click("#shelf button", "Share")
                shared = browser.wait_js("return window.shared", "the share sheet")
                self.assertEqual(shared["title"], self.shelf(browser)[0])
                self.assertTrue(shared["url"].startswith(browser.js("return location.href") + "#sheet="), shared)

    def test_a_link_opened_afresh_shows_the_sheet_and_a_damaged_one_says_it_holds_none(self):
        server = StaticServer(WEB)
        with page_at(server=server, before_load=COPIED) as browser:
            run_to_end(browser)
            sheet = offered(browser)[1]
            browser.click("#share")
            link = browser.wait_js("return window.copied", "the link copied")
            self.assertIn("The link to this sheet is copied",
                          browser.js("return document.querySelector('#sheet-controls .note').textContent"))
            self.assertTrue(link.startswith(server.url + "#sheet="), link)
            label = f"Ael, Magic-User, {when_shown(browser, FROZEN_MS)}"
            with tempfile.TemporaryDirectory() as downloads, page_at(url=link, downloads=downloads) as fresh:
                said = fresh.wait_js(f"return {status_script('This link holds the sheet')}", "the shared sheet")
                self.assertEqual(said, f"This link holds the sheet of {label}.")
                self.assertEqual(fresh.js("return document.querySelectorAll('#rows > div').length"), 0, "no run")
                self.assertFalse(fresh.js("return document.getElementById('screen').checkVisibility()"))
                self.assertEqual(fresh.download("#download", None, "Ael.txt"), sheet)
                fresh.js("window.print = () => { window.printed = document.getElementById('paper').textContent; };")
                fresh.click("#print")
                self.assertEqual(fresh.js("return window.printed"), sheet.decode().replace("\r\n", "\n"))
                fresh.click("#keep")
                self.assertEqual(fresh.js("return document.getElementById('keep').textContent"), "Kept")
                kept = fresh.js("return JSON.parse(localStorage.getItem('quorrinth-sheets'))")
                self.assertEqual([(k["name"], k["class"], k["bytes"].encode("latin-1")) for k in kept],
                                 [("Ael", "Magic-User", sheet)])
                # A link damaged or cut short: the page says so, and is as
                # it is without one.
                middle = len(link) - (len(link) - link.index("=")) // 2
                damaged = link[:middle] + ("B" if link[middle] == "A" else "A") + link[middle + 1:]
                for case, url in [("damaged", damaged), ("cut short", link[:middle])]:
                    with self.subTest(link=case):
                        fresh.go("about:blank")
                        fresh.go(url)
                        fresh.wait_for("Press any key to begin")
                        self.assertEqual(fresh.js("return document.getElementById('note').checkVisibility()"
                                                  " && document.getElementById('note').textContent"),
                                         "This link holds no sheet: it is damaged or cut short.")
                        self.assertFalse(fresh.js("return document.getElementById('printout').checkVisibility()"))
                        self.assertEqual(self.shelf(fresh), [label])


# What of the page lies outside the window's width or is cut inside its
# box; the screen's box and the sheet's scroll sideways inside themselves.
CUT = """
    const cut = [];
    for (const e of document.querySelectorAll('main, main *')) {
      if (e.parentElement.closest('#screen') || e.closest('.unseen') || !e.checkVisibility() ||
          getComputedStyle(e).clipPath != 'none') continue;
      const r = e.getBoundingClientRect();
      // An inline box has no width of its own to overflow.
      const scrolls = e.id == 'screen' || e.id == 'sheet' || getComputedStyle(e).display == 'inline';
      if (r.left < 0 || r.right > innerWidth || (!scrolls && e.scrollWidth > e.clientWidth))
        cut.push(e.id || e.textContent.slice(0, 40));
    }
    return [cut, document.documentElement.scrollWidth, scrollX];"""

# The page's own texts outside the screen and the sheet, each with its
# colour and the background it stands on.
OWN_TEXTS = """
    const rgb = c => c.match(/[0-9.]+/g).map(Number);
    const back = e => {
      for (; e; e = e.parentElement) {
        const c = rgb(getComputedStyle(e).backgroundColor);
        if (c.length < 4 || c[3] > 0) return c.slice(0, 3);
      }
      return [255, 255, 255];
    };
    return Array.from(document.querySelectorAll('main *')).filter(e =>
        !e.closest('#screen, #sheet, .unseen') && e.checkVisibility() &&
        Array.from(e.childNodes).some(n => n.nodeType == Node.TEXT_NODE && n.textContent.trim()))
      .map(e => [e.textContent.trim().slice(0, 40), rgb(getComputedStyle(e).color).slice(0, 3), back(e)]);"""


class Phone(unittest.TestCase):
    def setUp(self):
        ENGINE.needs(self, "phone")

    def test_held_sideways_all_25_rows_are_in_view_without_scrolling(self):
        with page_at(phone=SIDEWAYS) as browser:
            browser.wait_for("Press any key to begin")
            width, height, at = browser.js(PLACES, ["screen"])
            self.assertEqual((width, height), (844, 390))
            self.assertGreaterEqual(at["screen"]["top"], 0)
            self.assertLessEqual(at["screen"]["bottom"], height)
            self.assertGreaterEqual(font_size(browser), 10)
            box = browser.js("const s = document.getElementById('screen');"
                             " return [s.scrollWidth - s.clientWidth, s.scrollHeight - s.clientHeight]")
            self.assertEqual(box, [0, 0])
            self.assertEqual(browser.js(CUT), [[], width, 0])
            self.assertFalse(browser.js("return document.getElementById('turn').checkVisibility()"))

    def test_upright_the_screen_takes_the_height_and_the_cursor_stays_in_view(self):
        with page_at(phone=PHONE) as browser:
            browser.wait_for("Press any key to begin")
            self.assertGreater(font_size(browser), 10)
            self.assertIn("Turn the phone on its side to see the whole screen",
                          browser.js("return document.getElementById('turn').innerText"))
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
            self.assertEqual(browser.js(CUT), [[], 390, 0])
            # The on-screen keyboard takes the lower part of the window.
            browser.resize(PHONE["width"], 120)
            browser.wait_js(cursor_in_view, "the cursor above the keyboard")
            self.assertGreater(browser.js("return scrollY"), 0)

    def test_upright_no_text_of_the_page_is_cut_and_all_of_it_reads_at_4_5_to_1(self):
        with page_at(phone=PHONE) as browser:
            browser.wait_for("Press any key to begin")
            type_keys(browser, "Aelindra" * 5 + "\ny2215")
            browser.wait_js(f"return {status_script('The run is over')}", "the end of the run")
            self.assertEqual(browser.js(CUT), [[], 390, 0])
            # The sheet of that run among the earlier ones, under the next.
            browser.click("#again")
            browser.wait_for("Press any key to begin")
            self.assertTrue(browser.js("return document.getElementById('earlier').checkVisibility()"))
            self.assertEqual(browser.js(CUT), [[], 390, 0])
            texts = browser.js(OWN_TEXTS)
            self.assertIn("Earlier characters", [name for name, _, _ in texts])
            for name, text, back in texts:
                with self.subTest(text=name):
                    self.assertGreaterEqual(contrast(text, back), 4.5)


class Taps(unittest.TestCase):
    """A whole run on a phone held either way with taps alone, but for the
    name, which its keyboard inserts in one piece."""

    # Every button and link a finger presses, that is shown, with its height.
    PRESSED = """return Array.from(document.querySelectorAll('button, a[download]'))
        .filter(e => e.checkVisibility()).map(e => [e.textContent, e.getBoundingClientRect().height]);"""

    def test_a_whole_run_by_taps_upright_and_sideways(self):
        ENGINE.needs(self, "phone", "touch")
        for phone in (PHONE, SIDEWAYS):
            with self.subTest(width=phone["width"]), page_at(phone=phone) as browser:
                self.run_by_taps(browser, "upright" if phone is PHONE else "sideways")

    def test_a_whole_run_by_clicks_on_the_rows_and_the_answers(self):
        with page_at() as browser:
            self.run_by_taps(browser, None, press=browser.click_at)

    def run_by_taps(self, browser, held, press=None):
        """A run by taps on a phone `held` upright or sideways, or by
        `press`, a mouse's clicks, in a window (the name typed)."""
        browser.wait_for("Press any key to begin")
        tap_answer(browser, "Continue", press)
        # Continue gave a blank, which the name's reader skips.
        screen = browser.wait_for("Input character's name:")
        self.assertEqual(screen.rows[11].rstrip(), "    Input character's name:")
        self.assertEqual(screen.cursor, (28, 11))
        self.assertTrue(browser.js(ROWS_IN_VIEW, [11]), "the name's prompt whole in view")
        self.assertEqual(browser.js("return document.activeElement.id"), "keys")
        if press:
            type_keys(browser, "Zoë")
        else:
            browser.insert_text("Zoë")
        browser.wait_for("name: Zoë")
        tap_answer(browser, "Done", press)
        browser.wait_for("Do you want to keep this score?")
        self.assertTrue(browser.js(ROWS_IN_VIEW, list(range(14, 21)) + [22]), "the scores and the question in view")
        tap_answer(browser, "Keep these scores", press)
        browser.wait_for("What race is the character?")
        tap_line(browser, "2=Elf", press)
        browser.wait_for("What world is the elf from?")
        tap_answer(browser, "2 Forgotten Realms", press)
        browser.wait_for("Gold Elf")
        tap_line(browser, "Gold Elf", press)
        before = browser.wait_for("Magic-User")
        answers = browser.js("return Array.from(document.querySelectorAll('#answers button'), b => b.textContent)")
        self.assertIn("5 Magic-User", answers)
        closed = browser.js("return document.querySelector('#rows > .shut').textContent.trim().split(/ +/)")
        self.assertNotIn(" ".join(closed), answers, "a closed line is no answer")
        # A tap on a closed line changes nothing.
        tap_line(browser, closed[1], press)
        self.assertEqual(browser.cells(), before)
        self.assertNotEqual(browser.js("return document.activeElement.id"), "keys")
        if held == "sideways":
            width, height, at = browser.js(PLACES, ["screen", "hint", "answers"])
            for name in at:
                with self.subTest(element=name):
                    self.assertGreaterEqual(at[name]["top"], 0)
                    self.assertLessEqual(at[name]["bottom"], height)
                    self.assertLessEqual(at[name]["right"], width)
            self.assertEqual(browser.js("return getComputedStyle(document.querySelector('h1')).display"), "block",
                             "a heading for the screen reader")
        self.assert_a_fingers_room(browser, press)
        tap_answer(browser, "5 Magic-User", press)
        browser.wait_js(f"return {status_script('The run is over')}", "the end of the run")
        sheet = browser.js("return document.getElementById('sheet').textContent")
        self.assertIn("NAME:        Zoë\n", sheet)
        self.assertIn("Magic-User", sheet)
        # At the end nothing is offered that does nothing.
        self.assertEqual(browser.js("return [document.getElementById('keys'), document.getElementById('answers'),"
                                    " document.getElementById('turn')].map(e => e.checkVisibility())"),
                         [False, False, False])
        self.assertEqual(browser.js("return document.getElementById('announce').textContent"), "")
        self.assert_a_fingers_room(browser, press)

    def assert_a_fingers_room(self, browser, press):
        """On a touch screen, every control is a finger high."""
        if press:
            return
        for label, height in browser.js(self.PRESSED):
            self.assertGreaterEqual(height, 44, label)


class OneInsertion(unittest.TestCase):
    def test_a_name_inserted_with_more_words_is_its_first_and_the_rest_is_dropped(self):
        with page_at() as browser:
            browser.wait_for("Press any key to begin")
            # At the title an insertion goes on into the name; the rest of
            # it after the word does not reach the score question.
            browser.insert_text("Aëlwyn the Long")
            browser.wait_for("Do you want to keep this score?")
            self.assertEqual(hint(browser), "y keeps these scores; any other key rolls again.")
            # There, several characters at once are dropped whole; one is a key.
            browser.js("document.getElementById('keys').focus()")
            browser.insert_text("yes")
            self.assertTrue(any("Do you want to keep this score?" in row for row in browser.cells().rows))
            browser.insert_text("y")
            browser.wait_for("What race is the character?")
            type_keys(browser, "2215")
            browser.wait_for(CLOSING)
            self.assertIn("NAME:        Aëlwyn\n", browser.js("return document.getElementById('sheet').textContent"))


class Rolls(unittest.TestCase):
    def test_a_roll_in_the_same_second_is_seen_and_roll_again_waits_for_the_next(self):
        with page_at() as browser:
            browser.wait_for("Press any key to begin")
            type_keys(browser, "Ael\n")
            first = browser.wait_for("Do you want to keep this score?").rows
            type_keys(browser, "n")
            same = "Roll 2 came in the same second as the one before, so its scores are the same."
            browser.wait_js(f"return document.getElementById('hint').textContent.startsWith({same!r})", "roll 2")
            self.assertEqual(browser.cells().rows, first)
            self.assertIn(same, browser.js("return document.getElementById('announce').textContent"))
            # Roll again takes the next second's roll, once it has come.
            browser.click("#answers button", "Roll again")
            browser.js(f"Date.now = () => {FROZEN_MS + 1000};")
            browser.wait_js("return document.getElementById('hint').textContent.startsWith('Roll 3. y keeps')",
                            "roll 3")
            self.assertNotEqual(browser.cells().rows, first)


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


def shared_link(browser):
    """Shares the sheet shown, in a page opened with COPIED; the link."""
    browser.click("#share")
    return browser.wait_js("return window.copied", "the link copied")


class CraftedLinks(unittest.TestCase):
    """A link holds a sheet the program could have made, named as the
    program names it, and nothing else."""

    def open_link(self, browser, text):
        page = browser.js("return location.href").split("#")[0]
        browser.go("about:blank")
        browser.go(page + "#sheet=" + text)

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
                    self.assertEqual(offered(browser), (file, holds["bytes"].encode("latin-1")))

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
                    self.assertIsNone(browser.js("return localStorage.getItem('quorrinth-sheets')"))
                    self.assertEqual(browser.js("return document.querySelectorAll('#shelf li').length"), 0)
                    # The printer's copy is the screen, not the link's bytes.
                    self.assertFalse(browser.js("return document.body.classList.contains('sheet-ready')"))

    def test_a_link_with_any_one_bit_flipped_holds_no_sheet(self):
        with page_at(before_load=COPIED) as browser:
            run_to_end(browser)
            text = shared_link(browser).split("#sheet=")[1]
            # Each bit of the link's bytes in turn, read as the page reads
            # a link: the bits whose flip still opened a sheet.
            opened = browser.js("""
                const text = arguments[0];
                const bytes = SheetLink.bytes(atob(text.replace(/-/g, '+').replace(/_/g, '/')));
                const link = b => btoa(SheetLink.binary(b)).replace(/[+]/g, '-').replace(/[/]/g, '_')
                                                           .replace(/=+$/, '');
                return (async () => {
                  if (!await Links.read(text)) return 'the link itself holds no sheet';
                  const opened = [];
                  for (let bit = 0; bit < bytes.length * 8; ++bit) {
                    const flipped = bytes.slice();
                    flipped[bit >> 3] ^= 1 << (bit & 7);
                    if (await Links.read(link(flipped))) opened.push(bit);
                  }
                  return [bytes.length, opened];
                })();""", text)
            self.assertIsInstance(opened, list, opened)
            self.assertGreater(opened[0], 100)
            self.assertEqual(opened[1], [])


# A browser without zlib's streams, as Safari before 16.4.
NO_STREAMS = "delete window.CompressionStream; delete window.DecompressionStream;"
LOADED_ZLIB = "return performance.getEntriesByType('resource').some(e => e.name.endsWith('/zlib.js'))"


def page_ends(engine, without_streams):
    """An engine's name, and whether the page there loads fflate's zlib:
    where it has no zlib streams, or they are taken away (`without_streams`)."""
    return engine.name, without_streams or not engine.zlib_streams


class ShareEverywhere(unittest.TestCase):
    def check_link_opens(self, making, reading):
        """A sheet shared in a page of `making`, opened in a fresh profile
        of `reading`: (engine, whether zlib's streams are taken away) each."""
        (maker, made_without), (reader, read_without) = making, reading
        server = StaticServer(WEB)
        with page_at(server=server, before_load=COPIED + (NO_STREAMS if made_without else ""),
                     engine=maker) as browser:
            run_to_end(browser)
            sheet = browser.js("return document.getElementById('sheet').textContent")
            link = shared_link(browser)
            self.assertEqual(browser.js(LOADED_ZLIB), made_without or not maker.zlib_streams,
                             "fflate's zlib only where it is needed")
            # The same server: an engine that runs no script before the
            # page's own gets its script from the page it serves.
            with page_at(url=link, server=server, before_load=NO_STREAMS if read_without else "",
                         engine=reader) as fresh:
                fresh.wait_js(f"return {status_script('This link holds the sheet of Ael, Magic-User')}",
                              "the shared sheet")
                self.assertEqual(shown_sheet(fresh), sheet)
                self.assertEqual(fresh.js(LOADED_ZLIB), read_without or not reader.zlib_streams)

    def test_a_link_made_without_zlibs_streams_opens_with_them_and_back(self):
        for made_without in (True, False):
            with self.subTest(made="without streams" if made_without else "with them"):
                self.check_link_opens((ENGINE, made_without), (ENGINE, not made_without))

    def test_a_link_made_here_opens_in_chromium_and_one_made_there_opens_here(self):
        if ENGINE is Chromium:
            self.skipTest("Chromium: the other end of this case, which each other engine runs")
        if Chromium.missing():
            self.skipTest(f"{ENGINE.name}: Chromium, the other end, is not here: {', '.join(Chromium.missing())}")
        for making, reading in [(ENGINE, Chromium), (Chromium, ENGINE)]:
            with self.subTest(made=making.name, opened=reading.name):
                self.check_link_opens((making, False), (reading, False))


# Three sheets kept by earlier runs, newest first, and the list's names of them.
KEPT = [{"id": f"kept-{n}", "name": name, "class": "Cleric", "time": FROZEN_MS - n * 60000, "file": f"{name}.txt",
         "bytes": SHEET.replace(b"Bob", name.encode()).decode("latin-1")}
        for n, name in enumerate(["Ael", "Xena", "Bob"])]
STORE_KEPT = ("if (!localStorage.getItem('quorrinth-sheets'))"
              f" localStorage.setItem('quorrinth-sheets', {json.dumps(json.dumps(KEPT))});")
# The timer that takes the Undo away after a few seconds, kept to be run
# by the test: no test waits for it. (A WebDriver may keep timers of its
# own in the page, for its scripts.)
HELD_TIMERS = """window.held = []; const later = window.setTimeout;
    window.setTimeout = (f, ms, ...rest) => window.Shelf && ms == Shelf.UNDO_MS ? (window.held.push(f), 0)
                                                                              : later(f, ms, ...rest);"""
LIST = "return Array.from(document.querySelectorAll('#shelf li > span'), s => s.textContent.split(',')[0])"
UNDO_SHOWN = "return document.getElementById('undo').checkVisibility()"


class Remove(unittest.TestCase):
    """Remove takes a sheet off the list with an Undo, until the next
    action or a few seconds."""

    def remove(self, browser, name):
        at = browser.js(LIST).index(name) + 1
        browser.click(f"#shelf li:nth-child({at}) button", "Remove")
        self.assertEqual(browser.js(LIST), [n for n in ["Ael", "Xena", "Bob"] if n != name])
        self.assertEqual(browser.js("return document.getElementById('announce').textContent"),
                         f"Removed {name}'s sheet")
        self.assertTrue(browser.js(UNDO_SHOWN))

    def test_undo_leaves_the_list_as_it_was_and_anything_else_lets_the_removal_stand(self):
        with page_at(before_load=STORE_KEPT + HELD_TIMERS) as browser:
            browser.wait_for("Press any key to begin")
            before = browser.js("return localStorage.getItem('quorrinth-sheets')")
            self.remove(browser, "Xena")
            browser.click("#undo")
            self.assertEqual(browser.js(LIST), ["Ael", "Xena", "Bob"])
            self.assertEqual(json.loads(browser.js("return localStorage.getItem('quorrinth-sheets')")),
                             json.loads(before))
            self.assertFalse(browser.js(UNDO_SHOWN))
            labels = browser.js("return Array.from(document.querySelectorAll('#shelf li > span'), s => s.textContent)")
            self.assertEqual(browser.js("return document.activeElement.getAttribute('aria-label')"),
                             f"Print the sheet of {labels[1]}")
            ends = [("a key the run takes", lambda: type_keys(browser, "A")),
                    ("a click elsewhere", lambda: browser.click("#print-all")),
                    ("a few seconds", lambda: browser.js("window.held.splice(0).forEach(f => f());"))]
            for end, act in ends:
                with self.subTest(end=end):
                    browser.js(f"localStorage.setItem('quorrinth-sheets', {json.dumps(before)});")
                    browser.reload()
                    browser.wait_for("Press any key to begin")
                    browser.js("window.print = () => {};")
                    self.remove(browser, "Xena")
                    act()
                    self.assertFalse(browser.js(UNDO_SHOWN))
                    browser.reload()
                    browser.wait_for("Press any key to begin")
                    self.assertEqual(browser.js(LIST), ["Ael", "Bob"])

    def test_on_a_phone_each_sheet_reads_as_one_block_apart_from_the_next(self):
        ENGINE.needs(self, "phone")
        with page_at(before_load=STORE_KEPT, phone=PHONE) as browser:
            browser.wait_for("Press any key to begin")
            blocks = browser.js("""return Array.from(document.querySelectorAll('#shelf li'), li => {
                const box = li.getBoundingClientRect(), style = getComputedStyle(li);
                const inside = Array.from(li.children).every(c => { const r = c.getBoundingClientRect();
                    return r.top >= box.top && r.bottom <= box.bottom && r.left >= box.left && r.right <= box.right; });
                return [box.top, box.bottom, inside, parseFloat(style.borderTopWidth), style.borderTopColor,
                        style.backgroundColor];
            });""")
            self.assertEqual(len(blocks), 3)
            body = browser.js("return getComputedStyle(document.body).backgroundColor")
            for (top, bottom, inside, border, colour, back), after in zip(blocks, blocks[1:] + [None]):
                self.assertTrue(inside, "the name and its buttons inside its block")
                self.assertGreaterEqual(border, 1)
                self.assertNotEqual(back, body)
                if after:
                    self.assertGreaterEqual(after[0] - bottom, 8, "a gap before the next")


class RoughEdges(unittest.TestCase):
    def presses(self):
        """How a visitor presses the screen here, each with its window: a
        finger on a phone where the engine has touch, and a mouse."""
        presses = [("a click", None, lambda browser: browser.click_at)]
        if not {"phone", "touch"} & ENGINE.lacks.keys():
            presses.insert(0, ("a tap", PHONE, lambda browser: browser.tap))
        return presses

    def test_a_tap_or_click_on_the_screen_answers_a_wait_for_any_key_and_no_other(self):
        cases = [
            ("the title", FROZEN_MS, "", "Press any key to begin", "Input character's name:"),
            ("no class open", frozen_ms_without_dwarf_class(), "Ael\ny111", "Press any key to end.", None),
        ]
        for pressed, phone, press in self.presses():
            for case, frozen_ms, keys, shows, then in cases:
                with self.subTest(pressed=pressed, case=case), page_at(phone=phone, frozen_ms=frozen_ms) as browser:
                    browser.wait_for("Press any key to begin")
                    type_keys(browser, keys)
                    browser.wait_for(shows)
                    browser.js("window.focused = 0; document.getElementById('keys')"
                               ".addEventListener('focus', () => { window.focused += 1; });")
                    browser.js("document.activeElement.blur()")
                    # The middle of the screen, on no line that answers.
                    tap_at(browser, "document.getElementById('rows').children[15].getBoundingClientRect()",
                           press=press(browser))
                    if then:
                        screen = browser.wait_for(then)
                        # A blank, which the name's reader skips: no letter typed.
                        self.assertEqual(screen.rows[11].rstrip(), "    Input character's name:")
                    else:
                        browser.wait_js(f"return {status_script('The run is over')}", "the end of the run")
                        self.assertEqual(browser.js("return window.focused"), 0, "no on-screen keyboard")
            # At a menu a press beside its lines does nothing.
            with self.subTest(pressed=pressed, case="a menu"), page_at(phone=phone) as browser:
                browser.wait_for("Press any key to begin")
                type_keys(browser, "Ael\ny")
                before = browser.wait_for("What race is the character?")
                tap_at(browser, "document.getElementById('rows').children[1].getBoundingClientRect()",
                       press=press(browser))
                type_keys(browser, "x")  # a key the menu ignores: once it is taken, the press was too
                self.assertEqual(browser.cells(), before)

    def test_keep_on_a_shared_sheets_page_shows_it_in_the_list_and_says_so(self):
        with page_at(before_load=COPIED) as browser:
            run_to_end(browser)
            link = shared_link(browser)
            with page_at(url=link) as fresh:
                fresh.wait_js(f"return {status_script('This link holds the sheet')}", "the shared sheet")
                self.assertFalse(fresh.js("return document.getElementById('earlier').checkVisibility()"))
                fresh.click("#keep")
                label = f"Ael, Magic-User, {when_shown(fresh, FROZEN_MS)}"
                self.assertEqual(status(fresh), f"This link holds the sheet of {label}. This browser keeps it now,"
                                                " in the list of earlier characters below.")
                self.assertTrue(fresh.js("return document.getElementById('earlier').checkVisibility()"))
                self.assertEqual(fresh.js("return Array.from(document.querySelectorAll('#shelf li > span'),"
                                          " s => s.textContent)"), [label])
                self.assertEqual(fresh.js("return document.activeElement.getAttribute('aria-label')"),
                                 f"Print the sheet of {label}")

    def test_a_new_link_in_the_same_tab_shows_its_sheet_or_says_it_holds_none(self):
        other = link_text(packed(SHEET.replace(b"Bob", b"Xena"), id="another"))
        with page_at(before_load=COPIED) as browser:
            run_to_end(browser)
            link = shared_link(browser)
            # At the end of a run, then on a shared sheet's page.
            for shown, text in [("Ael", link.split("#sheet=")[1]), ("Xena", other)]:
                with self.subTest(shows=shown):
                    browser.js(f"location.hash = 'sheet={text}';")
                    browser.wait_js(f"return {status_script('This link holds the sheet of ' + shown)}", shown)
                    self.assertIn(f"NAME:        {shown}\n", shown_sheet(browser))
            browser.js("location.hash = 'sheet=' + arguments[0];", other[:len(other) // 2])
            browser.wait_for("Press any key to begin")
            self.assertEqual(browser.js("return document.getElementById('note').textContent"), HOLDS_NONE)
            self.assertFalse(shown_sheet(browser))
            # During a run the page loads afresh with the link.
            browser.js("location.hash = 'sheet=' + arguments[0];", other)
            browser.wait_js(f"return {status_script('This link holds the sheet of Xena')}", "Xena's sheet")

    def test_turned_sideways_at_the_end_the_last_line_and_new_character_stay_in_view(self):
        ENGINE.needs(self, "phone")
        with page_at(phone=SIDEWAYS) as browser:
            run_to_end(browser)
            closing = next(y for y, row in enumerate(browser.cells().rows) if CLOSING in row)
            self.assertTrue(browser.js(ROWS_IN_VIEW, [closing]), "the run's last line in view")
            width, height, at = browser.js(PLACES, ["status-text", "again"])
            for name in at:
                with self.subTest(element=name):
                    self.assertGreaterEqual(at[name]["top"], 0)
                    self.assertLessEqual(at[name]["bottom"], height)
                    self.assertLessEqual(at[name]["right"], width)

    def test_a_closed_line_on_the_screen_is_heard_as_unavailable(self):
        with page_at() as browser:
            browser.wait_for("Press any key to begin")
            type_keys(browser, "Ael\ny2211")
            browser.wait_for("5              Magic-User")
            closed = browser.js("return Array.from(document.querySelectorAll('#rows > .shut'),"
                                " r => r.textContent.trim().replace(/ +/g, ' '))")
            self.assertGreater(len(closed), 0)
            # What each closed row says after its text, where the eye does
            # not see it.
            said = browser.js("""return Array.from(document.querySelectorAll('#rows > .shut'), row => {
                const after = getComputedStyle(row, '::after');
                return [after.content, after.clipPath, after.position];
            });""")
            self.assertEqual(said, [['", unavailable"', "inset(50%)", "absolute"]] * len(closed))
            with self.subTest(heard="in the tree that a screen reader reads"):
                ENGINE.needs(self, "accessibility tree")
                texts = [node["name"]["value"] for node in browser.cdp("Accessibility.getFullAXTree")["nodes"]
                         if node.get("role", {}).get("value") == "StaticText" and "value" in node.get("name", {})]
                heard = " ".join(" ".join(texts).split())
                for line in closed:
                    self.assertRegex(heard, f"{line.split()[-1]} ?, unavailable", line)
                self.assertEqual(texts.count(", unavailable"), len(closed))


POLICY = "script-src 'self' 'wasm-unsafe-eval'"


class PolicyServer(StaticServer):
    """A folder over http whose every answer carries a content security
    policy that takes scripts from the site alone."""

    def __init__(self, folder):
        class WithPolicy(Quiet):
            inline_before_load = False

            def end_headers(self):
                self.send_header("Content-Security-Policy", POLICY)
                super().end_headers()

        super().__init__(folder, WithPolicy)


# Each script the policy refused, by its directive and what it refused.
WATCH_POLICY = ("window.refused = []; document.addEventListener('securitypolicyviolation',"
                " e => window.refused.push(e.violatedDirective + ' ' + e.blockedURI));")


class AnyHost(unittest.TestCase):
    def test_a_page_served_with_a_policy_of_scripts_from_the_site_alone_runs(self):
        for case, streams in [("with zlib's streams", ""), ("without them", NO_STREAMS)]:
            with self.subTest(case=case), page_at(server=PolicyServer(WEB),
                                                  before_load=WATCH_POLICY + COPIED + streams) as browser:
                run_to_end(browser)
                link = shared_link(browser)
                browser.go("about:blank")
                browser.go(link)
                browser.wait_js(f"return {status_script('This link holds the sheet of Ael')}", "the shared sheet")
                self.assertEqual(browser.js(LOADED_ZLIB), bool(streams) or not ENGINE.zlib_streams)
                self.assertEqual(browser.js("return window.refused"), [])
                # The test's own script, where the engine runs none before
                # the page's, is a file of the site too.
                self.assertEqual(browser.js("return document.scripts.length"),
                                 browser.js("return Array.from(document.scripts).filter(s => s.src).length"),
                                 "no script in the page itself")


@contextlib.contextmanager
def page_under(host, phone=None, before_load=""):
    """The page served from this machine and opened as http://HOST:PORT/:
    its server is the browser's proxy for any address but this machine's.
    Under a name that is not this machine's the page is no secure context:
    no service worker, no clipboard."""
    server = StaticServer(WEB)
    with page_at(url=server.url.replace("127.0.0.1", host), server=server, phone=phone, before_load=before_load,
                 proxy=server.proxy) as browser:
        yield browser


# The page in a column of a phone's width, in a window that cannot be one.
PHONE_COLUMN = ("document.addEventListener('DOMContentLoaded', () => {"
                f" document.documentElement.style.width = '{PHONE['width']}px'; }});")


class Codes(unittest.TestCase):
    """A code to scan holds the sheet's link, where a phone could open it."""

    def code_of(self, browser, svg):
        """The code that the script `svg` finds, once shown, read back from
        a screenshot: what it holds, its error correction, the CSS pixels
        of a module, and whether it stands whole in the window."""
        side = int(browser.wait_js(f"const svg = {svg}; return svg && svg.getAttribute('viewBox')",
                                   "the code").split()[2])
        left, right, width, room = browser.js(
            f"const r = ({svg}).getBoundingClientRect(); return [r.left, r.right, r.width, innerWidth];")
        browser.js(f"({svg}).scrollIntoView({{block: 'center'}});")
        png = browser.screenshot(f"return {svg};")
        return read_code(png), error_correction(png, side), width / side, 0 <= left and right <= room

    def test_a_code_read_back_from_a_screenshot_is_the_link_on_a_phone(self):
        if not shutil.which("zbarimg"):
            self.skipTest("zbarimg (zbar-tools), which reads the code, is not here")
        # Where the window cannot be a phone's, the page takes a column of
        # its width, which draws the code as small as a phone does.
        phone = None if "phone" in ENGINE.lacks else PHONE
        if not phone:
            with self.subTest(window="a phone's, 390 px wide"):
                ENGINE.needs(self, "phone")
        with page_under("quorrinth.test", phone=phone, before_load="" if phone else PHONE_COLUMN) as browser:
            run_to_end(browser)
            self.assertEqual(browser.js("return Array.from(document.querySelectorAll('.no-code'))"
                                        ".filter(p => p.checkVisibility()).length"), 0, "a code is offered")
            browser.click("#share")
            # No clipboard on a page of plain http from another host: the
            # link stands there to copy by hand.
            link = browser.wait_js("const a = document.querySelector('#sheet-controls .note a'); return a && a.href",
                                   "the link to copy")
            self.assertTrue(link.startswith("http://quorrinth.test:"), link)

            def finished():
                browser.click("#show-code")
                return "document.querySelector('#code svg')"

            def listed():
                browser.click("#again")
                browser.wait_for("Press any key to begin")
                browser.click("#shelf li button", "Show a code")
                return "document.querySelector('#shelf li .code svg')"

            def shared():
                browser.go("about:blank")
                browser.go(link)
                browser.wait_js(f"return {status_script('holds the sheet')}", "the shared sheet")
                browser.click("#show-code")
                return "document.querySelector('#code svg')"

            for place, show in [("the finished sheet", finished), ("the list", listed),
                                ("a shared sheet's page", shared)]:
                with self.subTest(place=place):
                    read, level, module, whole = self.code_of(browser, show())
                    self.assertEqual(read, link)
                    self.assertIn(level, "MQH")
                    self.assertGreaterEqual(module, 3)
                    self.assertTrue(whole, "the code and its quiet zone whole in the window")

    def test_on_this_machines_own_address_no_code_is_offered_and_the_page_says_why(self):
        for host in ["127.0.0.1", "localhost", "quorrinth.localhost"]:
            with self.subTest(host=host), page_under(host) as browser:
                run_to_end(browser)
                self.assertFalse(browser.js("return document.getElementById('show-code').checkVisibility()"))
                said = browser.js("return Array.from(document.querySelectorAll('.no-code'))"
                                  ".filter(p => p.checkVisibility()).map(p => p.textContent)")
                self.assertEqual(said, [f"No code to scan is offered: this page's address, {host}, is this machine's"
                                        " own, and a phone would not reach it."])
                browser.click("#again")
                browser.wait_for("Press any key to begin")
                self.assertEqual(browser.js("return document.querySelectorAll('#shelf li').length"), 1)
                self.assertEqual(browser.js("return Array.from(document.querySelectorAll('#shelf button'),"
                                            " b => b.textContent)"), ["Print", "Share", "Remove"])
                self.assertEqual(len(browser.js("return Array.from(document.querySelectorAll('.no-code'))"
                                                ".filter(p => p.checkVisibility())")), 1)


def font_size(browser):
    return browser.js("return parseFloat(getComputedStyle(document.getElementById('screen')).fontSize)")


if __name__ == "__main__":
    if len(sys.argv) < 4 or sys.argv[1] not in ENGINES:
        raise SystemExit(__doc__)
    ENGINE = ENGINES[sys.argv[1]]
    WEB, TERMINAL = os.path.abspath(sys.argv[2]), os.path.abspath(sys.argv[3])
    unittest.main(argv=sys.argv[:1] + sys.argv[4:], verbosity=2)
