"""The browsers the page is tested in, each behind the same few verbs:
open a page in a fresh profile, run a script in it, type keys, click,
tap, drag the mouse, insert text as an on-screen keyboard does, print to
a PDF, take a screenshot of an element, and read a download. What an
engine cannot do it names in `lacks`, with the reason, and a case that
needs it is skipped there.

    Chromium   Debian's chromium and chromedriver, headless (selenium)
    Firefox    Debian's firefox-esr, headless, over WebDriver BiDi
               (puppeteer-core in firefox_bridge.js)
    WebKitGTK  Debian's MiniBrowser through WebKitWebDriver, under Xvfb
    WPE        WPE WebKit 2.38: cog --platform=headless through WPEWebDriver

Debian's selenium: run with /usr/bin/python3.
"""
import base64
import html
import json
import os
import shutil
import subprocess
import tempfile
import time

from selenium import webdriver
from selenium.common.exceptions import WebDriverException
from selenium.webdriver.chrome.service import Service as ChromeService
from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.actions import interaction
from selenium.webdriver.common.actions.action_builder import ActionBuilder
from selenium.webdriver.common.actions.pointer_input import PointerInput
from selenium.webdriver.common.keys import Keys
from selenium.webdriver.common.options import ArgOptions

import png_image
from page_session import HOST_SHOWN, UNSEEN, ScreenCells

HERE = os.path.dirname(os.path.abspath(__file__))

# A phone's screen, upright and on its side: CSS pixels, device pixels to
# one of them.
PHONE = {"width": 390, "height": 844, "deviceScaleFactor": 3, "mobile": True}
SIDEWAYS = {**PHONE, "width": 844, "height": 390}

# How long a wait for the page goes on before the case fails: long enough
# for the slowest engine on a busy machine, never a pause of its own.
PATIENCE = 30


class Engine:
    """One browser window in a profile of its own.

    `size` is the window's inner size; `phone` (PHONE or SIDEWAYS) a
    phone's screen in its place, with touch where the engine has it.
    `downloads` is a folder that downloads go to. `proxy` (HOST:PORT) is
    an http proxy for every address but this machine's own."""

    name = ""
    # What the engine cannot do: an ability's name to the reason.
    lacks = {}
    # Whether it runs a script before a document's own (else the test's
    # server writes it into the page it serves).
    preloads = True
    # Whether it has zlib's CompressionStream and DecompressionStream, or
    # the page loads its own deflate there.
    zlib_streams = True

    @classmethod
    def needs(cls, test, *abilities):
        """Skips `test` where the engine lacks one of `abilities`."""
        for ability in abilities:
            if ability in cls.lacks:
                test.skipTest(f"{cls.name}: {cls.lacks[ability]}")

    def js(self, body, *args):
        """Runs `body` as a function's with `args`; returns what it
        returns, a promise's value once it settles."""
        raise NotImplementedError

    def cells(self):
        """The screen: its rows' text, each cell's colours and the cursor.

        A row is runs of cells of the same colours, each as wide as its
        cells (a run of wide characters two cells each)."""
        rows, runs, cursor = self.js("""
            const rows = Array.from(document.querySelectorAll('#rows > div'));
            const cursor = document.getElementById('cursor').dataset;
            return [rows.map(r => r.textContent),
                    rows.map(r => Array.from(r.children).map(s => [s.className, s.style.width, s.textContent])),
                    [Number(cursor.x), Number(cursor.y)]];""")
        colours = []
        for row in runs:
            for name, width, text in row:
                parts = dict((p[0], p[1:]) for p in name.split() if p[0] in "fb")
                parts = {part: HOST_SHOWN[part] if n == "d" else n for part, n in parts.items()}
                cells = int(width.removesuffix("ch"))
                each = cells // max(len(text), 1)  # a run of wide characters: two cells each
                for ch in text if text else " " * cells:
                    colours += [(UNSEEN if ch == " " else parts["f"], parts["b"])] * each
        return ScreenCells(rows, colours, tuple(cursor))

    def wait_for(self, text, seconds=PATIENCE):
        end = time.monotonic() + seconds
        while True:
            screen = self.cells()
            if any(text in row for row in screen.rows):
                return screen
            if time.monotonic() > end:
                raise AssertionError(f"the page never showed {text!r}:\n" + "\n".join(screen.rows))
            time.sleep(0.02)

    def wait_js(self, script, what, seconds=PATIENCE):
        """Waits until `script` returns a true value, and returns it."""
        end = time.monotonic() + seconds
        while not (value := self.js(script)):
            if time.monotonic() > end:
                raise AssertionError(f"the page never came to {what}")
            time.sleep(0.02)
        return value

    def open(self, url, before_load=""):
        """Loads `url`, `before_load` run first in each of its documents."""
        raise NotImplementedError

    def go(self, url):
        raise NotImplementedError

    def reload(self):
        raise NotImplementedError

    def type(self, keys):
        """Presses and lets go each key: a character, or one of
        selenium's Keys (WebDriver's code points)."""
        raise NotImplementedError

    def chord(self, *keys):
        """Holds `keys` down together (Keys.CONTROL, "c")."""
        raise NotImplementedError

    def click(self, selector, text=None):
        """A mouse's click on the first element of `selector` whose text
        is `text` (any when None)."""
        raise NotImplementedError

    def click_at(self, x, y):
        """A mouse's click at a point of the window (CSS pixels)."""
        self.drag([(x, y)])

    def drag(self, points):
        """The mouse's button pressed at the first point, moved through the
        rest and let go at the last."""
        raise NotImplementedError

    def tap(self, x, y):
        """A finger's tap at a point of the window."""
        raise NotImplementedError

    def insert_text(self, text):
        """Text put into the focused field in one piece, as an on-screen
        keyboard commits a word or a suggestion: no key presses."""
        self.js("document.execCommand('insertText', false, arguments[0]);", text)

    def compose(self, text):
        """An input method's word in the making, not yet committed."""
        raise NotImplementedError

    def pdf(self, width, height):
        """The page printed on paper of `width` x `height` inches."""
        raise NotImplementedError

    def screenshot(self, script, *args):
        """A PNG of the element that `script` returns, as the screen shows it."""
        raise NotImplementedError

    def resize(self, width, height):
        """The window's inner size changes, as an on-screen keyboard that
        opens changes a phone's."""
        raise NotImplementedError

    def scripts(self, enabled):
        """Turns JavaScript on or off for the documents loaded next."""
        raise NotImplementedError

    def download(self, selector, text, name):
        """The bytes of file `name` that a click on the link saves."""
        self.click(selector, text)
        path = os.path.join(self.downloads, name)
        end = time.monotonic() + PATIENCE
        # A download is written under another name and moved to its own
        # once whole.
        while not os.path.exists(path):
            if time.monotonic() > end:
                raise AssertionError(f"{name} was never downloaded: {os.listdir(self.downloads)}")
            time.sleep(0.05)
        with open(path, "rb") as f:
            return f.read()

    def quit(self):
        raise NotImplementedError


class WebDriverEngine(Engine):
    """An engine that selenium drives through its WebDriver."""

    driver = None

    def js(self, body, *args):
        return self.driver.execute_script(body, *args)

    def open(self, url, before_load=""):
        self.go(url)

    def go(self, url):
        self.driver.get(url)

    def reload(self):
        self.driver.refresh()

    def type(self, keys):
        if keys:
            ActionChains(self.driver).send_keys(keys).perform()

    def chord(self, *keys):
        actions = ActionChains(self.driver)
        for key in keys:
            actions.key_down(key)
        for key in reversed(keys):
            actions.key_up(key)
        actions.perform()

    def element(self, selector, text=None):
        found = self.js("return Array.from(document.querySelectorAll(arguments[0]))"
                        ".find(e => arguments[1] == null || e.textContent == arguments[1])", selector, text)
        if found is None:
            raise AssertionError(f"the page has no {selector} {text or ''}")
        return found

    def click(self, selector, text=None):
        self.element(selector, text).click()

    def screenshot(self, script, *args):
        return self.js(script, *args).screenshot_as_png

    def drag(self, points):
        actions = ActionBuilder(self.driver)
        (x, y), rest = points[0], points[1:]
        actions.pointer_action.move_to_location(round(x), round(y)).pointer_down()
        for x, y in rest:
            actions.pointer_action.move_to_location(round(x), round(y))
        actions.pointer_action.pointer_up()
        actions.perform()

    def tap(self, x, y):
        actions = ActionBuilder(self.driver, mouse=PointerInput(interaction.POINTER_TOUCH, "finger"))
        actions.pointer_action.move_to_location(round(x), round(y)).pointer_down().pointer_up()
        actions.perform()

    def quit(self):
        self.driver.quit()


class Chromium(WebDriverEngine):
    """Headless Chromium with no traffic but the page's. DevTools' own
    calls give it touch, input methods, PDFs and a device's screen."""

    name = "Chromium"
    BINARY = "/usr/bin/chromium"
    DRIVER = "/usr/bin/chromedriver"
    lacks = {}

    @classmethod
    def missing(cls):
        return [path for path in (cls.BINARY, cls.DRIVER) if not os.access(path, os.X_OK)]

    def __init__(self, downloads=None, size=(1200, 1000), phone=None, proxy=None):
        self.downloads = downloads
        self.profile = tempfile.mkdtemp(prefix="quorrinth-chromium-")
        options = webdriver.ChromeOptions()
        options.binary_location = self.BINARY
        for flag in ["--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
                     "--disable-background-networking", "--disable-component-update", "--disable-sync",
                     f"--user-data-dir={self.profile}", "--window-size={},{}".format(*size)]:
            options.add_argument(flag)
        if proxy:
            options.add_argument(f"--proxy-server=http://{proxy}")
        if os.geteuid() == 0:
            options.add_argument("--no-sandbox")
        self.driver = webdriver.Chrome(service=ChromeService(executable_path=self.DRIVER), options=options)
        if downloads:
            self.cdp("Browser.setDownloadBehavior", behavior="allow", downloadPath=downloads)
        self.phone = phone
        if phone:
            self.cdp("Emulation.setDeviceMetricsOverride", **phone)
            self.cdp("Emulation.setTouchEmulationEnabled", enabled=True, maxTouchPoints=5)

    def cdp(self, command, **params):
        return self.driver.execute_cdp_cmd(command, params)

    def open(self, url, before_load=""):
        if before_load:
            self.cdp("Page.addScriptToEvaluateOnNewDocument", source=before_load)
        self.driver.get(url)

    def tap(self, x, y):
        self.cdp("Input.dispatchTouchEvent", type="touchStart", touchPoints=[{"x": x, "y": y}])
        self.cdp("Input.dispatchTouchEvent", type="touchEnd", touchPoints=[])

    def drag(self, points):
        kinds = ["mousePressed"] + ["mouseMoved"] * (len(points) - 1) + ["mouseReleased"]
        for kind, (x, y) in zip(kinds, points + points[-1:]):
            self.cdp("Input.dispatchMouseEvent", type=kind, x=x, y=y, button="left",
                     buttons=0 if kind == "mouseReleased" else 1, clickCount=1)

    def insert_text(self, text):
        self.cdp("Input.insertText", text=text)

    def compose(self, text):
        self.cdp("Input.imeSetComposition", text=text, selectionStart=len(text), selectionEnd=len(text))

    def pdf(self, width, height):
        return base64.b64decode(self.cdp("Page.printToPDF", paperWidth=width, paperHeight=height)["data"])

    def resize(self, width, height):
        self.cdp("Emulation.setDeviceMetricsOverride", **{**self.phone, "width": width, "height": height})

    def scripts(self, enabled):
        self.cdp("Emulation.setScriptExecutionDisabled", value=not enabled)

    def quit(self):
        self.driver.quit()
        shutil.rmtree(self.profile, ignore_errors=True)


class Firefox(Engine):
    """Headless Firefox ESR, driven over WebDriver BiDi by puppeteer-core
    in a Node.js process of its own (firefox_bridge.js), one request a
    line."""

    name = "Firefox"
    BINARY = "/usr/bin/firefox-esr"
    lacks = {
        "compose": "WebDriver BiDi has no input method's composition",
        "devtools": "only Chromium's DevTools say whether a page is installable",
        "accessibility tree": "only Chromium's DevTools give the tree that a screen reader reads",
        "scripts off": "Firefox's WebDriver BiDi cannot turn JavaScript off (emulation.setScriptingEnabled)",
        "keys press buttons": "headless Firefox takes WebDriver BiDi's Enter and space, but presses no button"
                              " with them",
    }

    @classmethod
    def missing(cls):
        missing = [path for path in (cls.BINARY,) if not os.access(path, os.X_OK)]
        if not shutil.which("node"):
            missing.append("node")
        if not os.path.isdir(os.path.join(HERE, "node_modules", "puppeteer-core")):
            missing.append("puppeteer-core (npm ci in tests/web)")
        return missing

    def __init__(self, downloads=None, size=(1200, 1000), phone=None, proxy=None):
        self.downloads = downloads
        self.profile = tempfile.mkdtemp(prefix="quorrinth-firefox-")
        self.bridge = subprocess.Popen(["node", os.path.join(HERE, "firefox_bridge.js")], stdin=subprocess.PIPE,
                                       stdout=subprocess.PIPE, text=True, encoding="utf-8")
        self.phone = phone
        width, height = (phone["width"], phone["height"]) if phone else size
        self.ask("launch", profile=self.profile, width=width, height=height, touch=bool(phone),
                 scale=phone["deviceScaleFactor"] if phone else 1, downloads=downloads, proxy=proxy)

    def ask(self, verb, **request):
        self.bridge.stdin.write(json.dumps({"verb": verb, **request}) + "\n")
        self.bridge.stdin.flush()
        line = self.bridge.stdout.readline()
        if not line:
            raise AssertionError(f"Firefox's bridge ended at {verb} (status {self.bridge.wait()})")
        answer = json.loads(line)
        if "error" in answer:
            raise WebDriverException(f"Firefox, at {verb}: {answer['error']}")
        return answer["value"]

    def js(self, body, *args):
        return self.ask("evaluate", body=body, args=list(args))

    def open(self, url, before_load=""):
        if before_load:
            self.ask("preload", source=before_load)
        self.go(url)

    def go(self, url):
        self.ask("go", url=url)

    def reload(self):
        self.ask("reload")

    def type(self, keys):
        if keys:
            self.ask("type", keys=keys)

    def chord(self, *keys):
        names = {Keys.CONTROL: "Control", Keys.SHIFT: "Shift", Keys.ALT: "Alt"}
        self.ask("chord", keys=[names.get(key, key) for key in keys])

    def click(self, selector, text=None):
        self.ask("click", selector=selector, text=text)

    def drag(self, points):
        self.ask("drag", points=[list(point) for point in points])

    def tap(self, x, y):
        self.ask("tap", x=x, y=y)

    def pdf(self, width, height):
        return base64.b64decode(self.ask("pdf", width=width, height=height))

    def screenshot(self, script, *args):
        return base64.b64decode(self.ask("screenshot", body=script, args=list(args)))

    def resize(self, width, height):
        self.ask("viewport", width=width, height=height, touch=True, scale=self.phone["deviceScaleFactor"])


    def quit(self):
        try:
            self.ask("quit")
        finally:
            self.bridge.stdin.close()
            self.bridge.wait()
            self.bridge.stdout.close()
            shutil.rmtree(self.profile, ignore_errors=True)


class WebKit(WebDriverEngine):
    """A WebKit browser through its WebDriver, in an ephemeral session (a
    profile of its own). The WebDriver runs no script before a document's
    own, makes no PDF, saves no download and gives touch actions as a
    mouse's."""

    preloads = False
    lacks = {
        "touch": "WebKit's WebDriver gives a finger's touch actions as a mouse's",
        "pdf": "WebKit's WebDriver has no command that prints to a PDF",
        "compose": "WebKit's WebDriver has no input method's composition",
        "devtools": "only Chromium's DevTools say whether a page is installable",
        "accessibility tree": "only Chromium's DevTools give the tree that a screen reader reads",
        "scripts off": "WebKit's WebDriver cannot turn JavaScript off",
    }
    # WebDriver's Enter, where selenium sends a line feed as the character
    # it is (Chromium's driver takes it for Enter).
    KEYS = str.maketrans({"\n": Keys.ENTER})
    # The cases' scripts ask an element's checkVisibility(), which WebKit
    # before 2.44 lacks: there, the same answer from the element's boxes.
    VISIBILITY = ("if (!Element.prototype.checkVisibility) Element.prototype.checkVisibility ="
                  " function() { return this.getClientRects().length > 0; };\n")

    def js(self, body, *args):
        return super().js(self.VISIBILITY + body, *args)

    def type(self, keys):
        super().type(keys.translate(self.KEYS))

    def screenshot(self, script, *args):
        # The element's own screenshot shows another part of the window:
        # the window's, once it has drawn the element in view, cut to it.
        left, top, width, height = self.js(f"""
            const e = (function() {{ {script} }}).apply(null, arguments);
            e.scrollIntoView({{block: 'center'}});
            return new Promise(drawn => requestAnimationFrame(() => requestAnimationFrame(() => {{
              const r = e.getBoundingClientRect();
              drawn([r.left, r.top, r.width, r.height].map(v => Math.round(v * devicePixelRatio)));
            }})));""", *args)
        return png_image.crop(self.driver.get_screenshot_as_png(), left, top, width, height)

    def download(self, selector, text, name):
        """What the link offers: its data: address's bytes, under `name`."""
        href, file_name = self.js("const a = Array.from(document.querySelectorAll(arguments[0]))"
                                  ".find(e => arguments[1] == null || e.textContent == arguments[1]);"
                                  " return [a.href, a.getAttribute('download')];", selector, text)
        if file_name != name:
            raise AssertionError(f"the link offers {file_name!r}, not {name!r}")
        return base64.b64decode(href.split(",", 1)[1])

    def quit(self):
        try:
            self.driver.quit()
        finally:
            self.service.stop()


class WebKitGTK(WebKit):
    """WebKitGTK's MiniBrowser, under the X server that run.sh starts. Its
    window is no narrower than 447 px: a phone's screen is a frame of that
    size in it, the page inside, where the scripts run."""

    name = "WebKitGTK"
    BINARY = "/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser"
    DRIVER = "/usr/bin/WebKitWebDriver"
    lacks = WebKit.lacks

    @classmethod
    def missing(cls):
        missing = [path for path in (cls.BINARY, cls.DRIVER) if not os.access(path, os.X_OK)]
        if not shutil.which("xvfb-run"):
            missing.append("xvfb-run")
        return missing

    def __init__(self, downloads=None, size=(1200, 1000), phone=None, proxy=None):
        from selenium.webdriver.webkitgtk.service import Service
        self.downloads = downloads
        self.phone = phone
        self.frames = tempfile.mkdtemp(prefix="quorrinth-webkitgtk-")
        self.service = Service(self.DRIVER, log_path=os.devnull)
        self.service.start()
        options = ArgOptions()
        options.set_capability("browserName", "MiniBrowser")
        options.set_capability("webkitgtk:browserOptions", {"binary": self.BINARY, "args": ["--automation"]})
        if proxy:
            options.set_capability("proxy", {"proxyType": "manual", "httpProxy": proxy})
        try:
            self.driver = webdriver.Remote(self.service.service_url, options=options)
            width, height = size
            if phone:
                width, height = max(phone["width"], 447) + 100, phone["height"] + 100
            # The window's outer size for an inner one of `size`.
            self.driver.set_window_size(width, height)
            outer, inner = self.driver.get_window_size(), self.js("return [innerWidth, innerHeight]")
            self.driver.set_window_size(2 * width - inner[0] if outer["width"] == width else outer["width"],
                                        2 * height - inner[1])
        except BaseException:
            self.service.stop()
            raise

    def quit(self):
        try:
            super().quit()
        finally:
            shutil.rmtree(self.frames, ignore_errors=True)

    def go(self, url):
        if not self.phone:
            return super().go(url)
        # The frame fills a document of its own size at the window's top
        # left, so that a point in it is the same point in the window; the
        # document is a file, which may frame a page from a file too.
        host = os.path.join(self.frames, "phone.html")
        with open(host, "w", encoding="utf-8") as f:
            f.write('<!doctype html><html style="margin: 0"><body style="margin: 0">'
                    f'<iframe id="phone" src="{html.escape(url)}" style="display: block; border: 0;'
                    f' width: {self.phone["width"]}px; height: {self.phone["height"]}px"></iframe>')
        self.driver.switch_to.default_content()
        self.driver.get("file://" + host)
        self.driver.switch_to.frame("phone")

    def resize(self, width, height):
        self.driver.switch_to.default_content()
        self.js("const frame = document.getElementById('phone');"
                " frame.style.width = arguments[0] + 'px'; frame.style.height = arguments[1] + 'px';", width, height)
        self.driver.switch_to.frame("phone")

    def reload(self):
        if not self.phone:
            return super().reload()
        self.js("location.reload()")
        end = time.monotonic() + PATIENCE
        while self.js("return document.readyState") != "complete":
            if time.monotonic() > end:
                raise AssertionError("the page never loaded again")
            time.sleep(0.02)


class WPE(WebKit):
    """WPE WebKit 2.38 in cog, headless: an 800 x 600 window of no other
    size, like Safari before 16.4 without CompressionStream."""

    name = "WPE WebKit"
    BINARY = "/usr/bin/cog"
    DRIVER = "/usr/bin/WPEWebDriver"
    zlib_streams = False
    lacks = {
        **WebKit.lacks,
        "phone": "cog's headless window is 800 x 600, of no other size",
        "size": "cog's headless window is 800 x 600, of no other size",
        "drag selects": "cog's headless window selects no text under WebDriver's mouse drag (selectstart, then"
                        " nothing)",
    }

    @classmethod
    def missing(cls):
        return [path for path in (cls.BINARY, cls.DRIVER) if not os.access(path, os.X_OK)]

    def __init__(self, downloads=None, size=(1200, 1000), phone=None, proxy=None):
        from selenium.webdriver.wpewebkit.service import Service
        if phone:
            raise AssertionError(self.lacks["phone"])
        self.downloads = downloads
        self.service = Service(self.DRIVER, log_path=os.devnull)
        self.service.start()
        # Selenium's own options for WPE name another browser: the
        # capabilities as WPEWebDriver reads them.
        options = ArgOptions()
        options.set_capability("wpe:browserOptions", {"binary": self.BINARY,
                                                       "args": ["--platform=headless", "--automation"]})
        if proxy:
            options.set_capability("proxy", {"proxyType": "manual", "httpProxy": proxy})
        try:
            self.driver = webdriver.Remote(self.service.service_url, options=options)
        except BaseException:
            self.service.stop()
            raise


ENGINES = {"chromium": Chromium, "firefox": Firefox, "webkitgtk": WebKitGTK, "wpe": WPE}
