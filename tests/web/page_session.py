"""The web page served from 127.0.0.1, and the terminal build on a
pseudo-terminal, each read back as 25 rows of cells.

Debian's pyte: run with /usr/bin/python3.
"""
import fcntl
import functools
import http.server
import os
import pty
import select
import shutil
import struct
import subprocess
import sys
import tempfile
import termios
import threading
import time
import urllib.parse

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
import pyte_terminal  # noqa: E402

FAKETIME = "/usr/lib/x86_64-linux-gnu/faketime/libfaketime.so.1"

# The sixteen text colours in the terminal's order (red is 1) to the
# program's own (blue is 1): the same swap both ways.
ANSI_TO_COLOUR = [0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15]
ANSI_NAMES = ["black", "red", "green", "brown", "blue", "magenta", "cyan", "white"]


class StaticServer:
    """A folder over http on 127.0.0.1, on a port the system picks; also
    an http proxy that answers for any other host from the same folder, so
    that a browser told to use it (`proxy`) finds the page under any name.

    Where `before_load` is set, the page it serves runs that script before
    its own, for an engine whose WebDriver cannot (it goes in the page
    itself, so that the service worker keeps it with the page)."""

    def __init__(self, folder, handler=None):
        handler = functools.partial(handler or Quiet, directory=folder)
        self.httpd = QuietServer(("127.0.0.1", 0), handler)
        self.httpd.before_load = ""
        self.url = f"http://127.0.0.1:{self.httpd.server_address[1]}/"
        self.proxy = f"127.0.0.1:{self.httpd.server_address[1]}"
        self.thread = threading.Thread(target=self.httpd.serve_forever, daemon=True)
        self.thread.start()

    @property
    def before_load(self):
        return self.httpd.before_load

    @before_load.setter
    def before_load(self, script):
        self.httpd.before_load = script

    def close(self):
        self.httpd.shutdown()
        self.httpd.server_close()


class GatedServer(StaticServer):
    """A folder over http whose `held` file is sent only once `release()`
    is called (or after a minute, as a safety net)."""

    def __init__(self, folder, held):
        self.gate = threading.Event()
        gate = self.gate

        class Gated(Quiet):
            def do_GET(self):
                if self.path.lstrip("/") == held:
                    gate.wait(60)
                super().do_GET()

        super().__init__(folder, Gated)

    def release(self):
        self.gate.set()

    def close(self):
        self.release()
        super().close()


class QuietServer(http.server.ThreadingHTTPServer):
    def handle_error(self, request, client_address):
        # A browser that closes its connection mid-file, as one does when
        # it quits, is no fault of the page's.
        if not isinstance(sys.exc_info()[1], ConnectionError):
            super().handle_error(request, client_address)


class Quiet(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map, ".wasm": "application/wasm"}
    # The test's script before the page's own: in the page itself, or in a
    # file of the site, for a page whose policy takes no script in it.
    BEFORE_LOAD = "/quorrinth-test-before-load.js"
    inline_before_load = True

    def parse_request(self):
        # A request through the proxy names the whole address: the path
        # is the same file of the folder.
        if not super().parse_request():
            return False
        if self.path.startswith("http://"):
            parts = urllib.parse.urlsplit(self.path)
            self.path = parts.path + ("?" + parts.query if parts.query else "")
        return True

    def do_GET(self):
        if self.path == self.BEFORE_LOAD and not self.inline_before_load:
            return self.send_text(self.server.before_load.encode(), "text/javascript")
        script = self.server.before_load
        if not script or self.path.split("?")[0] not in ("/", "/index.html"):
            return super().do_GET()
        with open(os.path.join(self.directory, "index.html"), encoding="utf-8") as f:
            page = f.read()
        # After the character set, which the first 1,024 bytes name.
        charset = '<meta charset="utf-8">'
        at = page.index(charset) + len(charset)
        tag = (f"<script>{script}</script>" if self.inline_before_load
               else f'<script src="{self.BEFORE_LOAD}"></script>')
        self.send_text((page[:at] + "\n" + tag + page[at:]).encode(), "text/html")

    def send_text(self, body, kind):
        self.send_response(200)
        self.send_header("Content-Type", kind)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def log_message(self, *args):
        pass


class ScreenCells:
    """25 rows of text; the colours of each row's cells as the program
    numbers them, in hexadecimal ('d' for the terminal's own), foregrounds
    then backgrounds; and the cursor."""

    def __init__(self, rows, colours, cursor):
        def digit(c):
            return c if c in ("d", UNSEEN) else format(int(c), "x")

        self.rows = rows
        self.colours = ["".join(digit(fg) for fg, _ in colours[y * 80:y * 80 + 80]) + " " +
                        "".join(digit(bg) for _, bg in colours[y * 80:y * 80 + 80]) for y in range(25)]
        self.cursor = cursor

    def __eq__(self, other):
        return (self.rows, self.colours, self.cursor) == (other.rows, other.colours, other.cursor)

    def __repr__(self):
        return "\n".join(self.rows) + f"\ncursor at {self.cursor}"


class PlainColourScreen(pyte_terminal.Screen):
    """pyte takes a bright colour (90-97) for a bold one and keeps the bold
    through a later plain colour (30-37), which it then reads as bright; a
    terminal shows that colour as it is. The program never asks for bold."""

    def select_graphic_rendition(self, *attrs):
        super().select_graphic_rendition(*attrs)
        if any(30 <= a <= 37 for a in attrs):
            self.cursor.attrs = self.cursor.attrs._replace(bold=False)


# The host's own colours ("fd", "bd"), which the page shows as a text-mode
# console has them, light gray on black, as the terminal does.
HOST_SHOWN = {"f": "7", "b": "0"}

# The foreground of a blank cell, which nothing shows: a terminal may
# leave a cleared cell in its own colours where the page sets the run's.
UNSEEN = "-"


class TerminalRun:
    """The terminal build on an 80 x 25 pseudo-terminal under a frozen
    clock, in a folder of its own whose `lp` keeps the job in a file."""

    def __init__(self, binary, frozen):
        self.folder = tempfile.mkdtemp(prefix="quorrinth-terminal-")
        lp = os.path.join(self.folder, "lp")
        with open(lp, "w") as f:
            f.write(f"#!/bin/sh\nexec /bin/cat > '{self.folder}/job'\n")
        os.chmod(lp, 0o755)
        env = {"PATH": f"{self.folder}:/usr/bin:/bin", "TERM": "xterm-256color", "TZ": "UTC",
               "LD_PRELOAD": FAKETIME, "FAKETIME": frozen}
        self.pid, self.fd = pty.fork()
        if self.pid == 0:
            try:
                os.chdir(self.folder)
                # Standard error apart: the line after the run on where the
                # sheet went is for a terminal's scrollback, which the page
                # has none of.
                err = os.open(os.path.join(self.folder, "stderr"), os.O_WRONLY | os.O_CREAT, 0o644)
                os.dup2(err, 2)
                os.execve(binary, [binary], env)
            finally:
                os._exit(127)
        fcntl.ioctl(self.fd, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))
        self.screen = PlainColourScreen(80, 25)
        self.stream = pyte_terminal.ByteStream(self.screen)

    def read(self, seconds):
        end = time.monotonic() + seconds
        while (left := end - time.monotonic()) > 0:
            if not select.select([self.fd], [], [], left)[0]:
                return
            try:
                self.stream.feed(os.read(self.fd, 65536))
            except OSError:
                return

    def wait_for(self, text, seconds=10):
        end = time.monotonic() + seconds
        while not any(text in row for row in self.screen.display):
            if time.monotonic() > end:
                raise AssertionError(f"the terminal never showed {text!r}:\n" + "\n".join(self.screen.display))
            self.read(0.02)
        self.read(0.1)  # the rest of the screen's bytes
        return self.cells()

    def type(self, keys):
        os.write(self.fd, keys.encode())

    def cells(self):
        def colour(name, bold):
            if name == "default":
                return "d"
            return str(ANSI_TO_COLOUR[ANSI_NAMES.index(name) + (8 if bold else 0)])

        # pyte keeps one bright flag for the foreground and the background
        # alike; every background the program sets is a dark one.
        colours = []
        for y in range(25):
            line = self.screen.buffer[y]
            for x in range(80):
                c = line[x]
                colours.append((UNSEEN if c.data == " " else colour(c.fg, c.bold), colour(c.bg, False)))
        return ScreenCells(list(self.screen.display), colours, (self.screen.cursor.x, self.screen.cursor.y))

    def finish(self, seconds=10):
        """Waits for the end of the run; returns the printed job's bytes."""
        end = time.monotonic() + seconds
        while os.waitpid(self.pid, os.WNOHANG) == (0, 0):
            if time.monotonic() > end:
                os.kill(self.pid, 9)
                raise AssertionError("the terminal build did not end")
            self.read(0.05)
        self.read(0.1)
        with open(os.path.join(self.folder, "job"), "rb") as f:
            return f.read()

    def close(self):
        os.close(self.fd)
        shutil.rmtree(self.folder, ignore_errors=True)


def pdf_pages_and_text(pdf_bytes):
    """The page count and the text of a PDF, by poppler's tools."""
    with tempfile.NamedTemporaryFile(suffix=".pdf") as f:
        f.write(pdf_bytes)
        f.flush()
        info = subprocess.run(["pdfinfo", f.name], capture_output=True, text=True, check=True).stdout
        text = subprocess.run(["pdftotext", "-layout", f.name, "-"], capture_output=True, text=True,
                              check=True).stdout
    pages = int(next(line.split()[1] for line in info.splitlines() if line.startswith("Pages:")))
    return pages, text
