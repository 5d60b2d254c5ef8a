#!/usr/bin/env python3
"""Figures for the web page: the size of its scripts and WebAssembly, as
they are and compressed, what esbuild's minify pass takes off the
program's script, the time from loading the page to the title screen in
headless Chromium, and the work of the page while it waits there for a key.

    measure(report)       report(label, value, note, budget, met) prints one row each
    python3 bench/web_bench.py [build-web]

The browser is driven by Debian's Python, which alone has Debian's
selenium, whatever Python imports this module.
"""
import gzip
import json
import os
import statistics
import subprocess
import sys
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
DEBIAN_PYTHON = "/usr/bin/python3"
LOADS = 5
MAX_KB = 185  # scripts plus WebAssembly, uncompressed
# Every script the page loads (zlib.js where the browser has no zlib
# streams, qr.js for a code), and the WebAssembly.
PAGE_FILES = ("start.js", "quorrinth.js", "quorrinth.wasm", "zlib.js", "qr.js")
# The program's script as emscripten writes it, before esbuild's minify
# pass (web/CMakeLists.txt keeps it there).
UNMINIFIED = os.path.join(ROOT, "build-emscripten", "quorrinth.emscripten.js")
IDLE_SECONDS = 5
# Notes the moment the title screen's last text is on the page.
WATCH_TITLE = """
new MutationObserver((changes, watch) => {
  const screen = document.getElementById('screen');
  if (screen && screen.textContent.includes('Press any key to begin')) {
    window.titleShownAt = performance.now();
    watch.disconnect();
  }
}).observe(document, {subtree: true, childList: true, characterData: true});
"""


def measure(report, folder=None):
    folder = folder or os.path.join(ROOT, "build-web")
    files = [os.path.join(folder, name) for name in PAGE_FILES]
    label = "web page: scripts plus WebAssembly, uncompressed"
    if not all(os.path.exists(f) for f in files):
        report(label, "not built", "(make web first)", f"at most {MAX_KB} KB", None)
        return
    size = sum(os.path.getsize(f) for f in files)
    compressed = {f: len(gzip.compress(open(f, "rb").read(), 9)) for f in files}
    each = ", ".join(f"{os.path.basename(f)} {os.path.getsize(f) / 1024:.1f}" for f in files)
    report(label, f"{size / 1024:.1f} KB", f"({each})", f"at most {MAX_KB} KB", size <= MAX_KB * 1024)
    report("web page: the same, each compressed by gzip -9", f"{sum(compressed.values()) / 1024:.1f} KB",
           "(" + ", ".join(f"{os.path.basename(f)} {n / 1024:.1f}" for f, n in compressed.items()) + ")")
    minify_gain(report, os.path.join(folder, "quorrinth.js"), size)
    run = subprocess.run([DEBIAN_PYTHON, os.path.abspath(__file__), "--browser", folder],
                         capture_output=True, text=True, timeout=240)
    if run.returncode != 0:
        report("web page: load to title screen", "failed", " ".join(run.stderr.strip().splitlines()[-1:]))
        return
    figures = json.loads(run.stdout)
    report("web page: load to title screen, headless Chromium", f"{statistics.median(figures['loads']):.0f} ms",
           f"(median of {LOADS} loads without cache nor service worker; target: instant)")
    report(f"web page: main thread busy while waiting {IDLE_SECONDS} s for a key", f"{figures['idle'] * 1000:.1f} ms",
           "(target: next to nothing)")


def minify_gain(report, script, page_size):
    """What esbuild's minify pass takes off quorrinth.js, and the page's
    size without it."""
    label = "web page: quorrinth.js without and with esbuild's minify"
    if not os.path.exists(UNMINIFIED):
        report(label, "not measured", f"(no {os.path.relpath(UNMINIFIED, ROOT)}: make web first)")
        return
    plain, minified = (open(f, "rb").read() for f in (UNMINIFIED, script))
    gain = 1 - len(minified) / len(plain)
    zipped = [len(gzip.compress(b, 9)) / 1024 for b in (plain, minified)]
    without = (page_size - len(minified) + len(plain)) / 1024
    report(label, f"{len(plain) / 1024:.1f} KB -> {len(minified) / 1024:.1f} KB",
           f"({gain:.0%} less; gzip -9: {zipped[0]:.1f} -> {zipped[1]:.1f} KB; the page without it"
           f" {without:.1f} KB, {'over' if without > MAX_KB else 'within'} its {MAX_KB} KB)")


def browser_figures(folder):
    """Milliseconds from the start of each load to the title screen, and
    the seconds the page's main thread then works while it waits."""
    sys.path.insert(0, os.path.join(ROOT, "tests", "web"))
    from engines import Chromium
    from page_session import StaticServer

    server = StaticServer(folder)
    browser = Chromium()
    try:
        browser.cdp("Network.enable")
        browser.cdp("Network.setCacheDisabled", cacheDisabled=True)
        browser.cdp("Network.setBypassServiceWorker", bypass=True)
        browser.cdp("Page.addScriptToEvaluateOnNewDocument", source=WATCH_TITLE)
        times = []
        for _ in range(LOADS):
            browser.driver.get(server.url)
            browser.wait_for("Press any key to begin")
            times.append(browser.js("return window.titleShownAt"))
        browser.cdp("Performance.enable")
        before = busy(browser)
        time.sleep(IDLE_SECONDS)
        return {"loads": times, "idle": busy(browser) - before}
    finally:
        browser.quit()
        server.close()


def busy(browser):
    metrics = browser.cdp("Performance.getMetrics")["metrics"]
    return next(m["value"] for m in metrics if m["name"] == "TaskDuration")


if __name__ == "__main__":
    if len(sys.argv) > 2 and sys.argv[1] == "--browser":
        print(json.dumps(browser_figures(sys.argv[2])))
    else:
        sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
        from bench import report as print_row
        measure(print_row, sys.argv[1] if len(sys.argv) > 1 else None)
