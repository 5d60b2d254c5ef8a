// Firefox for the page's tests: puppeteer-core drives Debian's firefox-esr
// over WebDriver BiDi, headless, in a profile of its own. It reads one
// request a line on standard input, as JSON ({"verb": ..., ...}), and
// writes one answer a line on standard output: {"value": ...}, or
// {"error": "..."} when the browser refused.
//     node firefox_bridge.js PROFILE-FOLDER < requests
'use strict';
const readline = require('node:readline');
const puppeteer = require('puppeteer-core');

const FIREFOX = '/usr/bin/firefox-esr';

let browser = null;
let page = null;

const verbs = {
  // A window of `width` x `height`; `touch` makes it a phone's: touch
  // events, a coarse pointer without hover, `scale` device pixels a CSS one.
  // `downloads` is the folder that downloads go to without a question.
  // `proxy` (HOST:PORT) takes the http of every address but this machine's.
  async launch({profile, width, height, touch, scale, downloads, proxy}) {
    const prefs = {
      'browser.shell.checkDefaultBrowser': false,
      'datareporting.policy.dataSubmissionEnabled': false,
      'app.update.enabled': false,
      // A headless window never has the system's focus: without this no
      // key presses a button there.
      'focusmanager.testmode': true,
    };
    if (downloads) {
      Object.assign(prefs, {
        'browser.download.folderList': 2,
        'browser.download.dir': downloads,
        'browser.download.useDownloadDir': true,
        'browser.download.always_ask_before_handling_new_types': false,
        'browser.download.start_downloads_in_tmp_dir': false,
        'browser.helperApps.neverAsk.saveToDisk': 'text/plain',
        'browser.download.alwaysOpenPanel': false,
      });
    }
    if (proxy) {
      const [host, port] = proxy.split(':');
      Object.assign(prefs, {'network.proxy.type': 1, 'network.proxy.http': host,
                            'network.proxy.http_port': Number(port)});
    }
    if (touch) {
      // 1: a coarse pointer, which cannot hover; scroll bars over the
      // page, as a phone's, not beside it.
      Object.assign(prefs, {'ui.primaryPointerCapabilities': 1, 'ui.allPointerCapabilities': 1,
                            'dom.w3c_touch_events.enabled': 1, 'ui.useOverlayScrollbars': 1});
    }
    browser = await puppeteer.launch({
      browser: 'firefox',
      executablePath: FIREFOX,
      headless: true,
      userDataDir: profile,
      extraPrefsFirefox: prefs,
      defaultViewport: null,
      args: [`--width=${width}`, `--height=${height}`],
    });
    [page] = await browser.pages();
    if (!page) page = await browser.newPage();
    await verbs.viewport({width, height, touch, scale});
    return browser.version();
  },

  async viewport({width, height, touch, scale}) {
    await page.setViewport({width, height, deviceScaleFactor: scale || 1, hasTouch: Boolean(touch),
                            isMobile: Boolean(touch)});
    return null;
  },

  // A script that runs in every document before the document's own.
  async preload({source}) {
    await page.evaluateOnNewDocument(source);
    return null;
  },

  async go({url}) {
    await page.goto(url, {waitUntil: 'load'});
    return null;
  },

  async reload() {
    await page.reload({waitUntil: 'load'});
    return null;
  },

  // The body of a function, called with `args`; a promise it returns is
  // waited for.
  async evaluate({body, args}) {
    const value = await page.evaluate(`(function() {\n${body}\n}).apply(null, ${JSON.stringify(args)})`);
    return value === undefined ? null : value;
  },

  // Keys as WebDriver names them: a character, or a key's code point
  // (U+E007 Enter, ...); each pressed and let go in turn.
  async type({keys}) {
    await page.keyboard.type(keys);
    return null;
  },

  // Keys held down together, then let go the other way round.
  async chord({keys}) {
    for (const key of keys) await page.keyboard.down(key);
    for (const key of [...keys].reverse()) await page.keyboard.up(key);
    return null;
  },

  // A click on the first element `selector` matches whose text is `text`
  // (any text when null), as a mouse makes it in the middle of its box.
  async click({selector, text}) {
    const handle = await page.evaluateHandle((selector, text) => Array.from(document.querySelectorAll(selector))
        .find(e => text == null || e.textContent == text), selector, text);
    const element = handle.asElement();
    if (!element) throw new Error(`nothing to click: ${selector} ${text}`);
    await element.click();
    return null;
  },

  // The mouse's left button pressed at the first point, moved through the
  // others and let go at the last.
  async drag({points}) {
    const [first, ...rest] = points;
    await page.mouse.move(first[0], first[1]);
    await page.mouse.down();
    for (const [x, y] of rest) await page.mouse.move(x, y);
    await page.mouse.up();
    return null;
  },

  async tap({x, y}) {
    await page.touchscreen.tap(x, y);
    return null;
  },

  // The page printed to a PDF of `width` x `height` inches, in base64.
  async pdf({width, height}) {
    const bytes = await page.pdf({width: `${width}in`, height: `${height}in`});
    return Buffer.from(bytes).toString('base64');
  },

  // A PNG of the element that the body of a function returns, in base64.
  async screenshot({body, args}) {
    const handle = await page.evaluateHandle(`(function() {\n${body}\n}).apply(null, ${JSON.stringify(args)})`);
    const element = handle.asElement();
    if (!element) throw new Error('the script returned no element to take');
    return Buffer.from(await element.screenshot({type: 'png'})).toString('base64');
  },

  async quit() {
    if (browser) await browser.close();
    browser = null;
    return null;
  },
};

const lines = readline.createInterface({input: process.stdin});
let queue = Promise.resolve();
lines.on('line', line => {
  queue = queue.then(async () => {
    let answer;
    try {
      const request = JSON.parse(line);
      answer = {value: await verbs[request.verb](request)};
    } catch (e) {
      answer = {error: String(e && e.stack || e)};
    }
    process.stdout.write(JSON.stringify(answer) + '\n');
  });
});
// Standard input closed: the test is over, or has died.
lines.on('close', () => {
  queue.then(() => verbs.quit()).finally(() => process.exit(0));
});
