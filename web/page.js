// The page's side of the program: the 80 x 25 cells of #screen, the keys
// from the keyboard and from on-screen keyboards, the answers to tap or
// click, the hint on the keys that answer, what a screen reader hears,
// the sheet in #sheet with its print button and download link, the sheets
// kept in the browser, printed, downloaded and shared, a shared sheet
// opened from a link, and the end of a run with its New character button.
mergeInto(LibraryManager.library, {
  $Page__deps: ['quorrinth_new_run'],
  $Page: {
    SPECIAL: 256,  // a key without a character code
    GROUP: 512,    // added to each key of one insertion of several characters
    COLS: 80,
    ROWS: 25,
    // What the run waits for, as the program says it (a KeyWait, by its
    // number), and the hint that says which keys answer each.
    ANY_KEY: 0,
    WORD: 1,
    KEEP_OR_ROLL: 2,
    DIGIT_OF_OPEN_LINE: 4,  // the lines in dark gray are closed
    HINTS: ['Press any key.', 'Type the name, one word, then Enter or Done.',
            'y keeps these scores; any other key rolls again.', 'Press the number of a choice.',
            'Press the number of a choice.'],
    wait: 0,
    choices: [],   // the lines of the menu the run waits at: key, open, row, text
    // The score rolls of this run, those the page has shown, whether the
    // last came out as the one before, and when it was shown (ms).
    rolls: 0,
    rollsShown: 0,
    sameRoll: false,
    rolledAt: 0,
    rolling: 0,    // the timer of a Roll again that waits for the next second
    // The browser's storage keeps the last sheets made, newest first.
    SHELF: 'quorrinth-sheets',
    SHELF_SIZE: 50,
    sheet: null,   // the sheet shown: its id, name, class, time, file name and bytes
    keptId: null,  // its id once the storage has it
    links: {},     // the promised link of each sheet, by id
    keys: [],      // the queue of keys: bytes, and SPECIAL; GROUP added to an insertion's
    wake: null,    // resumes the program's wait for a key
    taking: false, // true while a run reads keys
    ready: false,  // the program can start a run
    startWhenReady: false,
    // What the screen shows, cell by cell: its text (a character and its
    // combining marks), colours and part of a wide character (0 none,
    // 1 the left half, 2 the right half); the rows still to draw.
    cells: [],
    dirty: [],
    rows: [],      // the row elements of #screen
    cursorX: 0,
    cursorY: 0,
    // The rows' text when the run last waited for a key, and whether it
    // has taken keys since: what the live region last had a chance to say.
    heard: [],
    heardHint: '',
    tookKeys: false,
    // What the hidden input held at the last look, while an on-screen
    // keyboard composes a word in it.
    typed: '',
    composing: false,

    element: function(id) { return document.getElementById(id); },

    init: function() {
      var screen = Page.element('screen');
      var input = Page.element('keys');
      document.addEventListener('keydown', Page.keydown);
      document.addEventListener('copy', Page.copy);
      input.addEventListener('input', function() { Page.look(); });
      input.addEventListener('compositionstart', function() { Page.composing = true; });
      input.addEventListener('compositionend', function() {
        Page.composing = false;
        Page.look();
      });
      // A tap or a click on a line that answers gives its key; elsewhere
      // on the screen, while the run takes typing, it opens a touch
      // device's on-screen keyboard. A drag selects text as on any page,
      // and keeps it.
      screen.addEventListener('click', function(e) {
        if (!window.getSelection().isCollapsed) return;
        var row = e.target.closest('#rows > div');
        var choice = row && Page.choiceAt(Page.rows.indexOf(row) + 1);
        if (choice) {
          if (choice.open && Page.taking) Page.push([choice.key]);
        } else if (Page.typing()) {
          Page.focus();
        }
      });
      // An on-screen keyboard that opens or closes resizes the window.
      (window.visualViewport || window).addEventListener('resize', function() { Page.reveal(); });
      Page.element('print').addEventListener('click', function() { Page.print([Page.sheet]); });
      Page.element('share').addEventListener('click', function(e) { Page.share(Page.sheet, e.target); });
      Page.element('keep').addEventListener('click', Page.keep);
      Page.element('print-all').addEventListener('click', function() { Page.print(Page.all()); });
      Page.element('again').addEventListener('click', function() {
        Page.element('note').hidden = true;
        Page.start();
      });
      window.addEventListener('afterprint', function() { document.body.classList.remove('paper'); });
      // A link to one sheet shows it, without a run; one that holds none
      // says so, and the run starts as it would without it.
      Module['onRuntimeInitialized'] = function() {
        Page.ready = true;
        if (Page.startWhenReady) _quorrinth_new_run();
      };
      var shared = /^#sheet=(.*)$/.exec(location.hash);
      if (!shared) return;
      Module['noInitialRun'] = true;
      Page.unpack(shared[1]).then(function(sheet) {
        if (sheet) return Page.view(sheet);
        Page.element('note').textContent = 'This link holds no sheet: it is damaged or cut short.';
        Page.element('note').hidden = false;
        Page.start();
      });
    },

    start: function() {
      if (Page.ready) _quorrinth_new_run(); else Page.startWhenReady = true;
    },

    // Where the run's keys go: the hidden input while the run takes
    // typing, else the screen, or the first answer when the focus was
    // among them.
    typing: function() {
      return Page.wait == Page.WORD || (Page.wait == Page.ANY_KEY && !Page.choices.length);
    },
    focus: function(toAnswers) {
      if (!Page.taking) return;
      var answer = Page.element('answers').querySelector('button');
      var target = Page.typing() ? Page.element('keys') : toAnswers && answer ? answer : Page.element('screen');
      target.focus({preventScroll: true});
      Page.reveal();
    },

    say: function(text, over) {
      Page.element('status-text').textContent = text;
      Page.element('again').hidden = !over;
      Page.element('status').hidden = text == '';
    },

    // A run begins on a blank screen in the page's own colours, the
    // cursor at the top left, the last run's sheet gone.
    begin: function() {
      var rows = Page.element('rows');
      rows.textContent = '';
      Page.rows = [];
      Page.cells = [];
      Page.heard = [];
      Page.heardHint = '';
      for (var y = 0; y < Page.ROWS; ++y) {
        var row = document.createElement('div');
        rows.appendChild(row);
        Page.rows.push(row);
        Page.heard.push('');
        Page.dirty[y] = true;
        for (var x = 0; x < Page.COLS; ++x) Page.cells.push({text: ' ', fg: -1, bg: -1, half: 0});
      }
      document.body.classList.remove('over', 'viewing', 'sheet-ready');
      if (/^#sheet=/.test(location.hash)) history.replaceState(null, '', location.href.split('#')[0]);
      Page.draw();
      Page.place(0, 0);
      Page.keys = [];
      Page.taking = true;
      Page.tookKeys = false;
      Page.rolls = Page.rollsShown = 0;
      Page.expect(Page.ANY_KEY);
      Page.sheet = Page.keptId = null;
      Page.element('printout').hidden = true;
      Page.element('announce').textContent = '';
      Page.say('', false);
      Page.showShelf();
      Page.focus();
    },

    // A new wait: the menu's lines come after it. What is left of an
    // insertion into the name goes once the run no longer waits for it.
    expect: function(wait) {
      if (wait != Page.WORD) {
        Page.keys = Page.keys.filter(function(code) { return code < Page.GROUP; });
      }
      if (wait == Page.KEEP_OR_ROLL) {
        Page.rolls += 1;
        Page.rolledAt = Date.now();
      }
      clearTimeout(Page.rolling);
      Page.rolling = 0;
      Page.wait = wait;
      Page.choices = [];
    },

    choiceAt: function(row) {
      return Page.choices.find(function(choice) { return choice.row == row; });
    },

    // Roll again: a roll in the second of the last one would give the
    // same scores, so it waits for another second (a clock set back is
    // one too).
    roll: function() {
      if (Page.rolling) return;
      var now = Date.now();
      if (Math.floor(now / 1000) == Math.floor(Page.rolledAt / 1000)) {
        Page.rolling = setTimeout(function() {
          Page.rolling = 0;
          Page.roll();
        }, 1000 - now % 1000);
      } else {
        Page.push([110]);
      }
    },

    colours: function(cell) {
      return 'f' + (cell.fg < 0 ? 'd' : cell.fg) + ' b' + (cell.bg < 0 ? 'd' : cell.bg);
    },

    // Each changed row as runs of cells of the same colours and width, one
    // element each, as wide as its cells: every cell stays on its column
    // whatever the font makes of a character. On a closed line the blanks
    // are runs of their own, which its strike leaves out.
    draw: function() {
      for (var y = 0; y < Page.ROWS; ++y) {
        if (!Page.dirty[y]) continue;
        Page.dirty[y] = false;
        var row = Page.rows[y];
        row.textContent = '';
        var run = null, kind = '', text = '', width = 0;
        var end = function() {
          if (!run) return;
          run.textContent = text;
          run.style.width = width + 'ch';
          row.appendChild(run);
        };
        for (var x = 0; x < Page.COLS; ++x) {
          var cell = Page.cells[y * Page.COLS + x];
          if (cell.half == 2) continue;  // the right half of the character before
          var wide = cell.half == 1;
          var k = Page.colours(cell) + (wide ? ' w' : '') + (row.className == 'shut' && Page.blank(x, y) ? ' gap' : '');
          if (k != kind) {
            end();
            run = document.createElement('span');
            run.className = k;
            kind = k;
            text = '';
            width = 0;
          }
          text += cell.text;
          width += wide ? 2 : 1;
        }
        end();
      }
    },

    // The cursor, and the hidden input in it: an on-screen keyboard then
    // keeps the line being typed in view.
    place: function(x, y) {
      Page.cursorX = x;
      Page.cursorY = y;
      var cursor = Page.element('cursor');
      var cell = Page.cells[y * Page.COLS + x];
      cursor.className = Page.colours(cell) + (cell.half == 1 ? ' w' : '');
      cursor.dataset.x = x;
      cursor.dataset.y = y;
      cursor.style.left = 'calc(0.5em + ' + x + 'ch)';
      cursor.style.top = 'calc(0.5em + ' + (y * 1.2) + 'em)';
      Page.reveal();
    },

    blank: function(x, y) {
      return Page.cells[y * Page.COLS + x].text.trim() == '';
    },

    // The first and last columns of the text on the given rows, and the
    // cursor's.
    extent: function(top, bottom) {
      var span = [Page.cursorX, Page.cursorX];
      for (var y = top; y <= bottom; ++y) {
        for (var x = 0; x < Page.COLS; ++x) {
          if (Page.blank(x, y)) continue;
          span[0] = Math.min(span[0], x);
          span[1] = Math.max(span[1], x);
        }
      }
      return span;
    },

    // The words about the cursor on its row, up to two blanks either side.
    phrase: function() {
      var y = Page.cursorY, a = Page.cursorX, b = a;
      var text = function(x) { return x >= 0 && x < Page.COLS && !Page.blank(x, y); };
      while (a > 0 && (text(a - 1) || text(a - 2))) --a;
      while (b < Page.COLS - 1 && (text(b + 1) || text(b + 2))) ++b;
      return [a, b];
    },

    // The cursor in view, within the window; and within the screen's box,
    // which scrolls sideways inside itself on a narrow window, what the
    // run asks whole where it fits: all of the screen's text, or else the
    // line at the cursor.
    reveal: function() {
      var cursor = Page.element('cursor');
      var screen = Page.element('screen');
      if (!Page.taking || !cursor.offsetParent) return;
      cursor.scrollIntoView({block: 'nearest', inline: 'nearest'});
      var ch = Page.element('rows').offsetWidth / Page.COLS;
      var room = screen.clientWidth - 2 * parseFloat(getComputedStyle(screen).paddingLeft);
      var fits = function(span) { return (span[1] - span[0] + 1) * ch <= room; };
      var span = Page.extent(0, Page.ROWS - 1);
      if (!fits(span)) span = Page.phrase();
      if (!fits(span)) return;
      screen.scrollLeft = Math.max(Math.min(screen.scrollLeft, span[0] * ch), (span[1] + 1) * ch - room);
    },

    rowText: function(y) {
      return Page.rows[y].textContent;
    },

    // A row as a screen reader hears it: without its runs of blanks, and
    // without a bar of a frame standing alone at either end; nothing for
    // a row without a letter or a digit. A closed line says so.
    spoken: function(y) {
      var line = Page.heard[y].replace(/\s+/g, ' ').trim().replace(/^\| /, '').replace(/ \|$/, '');
      if (!/[\p{L}\p{N}]/u.test(line)) return '';
      var choice = Page.choiceAt(y + 1);
      return choice && !choice.open ? line + ', unavailable' : line;
    },

    // The hint for what the run waits for; none once it is over.
    hint: function() {
      if (!Page.taking) return '';
      var hint = Page.HINTS[Page.wait];
      if (Page.wait == Page.KEEP_OR_ROLL && Page.rolls > 1) {
        hint = 'Roll ' + Page.rolls +
               (Page.sameRoll ? ' came in the same second as the one before, so its scores are the same. ' : '. ') +
               hint;
      }
      var closed = Page.choices.some(function(choice) { return !choice.open; });
      if (Page.wait == Page.DIGIT_OF_OPEN_LINE && closed) hint += ' Dark gray ones are not open to this character.';
      return hint;
    },

    // What answers the wait besides the keys, each as a label and what it
    // does: Continue, Done, the score question's two, or the open lines of
    // a menu (the screen takes a tap on them too).
    offered: function() {
      var key = function(code) { return function() { Page.push([code]); }; };
      if (!Page.taking) return [];
      if (Page.wait == Page.ANY_KEY) return [['Continue', key(32)]];
      if (Page.wait == Page.WORD) return [['Done', key(13)]];
      if (Page.wait == Page.KEEP_OR_ROLL) return [['Keep these scores', key(121)], ['Roll again', Page.roll]];
      return Page.choices.filter(function(choice) { return choice.open; }).map(function(choice) {
        return [String.fromCharCode(choice.key) + ' ' + choice.text, key(choice.key)];
      });
    },

    // The answers below the screen and the lines on it that take a tap;
    // a closed line stays marked once the run is over.
    answer: function() {
      var box = Page.element('answers');
      var offered = Page.offered();
      Page.rows.forEach(function(row, y) {
        var choice = Page.choiceAt(y + 1);
        var mark = !choice ? '' : !choice.open ? 'shut' : Page.taking ? 'pick' : '';
        if ((row.className == 'shut') != (mark == 'shut')) Page.dirty[y] = true;
        row.className = mark;
      });
      Page.draw();
      var labels = offered.map(function(answer) { return answer[0]; }).join('\n');
      var focused = box.contains(document.activeElement);
      if (labels != box.dataset.labels) {
        box.textContent = '';
        offered.forEach(function(answer) {
          var button = document.createElement('button');
          button.type = 'button';
          button.textContent = answer[0];
          button.addEventListener('click', answer[1]);
          box.appendChild(button);
        });
        box.dataset.labels = labels;
      }
      box.hidden = !offered.length;
      // The focus follows the run where it stood on the run's own controls.
      var active = document.activeElement;
      if (focused || !active || active == document.body || active == Page.element('keys') ||
          active == Page.element('screen')) {
        Page.focus(focused);
      }
    },

    // The run waits for a key, or has ended: the screen has settled. The
    // answers and the hint say what answers; the live region says the
    // rows that changed since the last time and the hint, but not the echo
    // of keys typed on the cursor's row. Once the run is over, the status
    // says so, and the live region is empty: each text is found once.
    settle: function() {
      var changed = [];
      for (var y = 0; y < Page.ROWS; ++y) {
        var text = Page.rowText(y);
        if (text != Page.heard[y]) changed.push(y);
        Page.heard[y] = text;
      }
      Page.sameRoll = Page.wait == Page.KEEP_OR_ROLL && Page.rolls > Page.rollsShown && !changed.length;
      Page.rollsShown = Page.rolls;
      Page.answer();
      var hint = Page.hint();
      Page.element('hint').textContent = hint;
      Page.element('hint').hidden = !hint;
      var echo = Page.tookKeys && changed.length == 1 && changed[0] == Page.cursorY && hint == Page.heardHint;
      Page.tookKeys = false;
      if (!Page.taking) Page.element('announce').textContent = '';
      if (!Page.taking || echo || (!changed.length && hint == Page.heardHint)) return;
      Page.heardHint = hint;
      var lines = changed.map(Page.spoken).concat([hint]).filter(Boolean);
      if (lines.length) Page.element('announce').textContent = lines.join('\n');
    },

    push: function(codes) {
      if (!Page.taking) return;
      for (var i = 0; i < codes.length; ++i) Page.keys.push(codes[i]);
      var wake = Page.wake;
      if (wake && Page.keys.length) {
        Page.wake = null;
        // Resumed once this event is handled, never from inside it.
        Promise.resolve().then(wake);
      }
    },

    bytes: function(text) {
      return Array.from(new TextEncoder().encode(text));
    },

    // A key press: a character as its UTF-8 bytes, Enter, Backspace and
    // Escape as a terminal sends them, the keys without a character as
    // SPECIAL. Alt and a key is SPECIAL as on a terminal; Control or Meta
    // and a key (but AltGr, which some systems report as Control and Alt)
    // are the browser's own shortcuts.
    codes: function(e) {
      var k = e.key;
      if (e.metaKey || (e.ctrlKey && !e.altKey)) return null;
      if (Array.from(k).length == 1) return e.altKey && !e.ctrlKey ? [Page.SPECIAL] : Page.bytes(k);
      switch (k) {
        case 'Enter': return [13];
        case 'Backspace': return [127];
        case 'Escape': return [27];
        case 'ArrowUp': case 'ArrowDown': case 'ArrowLeft': case 'ArrowRight':
        case 'Home': case 'End': case 'PageUp': case 'PageDown': case 'Insert': case 'Delete':
          return [Page.SPECIAL];
      }
      return /^F[0-9]+$/.test(k) ? [Page.SPECIAL] : null;
    },

    keydown: function(e) {
      // An input method's keys carry no usable key: what it types comes
      // as input events instead. Tab moves between the page's controls
      // (the run takes a space wherever it takes a Tab), and Enter and
      // the space bar press them.
      if (!Page.taking || e.isComposing || e.keyCode == 229 || e.key == 'Tab') return;
      if ((e.key == 'Enter' || e.key == ' ') && e.target.closest && e.target.closest('button, a')) return;
      var codes = Page.codes(e);
      if (codes == null) return;
      // A function key keeps its meaning in the browser as well.
      if (!/^F[0-9]+$/.test(e.key)) e.preventDefault();
      // Typing goes on in the hidden input, wherever a click left the focus.
      if (Page.typing() && document.activeElement != Page.element('keys')) Page.focus();
      Page.push(codes);
    },

    // Copying a selection of the screen: its rows without their trailing
    // blanks. The keys then go on where they went.
    copy: function(e) {
      var selection = window.getSelection();
      if (selection.isCollapsed || !Page.element('screen').contains(selection.anchorNode)) return;
      e.clipboardData.setData('text/plain', selection.toString().replace(/ +$/gm, ''));
      e.preventDefault();
      Page.focus();
    },

    // What an on-screen keyboard typed into the hidden input since the
    // last look: the characters it took back as Backspaces, then the new
    // ones. Once it has finished a word, the input is emptied. Several
    // characters at once (a paste, a suggestion) are one insertion: typed
    // into the name, the run takes them up to the end of the word; at a
    // question or a menu the page drops them, where one character is a key.
    look: function() {
      var input = Page.element('keys');
      var before = Array.from(Page.typed);
      var now = Array.from(input.value);
      var same = 0;
      while (same < before.length && same < now.length && before[same] == now[same]) ++same;
      var codes = [];
      for (var i = same; i < before.length; ++i) codes.push(127);
      codes = codes.concat(Page.bytes(now.slice(same).join('')));
      if (now.length - same <= 1) {
        Page.push(codes);
      } else if (Page.typing()) {
        Page.push(codes.map(function(code) { return code + Page.GROUP; }));
      }
      Page.typed = input.value;
      if (!Page.composing) {
        input.value = '';
        Page.typed = '';
      }
    },

    // A sheet's bytes as a string of one character for each, the form in
    // which the storage keeps them, and its text for the page.
    binary: function(bytes) {
      var text = '';
      for (var i = 0; i < bytes.length; ++i) text += String.fromCharCode(bytes[i]);
      return text;
    },
    decode: function(binary) {
      var bytes = Uint8Array.from(binary, function(c) { return c.charCodeAt(0); });
      return new TextDecoder().decode(bytes).replace(/\r\n/g, '\n');
    },

    // The sheets the storage keeps; none when it is missing, refused or
    // holds something else.
    kept: function() {
      try {
        var sheets = JSON.parse(window.localStorage.getItem(Page.SHELF) || '[]');
        return Array.isArray(sheets) ? sheets : [];
      } catch (e) {
        return [];
      }
    },
    // Whether the storage took them: it may be full, refused or missing.
    store: function(sheets) {
      try {
        window.localStorage.setItem(Page.SHELF, JSON.stringify(sheets.slice(0, Page.SHELF_SIZE)));
        return true;
      } catch (e) {
        return false;
      }
    },

    // Every kept sheet and this run's, oldest first.
    all: function() {
      var sheets = Page.kept().reverse();
      var viewing = document.body.classList.contains('viewing');
      if (Page.sheet && Page.keptId == null && !viewing) sheets.push(Page.sheet);
      return sheets.sort(function(a, b) { return a.time - b.time; });
    },

    // A sheet as the list names it: its name, its class (a sheet kept by
    // an earlier version has none) and the time to the second.
    label: function(sheet) {
      var when = new Date(sheet.time).toLocaleString(undefined, {dateStyle: 'medium', timeStyle: 'medium'});
      return [sheet.name, sheet.class, when].filter(Boolean).join(', ');
    },

    // The sheets kept, the one shown aside, each with its Print, Download,
    // Share and Remove; the list is there only when it has one, with Print
    // all and Download all, which take the one shown too.
    showShelf: function() {
      var shelf = Page.element('shelf');
      shelf.textContent = '';
      Page.kept().forEach(function(sheet) {
        if (sheet.id != Page.keptId) shelf.appendChild(Page.shelfItem(sheet));
      });
      Page.element('earlier').hidden = !shelf.children.length;
      var all = Page.all().map(function(sheet) { return sheet.bytes; }).join('\f');
      Page.element('download-all').href = 'data:text/plain;base64,' + btoa(all);
    },

    shelfItem: function(sheet) {
      var item = document.createElement('li');
      var label = document.createElement('span');
      label.textContent = Page.label(sheet);
      var of = ' the sheet of ' + label.textContent;
      var control = function(tag, text, click) {
        var element = document.createElement(tag);
        element.textContent = text;
        element.setAttribute('aria-label', text + of);
        if (tag == 'button') element.type = 'button';
        if (click) element.addEventListener('click', click);
        return element;
      };
      var download = control('a', 'Download');
      Page.offer(download, sheet);
      item.append(label, control('button', 'Print', function() { Page.print([sheet]); }), download,
                  control('button', 'Share', function(e) { Page.share(sheet, e.target); }),
                  control('button', 'Remove', function() { Page.remove(sheet, item); }));
      Page.link(sheet);
      return item;
    },

    // Takes a sheet off the list and out of the storage; the focus goes
    // to the next one, or back to the run.
    remove: function(sheet, item) {
      var at = Array.from(item.parentNode.children).indexOf(item);
      Page.store(Page.kept().filter(function(kept) { return kept.id != sheet.id; }));
      Page.showShelf();
      var items = Page.element('shelf').children;
      var next = items[Math.min(at, items.length - 1)];
      if (next) {
        next.querySelector('button').focus();
      } else if (Page.taking) {
        Page.focus(true);
      } else {
        Page.element('again').focus();
      }
    },

    offer: function(link, sheet) {
      link.href = 'data:text/plain;base64,' + btoa(sheet.bytes);
      link.download = sheet.file;
    },

    // On paper the given sheets, one a page, whatever the page shows.
    print: function(sheets) {
      var paper = Page.element('paper');
      paper.textContent = '';
      sheets.forEach(function(sheet) {
        var page = document.createElement('pre');
        page.textContent = Page.decode(sheet.bytes);
        paper.appendChild(page);
      });
      document.body.classList.add('paper');
      window.print();
    },

    // A link to this page whose fragment holds the sheet, compressed, with
    // what the list says of it: the fragment never reaches the server.
    link: function(sheet) {
      if (!Page.links[sheet.id]) {
        var packed = JSON.stringify({id: sheet.id, name: sheet.name, class: sheet.class || '', time: sheet.time,
                                     file: sheet.file, bytes: sheet.bytes});
        // A browser without the stream fails the link, not the caller.
        Page.links[sheet.id] = Promise.resolve().then(function() {
          var stream = new Blob([packed]).stream().pipeThrough(new CompressionStream('deflate'));
          return new Response(stream).arrayBuffer();
        }).then(function(buffer) {
          var text = btoa(Page.binary(new Uint8Array(buffer)));
          return location.href.split('#')[0] + '#sheet=' +
                 text.replace(/\+/g, '-').replace(/\//g, '_').replace(/=+$/, '');
        });
      }
      return Page.links[sheet.id];
    },

    // The sheet a link's fragment holds, or null for one damaged or cut
    // short (the compressed form checks its own bytes).
    unpack: function(text) {
      return Promise.resolve().then(function() {
        var packed = Uint8Array.from(atob(text.replace(/-/g, '+').replace(/_/g, '/')), function(c) {
          return c.charCodeAt(0);
        });
        var stream = new Blob([packed]).stream().pipeThrough(new DecompressionStream('deflate'));
        return new Response(stream).text();
      }).then(function(json) {
        var s = JSON.parse(json);
        var text = function(value) { return typeof value == 'string'; };
        if (!text(s.id) || !text(s.name) || !text(s.class) || typeof s.time != 'number' || !text(s.file) ||
            !s.file || !text(s.bytes) || /[^\0-\xff]/.test(s.bytes)) {
          return null;
        }
        return {id: s.id, name: s.name, class: s.class, time: s.time, file: s.file, bytes: s.bytes};
      }).catch(function() { return null; });
    },

    // Shares a sheet's link through the system's share sheet where the
    // browser has one, else copies it, and says so beside the button.
    share: function(sheet, button) {
      var note = button.parentNode.querySelector('.note') || document.createElement('span');
      note.className = 'note';
      note.setAttribute('role', 'status');
      button.after(note);
      Page.link(sheet).then(function(url) {
        if (navigator.share) return navigator.share({title: Page.label(sheet), url: url}).catch(function() {});
        return navigator.clipboard.writeText(url).then(function() {
          note.textContent = 'The link to this sheet is copied: paste it to send it.';
        }, function() {
          note.textContent = 'This browser would not copy the link: ';
          var link = document.createElement('a');
          link.href = url;
          link.textContent = 'the link to this sheet';
          note.append(link);
        });
      });
    },

    // The sheet shown and offered as a file; its controls follow.
    showSheet: function(sheet) {
      Page.sheet = sheet;
      Page.element('sheet').textContent = Page.decode(sheet.bytes);
      Page.offer(Page.element('download'), sheet);
      Page.element('printout').hidden = false;
      Page.element('printout').querySelectorAll('.note').forEach(function(note) { note.remove(); });
      // From now on the printer's copy is the sheet, not the screen.
      document.body.classList.add('sheet-ready');
    },

    // A sheet from a link, with Print, Download and Keep; New character
    // starts a run.
    view: function(sheet) {
      document.body.classList.add('viewing');
      Page.showSheet(sheet);
      Page.keptId = Page.kept().some(function(kept) { return kept.id == sheet.id; }) ? sheet.id : null;
      Page.element('keep').disabled = Page.keptId != null;
      Page.element('keep').textContent = Page.keptId != null ? 'Kept' : 'Keep';
      Page.say('This link holds the sheet of ' + Page.label(sheet) + '.', true);
      Page.showShelf();
    },

    keep: function() {
      var sheet = Page.sheet;
      if (!Page.store([sheet].concat(Page.kept()))) {
        Page.say('This browser cannot keep the sheet: print or download it now.', true);
        return;
      }
      Page.keptId = sheet.id;
      Page.element('keep').textContent = 'Kept';
      Page.element('keep').disabled = true;
      Page.showShelf();
    },

    // The run is over: the status says how and what now, in view with
    // the controls of the sheet, and Enter starts the next run. The key
    // input goes with the answers and the note on turning the phone.
    end: function(made) {
      document.body.classList.add('over');
      var status = !made ? 'The run is over, without a character: press New character to start another.'
                 : Page.keptId ? 'The run is over: the character is made, and its sheet is below; this browser' +
                                 ' keeps it with the earlier characters.'
                 : 'The run is over: the character is made, and its sheet is below. This browser cannot keep' +
                   ' it: print or download it now.';
      Page.say(status, true);
      Page.element('again').focus({preventScroll: true});
      Page.element(Page.sheet ? 'sheet-controls' : 'status').scrollIntoView({block: 'nearest'});
    },
  },
  $Page__postset: 'Page.init();',

  quorrinth_run_begins__deps: ['$Page'],
  quorrinth_run_begins: function() {
    Page.begin();
  },

  quorrinth_paint__deps: ['$Page'],
  quorrinth_paint: function(words, count, x, y) {
    var at = words >> 2;
    var end = at + count;
    while (at < end) {
      var index = HEAP32[at];
      var cell = Page.cells[index];
      cell.fg = HEAP32[at + 1];
      cell.bg = HEAP32[at + 2];
      cell.half = HEAP32[at + 3];
      var n = HEAP32[at + 4];
      at += 5;
      var text = '';
      for (var i = 0; i < n; ++i) text += String.fromCodePoint(HEAP32[at + i]);
      at += n;
      cell.text = text;
      Page.dirty[Math.floor(index / Page.COLS)] = true;
    }
    Page.draw();
    Page.place(x - 1, y - 1);
  },

  quorrinth_take_key__deps: ['$Page'],
  quorrinth_take_key: function() {
    if (!Page.keys.length) return -1;
    Page.tookKeys = true;
    return Page.keys.shift() % Page.GROUP;
  },

  quorrinth_wait_key__deps: ['$Page'],
  quorrinth_wait_key: function() {
    return Asyncify.handleSleep(function(wakeUp) {
      if (Page.keys.length) {
        wakeUp();
      } else {
        Page.settle();
        Page.wake = wakeUp;
      }
    });
  },

  quorrinth_show_sheet__deps: ['$Page'],
  quorrinth_show_sheet: function(bytes, length, file_name, name) {
    // On the page the line ends are the page's; the download keeps the
    // printer's bytes, carriage returns and all.
    Page.showSheet({id: Date.now() + '-' + Math.random(), name: UTF8ToString(name), class: '', time: Date.now(),
                    file: UTF8ToString(file_name), bytes: Page.binary(HEAPU8.subarray(bytes, bytes + length))});
  },

  quorrinth_run_over__deps: ['$Page'],
  quorrinth_run_over: function(made, class_text) {
    Page.taking = false;
    Page.keys = [];
    clearTimeout(Page.rolling);
    // A run without a character ends at its last menu, whose closed lines
    // stay marked; one with a character has left its menus.
    if (made) Page.choices = [];
    Page.settle();
    // A storage that does not take the sheet costs the run nothing.
    if (Page.sheet) {
      Page.sheet.class = UTF8ToString(class_text);
      if (Page.store([Page.sheet].concat(Page.kept()))) Page.keptId = Page.sheet.id;
      Page.link(Page.sheet);
      Page.showShelf();
    }
    Page.end(made);
  },

  quorrinth_expect__deps: ['$Page'],
  quorrinth_expect: function(wait) {
    Page.expect(wait);
  },

  quorrinth_offer__deps: ['$Page'],
  quorrinth_offer: function(key, open, row, text) {
    Page.choices.push({key: key, open: open != 0, row: row, text: UTF8ToString(text)});
  },
});
