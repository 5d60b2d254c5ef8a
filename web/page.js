// The page's side of the program: the 80 x 25 cells of #screen, the keys
// from the keyboard and from on-screen keyboards, and the sheet in #sheet
// with its print button and download link.
mergeInto(LibraryManager.library, {
  $Page: {
    SPECIAL: 256,  // a key without a character code
    keys: [],      // the queue of keys: bytes, and SPECIAL
    wake: null,    // resumes the program's wait for a key
    taking: true,  // false once the run is over
    cells: [],     // the cell elements of #screen, row by row
    cursor: -1,
    // What the hidden input held at the last look, while an on-screen
    // keyboard composes a word in it.
    typed: '',
    composing: false,

    init: function() {
      var screen = document.getElementById('screen');
      screen.textContent = '';
      for (var i = 0; i < 80 * 25; ++i) {
        if (i > 0 && i % 80 == 0) screen.appendChild(document.createTextNode('\n'));
        var cell = document.createElement('span');
        cell.textContent = ' ';
        cell.className = 'fd bd';
        screen.appendChild(cell);
        Page.cells.push(cell);
      }
      var input = document.getElementById('keys');
      document.addEventListener('keydown', Page.keydown);
      input.addEventListener('input', function() { Page.look(); });
      input.addEventListener('compositionstart', function() { Page.composing = true; });
      input.addEventListener('compositionend', function() {
        Page.composing = false;
        Page.look();
      });
      // A tap on the screen opens a touch device's on-screen keyboard.
      screen.addEventListener('click', function() { input.focus(); });
      document.getElementById('print').addEventListener('click', function() { window.print(); });
      Module['onAbort'] = function(what) {
        screen.textContent = 'Quorrinth could not start (' + what + '). The page must come from a web server.';
      };
      input.focus();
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

    // A key press: a character as its UTF-8 bytes, Enter, Backspace, Tab
    // and Escape as a terminal sends them, the keys without a character as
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
        case 'Tab': return [9];
        case 'Escape': return [27];
        case 'ArrowUp': case 'ArrowDown': case 'ArrowLeft': case 'ArrowRight':
        case 'Home': case 'End': case 'PageUp': case 'PageDown': case 'Insert': case 'Delete':
          return [Page.SPECIAL];
      }
      return /^F[0-9]+$/.test(k) ? [Page.SPECIAL] : null;
    },

    keydown: function(e) {
      // An input method's keys carry no usable key: what it types comes
      // as input events instead. Keys on the page's own controls are theirs.
      if (!Page.taking || e.isComposing || e.keyCode == 229) return;
      if (e.target.closest && e.target.closest('button, a')) return;
      var codes = Page.codes(e);
      if (codes == null) return;
      // A function key keeps its meaning in the browser as well.
      if (!/^F[0-9]+$/.test(e.key)) e.preventDefault();
      Page.push(codes);
    },

    // What an on-screen keyboard typed into the hidden input since the
    // last look: the characters it took back as Backspaces, then the new
    // ones. Once it has finished a word, the input is emptied.
    look: function() {
      var input = document.getElementById('keys');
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
  },
  $Page__postset: 'Page.init();',

  quorrinth_paint__deps: ['$Page'],
  quorrinth_paint: function(words, count, x, y) {
    var at = words >> 2;
    var end = at + count;
    while (at < end) {
      var cell = Page.cells[HEAP32[at]];
      var fg = HEAP32[at + 1], bg = HEAP32[at + 2], half = HEAP32[at + 3], n = HEAP32[at + 4];
      at += 5;
      var text = '';
      for (var i = 0; i < n; ++i) text += String.fromCodePoint(HEAP32[at + i]);
      at += n;
      cell.textContent = text;
      cell.className = 'f' + (fg < 0 ? 'd' : fg) + ' b' + (bg < 0 ? 'd' : bg) + (half == 1 ? ' w' : half == 2 ? ' r' : '');
    }
    var cursor = (y - 1) * 80 + (x - 1);
    if (Page.cursor >= 0) Page.cells[Page.cursor].classList.remove('cursor');
    Page.cells[cursor].classList.add('cursor');
    Page.cursor = cursor;
  },

  quorrinth_take_key__deps: ['$Page'],
  quorrinth_take_key: function() {
    return Page.keys.length ? Page.keys.shift() : -1;
  },

  quorrinth_wait_key__deps: ['$Page'],
  quorrinth_wait_key: function() {
    return Asyncify.handleSleep(function(wakeUp) {
      if (Page.keys.length) {
        wakeUp();
      } else {
        Page.wake = wakeUp;
      }
    });
  },

  quorrinth_show_sheet__deps: ['$Page'],
  quorrinth_show_sheet: function(bytes, length, file_name) {
    var data = HEAPU8.slice(bytes, bytes + length);
    // On the page the line ends are the page's; the download keeps the
    // printer's bytes, carriage returns and all.
    document.getElementById('sheet').textContent = new TextDecoder().decode(data).replace(/\r\n/g, '\n');
    var link = document.getElementById('download');
    if (link.href) URL.revokeObjectURL(link.href);
    link.href = URL.createObjectURL(new Blob([data], {type: 'text/plain'}));
    link.download = UTF8ToString(file_name);
    document.getElementById('printout').hidden = false;
  },

  quorrinth_run_over__deps: ['$Page'],
  quorrinth_run_over: function() {
    Page.taking = false;
    Page.keys = [];
  },
});
