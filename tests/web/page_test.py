"""The web page in headless Chromium: the links that hold a sheet, the
codes that show one, the list of kept sheets, and the page on a host of
its own.

    /usr/bin/python3 tests/web/page_test.py BUILD-WEB-FOLDER TERMINAL-BINARY
"""
import base64
import contextlib
import json
import os
import struct
import subprocess
import sys
import tempfile
import unittest
import zlib

from selenium import webdriver
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.by import By

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import web_test  # noqa: E402
from engines import PHONE, SIDEWAYS, Chromium  # noqa: E402
from page_session import Quiet, StaticServer  # noqa: E402
from web_test import (COPIED, CLOSING, FROZEN_MS, PLACES, ROWS_IN_VIEW,  # noqa: E402
                      frozen_ms_without_dwarf_class, page_at, run_to_end, status, status_script, tap_at, type_keys,
                      when_shown)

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


# A browser without zlib's streams, as Safari before 16.4.
NO_STREAMS = "delete window.CompressionStream; delete window.DecompressionStream;"
LOADED_ZLIB = "return performance.getEntriesByType('resource').some(e => e.name.endsWith('/zlib.js'))"


class ShareEverywhere(unittest.TestCase):
    def test_a_link_made_without_zlibs_streams_opens_with_them_and_back(self):
        for making, reading in [(NO_STREAMS, ""), ("", NO_STREAMS)]:
            with self.subTest(made="without streams" if making else "with streams"), \
                 page_at(before_load=COPIED + making) as browser:
                run_to_end(browser)
                sheet = browser.js("return document.getElementById('sheet').textContent")
                browser.driver.find_element(By.ID, "share").click()
                link = browser.wait_js("return window.copied", "the link copied")
                self.assertEqual(browser.js(LOADED_ZLIB), bool(making), "fflate's zlib only where it is needed")
                with page_at(url=link, before_load=reading) as fresh:
                    fresh.wait_js(f"return {status_script('This link holds the sheet of Ael, Magic-User')}",
                                  "the shared sheet")
                    self.assertEqual(shown_sheet(fresh), sheet)
                    self.assertEqual(fresh.js(LOADED_ZLIB), bool(reading))


# Three sheets kept by earlier runs, newest first, and the list's names of them.
KEPT = [{"id": f"kept-{n}", "name": name, "class": "Cleric", "time": FROZEN_MS - n * 60000, "file": f"{name}.txt",
         "bytes": SHEET.replace(b"Bob", name.encode()).decode("latin-1")}
        for n, name in enumerate(["Ael", "Xena", "Bob"])]
STORE_KEPT = ("if (!localStorage.getItem('quorrinth-sheets'))"
              f" localStorage.setItem('quorrinth-sheets', {json.dumps(json.dumps(KEPT))});")
# The timers of a few seconds, kept to be run by the test: no test waits for them.
HELD_TIMERS = """window.held = []; const later = window.setTimeout;
    window.setTimeout = (f, ms, ...rest) => ms >= 5000 ? window.held.push(f) : later(f, ms, ...rest);"""
LIST = "return Array.from(document.querySelectorAll('#shelf li > span'), s => s.textContent.split(',')[0])"
REMOVE = "//*[@id='shelf']/li[span[starts-with(., '{}')]]/button[.='Remove']"


class Remove(unittest.TestCase):
    """Remove takes a sheet off the list with an Undo, until the next
    action or a few seconds."""

    def remove(self, browser, name):
        browser.driver.find_element(By.XPATH, REMOVE.format(name)).click()
        self.assertEqual(browser.js(LIST), [n for n in ["Ael", "Xena", "Bob"] if n != name])
        self.assertEqual(browser.js("return document.getElementById('announce').textContent"),
                         f"Removed {name}'s sheet")
        self.assertTrue(browser.driver.find_element(By.ID, "undo").is_displayed())

    def test_undo_leaves_the_list_as_it_was_and_anything_else_lets_the_removal_stand(self):
        with page_at(before_load=STORE_KEPT + HELD_TIMERS) as browser:
            browser.wait_for("Press any key to begin")
            before = browser.js("return localStorage.getItem('quorrinth-sheets')")
            self.remove(browser, "Xena")
            browser.driver.find_element(By.ID, "undo").click()
            self.assertEqual(browser.js(LIST), ["Ael", "Xena", "Bob"])
            self.assertEqual(json.loads(browser.js("return localStorage.getItem('quorrinth-sheets')")),
                             json.loads(before))
            self.assertFalse(browser.driver.find_element(By.ID, "undo").is_displayed())
            labels = browser.js("return Array.from(document.querySelectorAll('#shelf li > span'), s => s.textContent)")
            self.assertEqual(browser.js("return document.activeElement.getAttribute('aria-label')"),
                             f"Print the sheet of {labels[1]}")
            ends = [("a key the run takes", lambda: type_keys(browser, "A")),
                    ("a click elsewhere", lambda: browser.driver.find_element(By.ID, "print-all").click()),
                    ("a few seconds", lambda: browser.js("window.held.splice(0).forEach(f => f());"))]
            browser.js("window.print = () => {};")
            for end, act in ends:
                with self.subTest(end=end):
                    browser.js(f"localStorage.setItem('quorrinth-sheets', {json.dumps(before)});")
                    browser.driver.refresh()
                    browser.wait_for("Press any key to begin")
                    self.remove(browser, "Xena")
                    act()
                    self.assertFalse(browser.driver.find_element(By.ID, "undo").is_displayed())
                    browser.driver.refresh()
                    browser.wait_for("Press any key to begin")
                    self.assertEqual(browser.js(LIST), ["Ael", "Bob"])

    def test_on_a_phone_each_sheet_reads_as_one_block_apart_from_the_next(self):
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
    def test_a_tap_on_the_screen_answers_a_wait_for_any_key_and_no_other(self):
        cases = [
            ("the title", FROZEN_MS, "", "Press any key to begin", "Input character's name:"),
            ("no class open", frozen_ms_without_dwarf_class(), "Ael\ny111", "Press any key to end.", None),
        ]
        for case, frozen_ms, keys, shows, then in cases:
            with self.subTest(case=case), page_at(phone=PHONE, frozen_ms=frozen_ms) as browser:
                browser.wait_for("Press any key to begin")
                type_keys(browser, keys)
                browser.wait_for(shows)
                browser.js("window.focused = 0; document.getElementById('keys')"
                           ".addEventListener('focus', () => { window.focused += 1; });")
                browser.js("document.activeElement.blur()")
                # The middle of the screen, on no line that answers.
                tap_at(browser, "document.getElementById('rows').children[15].getBoundingClientRect()")
                if then:
                    screen = browser.wait_for(then)
                    # A blank, which the name's reader skips: no letter typed.
                    self.assertEqual(screen.rows[11].rstrip(), "    Input character's name:")
                else:
                    browser.wait_js(f"return {status_script('The run is over')}", "the end of the run")
                    self.assertEqual(browser.js("return window.focused"), 0, "no on-screen keyboard")
        # At a menu a tap beside its lines does nothing.
        with page_at(phone=PHONE) as browser:
            browser.wait_for("Press any key to begin")
            type_keys(browser, "Ael\ny")
            before = browser.wait_for("What race is the character?")
            tap_at(browser, "document.getElementById('rows').children[1].getBoundingClientRect()")
            type_keys(browser, "x")  # a key the menu ignores: once it is taken, the tap was too
            self.assertEqual(browser.cells(), before)

    def test_keep_on_a_shared_sheets_page_shows_it_in_the_list_and_says_so(self):
        with page_at(before_load=COPIED) as browser:
            run_to_end(browser)
            browser.driver.find_element(By.ID, "share").click()
            link = browser.wait_js("return window.copied", "the link copied")
            with page_at(url=link) as fresh:
                fresh.wait_js(f"return {status_script('This link holds the sheet')}", "the shared sheet")
                self.assertFalse(fresh.driver.find_element(By.ID, "earlier").is_displayed())
                fresh.driver.find_element(By.ID, "keep").click()
                label = f"Ael, Magic-User, {when_shown(fresh, FROZEN_MS)}"
                self.assertEqual(status(fresh), f"This link holds the sheet of {label}. This browser keeps it now,"
                                                " in the list of earlier characters below.")
                self.assertTrue(fresh.driver.find_element(By.ID, "earlier").is_displayed())
                self.assertEqual(fresh.js("return Array.from(document.querySelectorAll('#shelf li > span'),"
                                          " s => s.textContent)"), [label])
                self.assertEqual(fresh.js("return document.activeElement.getAttribute('aria-label')"),
                                 f"Print the sheet of {label}")

    def test_a_new_link_in_the_same_tab_shows_its_sheet_or_says_it_holds_none(self):
        other = link_text(packed(SHEET.replace(b"Bob", b"Xena"), id="another"))
        with page_at(before_load=COPIED) as browser:
            run_to_end(browser)
            browser.driver.find_element(By.ID, "share").click()
            link = browser.wait_js("return window.copied", "the link copied")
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
            texts = [node["name"]["value"] for node in browser.cdp("Accessibility.getFullAXTree")["nodes"]
                     if node.get("role", {}).get("value") == "StaticText" and "value" in node.get("name", {})]
            heard = " ".join(texts)
            for line in closed:
                with self.subTest(line=line):
                    self.assertRegex(" ".join(heard.split()), f"{line.split()[-1]} ?, unavailable")
            self.assertEqual(texts.count(", unavailable"), len(closed))


POLICY = "script-src 'self' 'wasm-unsafe-eval'"


class PolicyServer(StaticServer):
    """A folder over http whose every answer carries a content security
    policy that takes scripts from the site alone."""

    def __init__(self, folder):
        class WithPolicy(Quiet):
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
            with self.subTest(case=case), page_at(server=PolicyServer(web_test.WEB),
                                                  before_load=WATCH_POLICY + COPIED + streams) as browser:
                run_to_end(browser)
                browser.driver.find_element(By.ID, "share").click()
                link = browser.wait_js("return window.copied", "the link copied")
                browser.driver.get("about:blank")
                browser.driver.get(link)
                browser.wait_js(f"return {status_script('This link holds the sheet of Ael')}", "the shared sheet")
                self.assertEqual(browser.js(LOADED_ZLIB), bool(streams))
                self.assertEqual(browser.js("return window.refused"), [])
                self.assertEqual(browser.js("return document.scripts.length"),
                                 browser.js("return Array.from(document.scripts).filter(s => s.src).length"),
                                 "no script in the page itself")


class NamedBrowser(Chromium):
    """Headless Chromium as engines.py makes it, that finds the page's server
    under `host` too: an address that is not this machine's to the page
    (and no secure context: no service worker, no clipboard)."""

    def __init__(self, host, size=(1200, 1000)):
        self.downloads, self.phone = None, None
        self.profile = tempfile.mkdtemp(prefix="quorrinth-chromium-")
        options = webdriver.ChromeOptions()
        options.binary_location = self.BINARY
        for flag in ["--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
                     "--disable-background-networking", "--disable-component-update", "--disable-sync",
                     f"--user-data-dir={self.profile}", "--window-size={},{}".format(*size),
                     f"--host-resolver-rules=MAP {host} 127.0.0.1"]:
            options.add_argument(flag)
        if os.geteuid() == 0:
            options.add_argument("--no-sandbox")
        self.driver = webdriver.Chrome(service=Service(executable_path=self.DRIVER), options=options)


@contextlib.contextmanager
def page_under(host, phone=None):
    """The page served from this machine and opened as http://HOST:PORT/."""
    server = StaticServer(web_test.WEB)
    browser = NamedBrowser(host)
    try:
        if phone:
            browser.cdp("Emulation.setDeviceMetricsOverride", **phone)
            browser.cdp("Emulation.setTouchEmulationEnabled", enabled=True, maxTouchPoints=5)
        browser.open(server.url.replace("127.0.0.1", host), before_load=f"Date.now = () => {FROZEN_MS};")
        yield browser
    finally:
        browser.quit()
        server.close()


def png_pixels(png):
    """The rows of an 8-bit RGB or RGBA PNG's pixels, each a list of
    (r, g, b)."""
    width, height, depth, colour = struct.unpack(">IIBB", png[16:26])
    assert depth == 8 and colour in (2, 6), (depth, colour)
    data, at = b"", 8
    while at < len(png):
        length, kind = struct.unpack(">I4s", png[at:at + 8])
        if kind == b"IDAT":
            data += png[at + 8:at + 8 + length]
        at += 12 + length
    raw, step = zlib.decompress(data), 3 if colour == 2 else 4
    stride, rows, prior = width * step, [], bytearray(width * step)
    for y in range(height):
        kind, line = raw[y * (stride + 1)], bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            left = line[i - step] if i >= step else 0
            up, corner = prior[i], prior[i - step] if i >= step else 0
            if kind == 1:
                line[i] = (line[i] + left) & 255
            elif kind == 2:
                line[i] = (line[i] + up) & 255
            elif kind == 3:
                line[i] = (line[i] + (left + up) // 2) & 255
            elif kind == 4:
                p = left + up - corner
                near = min((abs(p - left), left), (abs(p - up), up), (abs(p - corner), corner), key=lambda c: c[0])
                line[i] = (line[i] + near[1]) & 255
        rows.append([tuple(line[x * step:x * step + 3]) for x in range(width)])
        prior = line
    return rows


def error_correction(png, side):
    """The error correction level that a screenshot of a code says in
    its format bits, the code `side` modules wide with a quiet zone of 4."""
    pixels = png_pixels(png)
    module = len(pixels[0]) / side

    def dark(x, y):
        r, g, b = pixels[int((y + 4.5) * module)][int((x + 4.5) * module)]
        return r + g + b < 384

    places = [(8, i) for i in range(6)] + [(8, 7), (8, 8), (7, 8)] + [(14 - i, 8) for i in range(9, 15)]
    bits = sum(dark(x, y) << i for i, (x, y) in enumerate(places))
    return "MLHQ"[((bits >> 10) ^ 0b10101) >> 3]


def read_code(png):
    """What zbarimg reads in a screenshot."""
    with tempfile.NamedTemporaryFile(suffix=".png") as f:
        f.write(png)
        f.flush()
        return subprocess.run(["zbarimg", "--raw", "-q", f.name], capture_output=True, text=True,
                              check=True).stdout.rstrip("\n")


class Codes(unittest.TestCase):
    """A code to scan holds the sheet's link, where a phone could open it."""

    def code_of(self, browser, button):
        """Presses `button`, a Show a code, and reads its code back from a
        screenshot: what it holds, its error correction, the CSS pixels of
        a module, and whether it stands whole in the window."""
        browser.js("window.pressed = arguments[0];", button)
        button.click()
        svg = browser.wait_js("""const item = window.pressed.closest('li');
            return (item ? item.querySelector('.code') : document.getElementById('code')).querySelector('svg');""",
                              "the code")
        side = int(svg.get_dom_attribute("viewBox").split()[2])
        left, right, width, room = browser.js(
            "const r = arguments[0].getBoundingClientRect(); return [r.left, r.right, r.width, innerWidth];", svg)
        browser.js("arguments[0].scrollIntoView({block: 'center'});", svg)
        png = svg.screenshot_as_png
        return read_code(png), error_correction(png, side), width / side, 0 <= left and right <= room

    def test_a_code_read_back_from_a_screenshot_is_the_link_on_a_phone(self):
        with page_under("quorrinth.test", phone=PHONE) as browser:
            run_to_end(browser)
            self.assertEqual(browser.js("return Array.from(document.querySelectorAll('.no-code'))"
                                        ".filter(p => p.checkVisibility()).length"), 0, "a code is offered")
            browser.driver.find_element(By.ID, "share").click()
            # No clipboard on a page of plain http from another host: the
            # link stands there to copy by hand.
            link = browser.wait_js("const a = document.querySelector('#sheet-controls .note a'); return a && a.href",
                                   "the link to copy")
            self.assertTrue(link.startswith("http://quorrinth.test:"), link)
            def finished():
                return browser.driver.find_element(By.ID, "show-code")

            def listed():
                browser.driver.find_element(By.ID, "again").click()
                browser.wait_for("Press any key to begin")
                return browser.driver.find_element(By.CSS_SELECTOR, "#shelf li button[aria-label^='Show a code']")

            def shared():
                browser.driver.get("about:blank")
                browser.driver.get(link)
                browser.wait_js(f"return {status_script('holds the sheet')}", "the shared sheet")
                return browser.driver.find_element(By.ID, "show-code")

            codes = [("the finished sheet", finished), ("the list", listed), ("a shared sheet's page", shared)]
            for place, button in codes:
                with self.subTest(place=place):
                    read, level, module, whole = self.code_of(browser, button())
                    self.assertEqual(read, link)
                    self.assertIn(level, "MQH")
                    self.assertGreaterEqual(module, 3)
                    self.assertTrue(whole, "the code and its quiet zone whole in 390 px")

    def test_on_this_machines_own_address_no_code_is_offered_and_the_page_says_why(self):
        for host in ["127.0.0.1", "localhost", "quorrinth.localhost"]:
            with self.subTest(host=host), page_under(host) as browser:
                run_to_end(browser)
                self.assertFalse(browser.driver.find_element(By.ID, "show-code").is_displayed())
                said = browser.js("return Array.from(document.querySelectorAll('.no-code'))"
                                  ".filter(p => p.checkVisibility()).map(p => p.textContent)")
                self.assertEqual(said, [f"No code to scan is offered: this page's address, {host}, is this machine's"
                                        " own, and a phone would not reach it."])
                browser.driver.find_element(By.ID, "again").click()
                browser.wait_for("Press any key to begin")
                self.assertEqual(browser.js("return document.querySelectorAll('#shelf li').length"), 1)
                self.assertEqual(browser.js("return Array.from(document.querySelectorAll('#shelf button'),"
                                            " b => b.textContent)"), ["Print", "Share", "Remove"])
                self.assertEqual(len(browser.js("return Array.from(document.querySelectorAll('.no-code'))"
                                                ".filter(p => p.checkVisibility())")), 1)


if __name__ == "__main__":
    if len(sys.argv) < 3:
        raise SystemExit(__doc__)
    web_test.ENGINE = Chromium
    web_test.WEB, web_test.TERMINAL = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    unittest.main(argv=sys.argv[:1] + sys.argv[3:], verbosity=2)
