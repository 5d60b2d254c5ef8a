// The page's side of the program: the 80 x 25 cells of #screen, the keys
// from the keyboard and from on-screen keyboards, the hint on the keys
// that answer, what a screen reader hears, the sheet in #sheet with its
// print button and download link, the sheets kept in the browser, and the
// end of a run with its New character button.
mergeInto(LibraryManager.library, {
  $Page__deps: ['quorrinth_new_run'],
  $Page: {
    SPECIAL: 256,  // a key without a character code
    COLS: 80,
    ROWS: 25,
    DARK_GRAY: 8,
    // What the run waits for, as the program says it (a KeyWait, by its
    // number), and the hint that says which keys answer each.
    HINTS: ['Press any key.', 'Type the name, then Enter.', 'y keeps these scores; any other key rolls again.',
            'Press the number of a choice.', 'Press the number of a choice.'],
    DIGIT_OF_OPEN_LINE: 4,  // the lines in dark gray are closed
    wait: 0,
    // The browser's storage keeps the last sheets made, newest first.
    SHELF: 'quorrinth-sheets',
    SHELF_SIZE: 50,
    sheet: null,   // this run's sheet: its id, name, time, file name and bytes
    keptId: null,  // the id of this run's sheet once the storage has it
    keys: [],      // the queue of keys: bytes, and SPECIAL
    wake: null,    // resumes the program's wait for a key
    taking: false, // true while a run reads keys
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
      // A tap or a click on the screen opens a touch device's on-screen
      // keyboard; a drag selects text as on any page, and keeps it.
      screen.addEventListener('click', function() {
        if (window.getSelection().isCollapsed) Page.focus();
      });
      // An on-screen keyboard that opens or closes resizes the window.
      (window.visualViewport || window).addEventListener('resize', function() { Page.reveal(); });
      Page.element('print').addEventListener('click', function() { Page.print(Page.sheet); });
      Page.element('again').addEventListener('click', function() { _quorrinth_new_run(); });
      window.addEventListener('afterprint', function() { document.body.classList.remove('paper'); });
    },

    focus: function() {
      if (Page.taking) Page.element('keys').focus({preventScroll: true});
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
      Page.draw();
      Page.place(0, 0);
      Page.keys = [];
      Page.taking = true;
      Page.tookKeys = false;
      Page.expect(0);
      Page.sheet = Page.keptId = null;
      document.body.classList.remove('sheet-ready');
      Page.element('printout').hidden = true;
      Page.element('announce').textContent = '';
      Page.say('', false);
      Page.showShelf();
      Page.focus();
    },

    expect: function(wait) {
      Page.wait = wait;
      Page.element('screen').classList.toggle('closed', wait == Page.DIGIT_OF_OPEN_LINE);
    },

    colours: function(cell) {
      return 'f' + (cell.fg < 0 ? 'd' : cell.fg) + ' b' + (cell.bg < 0 ? 'd' : cell.bg);
    },

    // Each changed row as runs of cells of the same colours and width, one
    // element each, as wide as its cells: every cell stays on its column
    // whatever the font makes of a character.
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
          var k = Page.colours(cell) + (wide ? ' w' : '');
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

    // The cursor in view: within the screen's box, which scrolls inside
    // itself on a narrow window, and within the window.
    reveal: function() {
      var cursor = Page.element('cursor');
      if (Page.taking && cursor.offsetParent) cursor.scrollIntoView({block: 'nearest', inline: 'nearest'});
    },

    rowText: function(y) {
      return Page.rows[y].textContent;
    },

    // A row whose every character is dark gray.
    dim: function(y) {
      var row = Page.cells.slice(y * Page.COLS, (y + 1) * Page.COLS).filter(function(cell) {
        return cell.text.trim() != '';
      });
      return row.length > 0 && row.every(function(cell) { return cell.fg == Page.DARK_GRAY; });
    },

    // A row as a screen reader hears it: without its runs of blanks, and
    // without a bar of a frame standing alone at either end; nothing for
    // a row without a letter or a digit. A closed line says so.
    spoken: function(y) {
      var line = Page.heard[y].replace(/\s+/g, ' ').trim().replace(/^\| /, '').replace(/ \|$/, '');
      if (!/[\p{L}\p{N}]/u.test(line)) return '';
      return Page.wait == Page.DIGIT_OF_OPEN_LINE && Page.dim(y) ? line + ', unavailable' : line;
    },

    // The hint for what the run waits for; none once it is over.
    hint: function() {
      if (!Page.taking) return '';
      var hint = Page.HINTS[Page.wait];
      for (var y = 0; Page.wait == Page.DIGIT_OF_OPEN_LINE && y < Page.ROWS; ++y) {
        if (Page.dim(y)) return hint + ' Dark gray ones are not open to this character.';
      }
      return hint;
    },

    // The run waits for a key, or has ended: the screen has settled. The
    // hint says what answers; the live region says the rows that changed
    // since the last time and the hint, but not the echo of keys typed on
    // the cursor's row.
    settle: function() {
      var changed = [];
      for (var y = 0; y < Page.ROWS; ++y) {
        var text = Page.rowText(y);
        if (text != Page.heard[y]) changed.push(y);
        Page.heard[y] = text;
      }
      var hint = Page.hint();
      Page.element('hint').textContent = hint;
      Page.element('hint').hidden = !hint;
      var echo = Page.tookKeys && changed.length == 1 && changed[0] == Page.cursorY && hint == Page.heardHint;
      Page.tookKeys = false;
      if (echo || (!changed.length && hint == Page.heardHint)) return;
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
      if (document.activeElement != Page.element('keys')) Page.focus();
      Page.push(codes);
    },

    // Copying a selection of the screen: its rows without their trailing
    // blanks. The keys then go on in the hidden input.
    copy: function(e) {
      var selection = window.getSelection();
      if (selection.isCollapsed || !Page.element('screen').contains(selection.anchorNode)) return;
      e.clipboardData.setData('text/plain', selection.toString().replace(/ +$/gm, ''));
      e.preventDefault();
      Page.focus();
    },

    // What an on-screen keyboard typed into the hidden input since the
    // last look: the characters it took back as Backspaces, then the new
    // ones. Once it has finished a word, the input is emptied.
    look: function() {
      var input = Page.element('keys');
      var before = Array.from(Page.typed);
      var now = Array.from(input.value);
      var same = 0;
      while (same < before.length && same < now.length && before[same] == now[same]) ++same;
      var codes = [];
      for (var i = same; i < before.length; ++i) codes.push(127);
      Page.push(codes.concat(Page.bytes(now.slice(same).join(''))));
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

    // The sheets kept, this run's aside, each with its Print, Download and
    // Remove; the list is there only when it has one.
    showShelf: function() {
      var shelf = Page.element('shelf');
      shelf.textContent = '';
      Page.kept().forEach(function(sheet) {
        if (sheet.id != Page.keptId) shelf.appendChild(Page.shelfItem(sheet));
      });
      Page.element('earlier').hidden = !shelf.children.length;
    },

    shelfItem: function(sheet) {
      var item = document.createElement('li');
      var label = document.createElement('span');
      var when = new Date(sheet.time).toLocaleString(undefined, {dateStyle: 'medium', timeStyle: 'short'});
      label.textContent = sheet.name + ', ' + when;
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
      item.append(label, control('button', 'Print', function() { Page.print(sheet); }), download,
                  control('button', 'Remove', function() { Page.remove(sheet, item); }));
      return item;
    },

    // Takes a sheet off the list and out of the storage; the focus goes
    // to the next one, or back to the run.
    remove: function(sheet, item) {
      Page.store(Page.kept().filter(function(kept) { return kept.id != sheet.id; }));
      var next = item.nextElementSibling || item.previousElementSibling;
      item.remove();
      if (next) {
        next.querySelector('button').focus();
      } else {
        Page.element('earlier').hidden = true;
        if (Page.taking) Page.focus(); else Page.element('again').focus();
      }
    },

    offer: function(link, sheet) {
      link.href = 'data:text/plain;base64,' + btoa(sheet.bytes);
      link.download = sheet.file;
    },

    // On paper the given sheet, whatever the page shows.
    print: function(sheet) {
      Page.element('paper').textContent = Page.decode(sheet.bytes);
      document.body.classList.add('paper');
      window.print();
    },

    // The run is over: the status says how and what now, in view with
    // the controls of the sheet, and Enter starts the next run.
    end: function(made) {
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
    return Page.keys.shift();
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
    var sheet = {id: Date.now() + '-' + Math.random(), name: UTF8ToString(name), time: Date.now(),
                 file: UTF8ToString(file_name), bytes: Page.binary(HEAPU8.subarray(bytes, bytes + length))};
    Page.sheet = sheet;
    Page.element('sheet').textContent = Page.decode(sheet.bytes);
    Page.offer(Page.element('download'), sheet);
    // A storage that does not take it costs the run nothing.
    if (Page.store([sheet].concat(Page.kept()))) Page.keptId = sheet.id;
    Page.element('printout').hidden = false;
    // From now on the printer's copy is the sheet, not the screen.
    document.body.classList.add('sheet-ready');
  },

  quorrinth_run_over__deps: ['$Page'],
  quorrinth_run_over: function(made) {
    Page.taking = false;
    Page.keys = [];
    Page.expect(0);
    Page.settle();
    Page.end(made);
  },

  quorrinth_expect__deps: ['$Page'],
  quorrinth_expect: function(wait) {
    Page.expect(wait);
  },
});
