// The screen: the 80 x 25 cells of #screen as the program paints them,
// each changed row drawn as runs of cells of the same colours, the cursor
// with the hidden input in it, and the scrolling that keeps what the run
// asks in view. The program paints through quorrinth_paint.
mergeInto(LibraryManager.library, {
  $Screen__deps: ['$byId', '$Keys'],
  $Screen: {
    COLS: 80,
    ROWS: 25,
    // What the screen shows, cell by cell: its text (a character and its
    // combining marks), colours and part of a wide character (0 none,
    // 1 the left half, 2 the right half); the rows still to draw.
    cells: [],
    dirty: [],
    rows: [],      // the row elements of #screen
    cursorX: 0,
    cursorY: 0,

    init: function() {
      // An on-screen keyboard that opens or closes resizes the window.
      (window.visualViewport || window).addEventListener('resize', function() { Screen.reveal(); });
    },

    // A blank screen in the page's own colours.
    clear: function() {
      var rows = byId('rows');
      rows.textContent = '';
      Screen.rows = [];
      Screen.cells = [];
      for (var y = 0; y < Screen.ROWS; ++y) {
        var row = document.createElement('div');
        rows.appendChild(row);
        Screen.rows.push(row);
        Screen.dirty[y] = true;
        for (var x = 0; x < Screen.COLS; ++x) Screen.cells.push({text: ' ', fg: -1, bg: -1, half: 0});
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
      for (var y = 0; y < Screen.ROWS; ++y) {
        if (!Screen.dirty[y]) continue;
        Screen.dirty[y] = false;
        var row = Screen.rows[y];
        row.textContent = '';
        var run = null, kind = '', text = '', width = 0;
        var end = function() {
          if (!run) return;
          run.textContent = text;
          run.style.width = width + 'ch';
          row.appendChild(run);
        };
        for (var x = 0; x < Screen.COLS; ++x) {
          var cell = Screen.cells[y * Screen.COLS + x];
          if (cell.half == 2) continue;  // the right half of the character before
          var wide = cell.half == 1;
          var k = Screen.colours(cell) + (wide ? ' w' : '') +
                  (row.classList.contains('shut') && Screen.blank(x, y) ? ' gap' : '');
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

    // Marks a row (from 0) as the line of a menu: 'pick' takes a tap,
    // 'shut' is closed, '' neither; a row that gains or loses its strike
    // is drawn again.
    mark: function(y, mark) {
      var row = Screen.rows[y];
      if (row.classList.contains('shut') != (mark == 'shut')) Screen.dirty[y] = true;
      row.className = mark;
    },

    // The cursor, and the hidden input in it: an on-screen keyboard then
    // keeps the line being typed in view.
    place: function(x, y) {
      Screen.cursorX = x;
      Screen.cursorY = y;
      var cursor = byId('cursor');
      var cell = Screen.cells[y * Screen.COLS + x];
      cursor.className = Screen.colours(cell) + (cell.half == 1 ? ' w' : '');
      cursor.dataset.x = x;
      cursor.dataset.y = y;
      cursor.style.left = 'calc(0.5em + ' + x + 'ch)';
      cursor.style.top = 'calc(0.5em + ' + (y * 1.2) + 'em)';
      Screen.reveal();
    },

    blank: function(x, y) {
      return Screen.cells[y * Screen.COLS + x].text.trim() == '';
    },

    // The first and last columns of the text on the given rows, and the
    // cursor's.
    extent: function(top, bottom) {
      var span = [Screen.cursorX, Screen.cursorX];
      for (var y = top; y <= bottom; ++y) {
        for (var x = 0; x < Screen.COLS; ++x) {
          if (Screen.blank(x, y)) continue;
          span[0] = Math.min(span[0], x);
          span[1] = Math.max(span[1], x);
        }
      }
      return span;
    },

    // The words about the cursor on its row, up to two blanks either side.
    phrase: function() {
      var y = Screen.cursorY, a = Screen.cursorX, b = a;
      var text = function(x) { return x >= 0 && x < Screen.COLS && !Screen.blank(x, y); };
      while (a > 0 && (text(a - 1) || text(a - 2))) --a;
      while (b < Screen.COLS - 1 && (text(b + 1) || text(b + 2))) ++b;
      return [a, b];
    },

    // The cursor in view, within the window; and within the screen's box,
    // which scrolls sideways inside itself on a narrow window, what the
    // run asks whole where it fits: all of the screen's text, or else the
    // line at the cursor.
    reveal: function() {
      var cursor = byId('cursor');
      var screen = byId('screen');
      if (!Keys.taking || !cursor.offsetParent) return;
      cursor.scrollIntoView({block: 'nearest', inline: 'nearest'});
      var ch = byId('rows').offsetWidth / Screen.COLS;
      var room = screen.clientWidth - 2 * parseFloat(getComputedStyle(screen).paddingLeft);
      var fits = function(span) { return (span[1] - span[0] + 1) * ch <= room; };
      var span = Screen.extent(0, Screen.ROWS - 1);
      if (!fits(span)) span = Screen.phrase();
      if (!fits(span)) return;
      screen.scrollLeft = Math.max(Math.min(screen.scrollLeft, span[0] * ch), (span[1] + 1) * ch - room);
    },

    rowText: function(y) {
      return Screen.rows[y].textContent;
    },

    // The row (from 0) that an element of the screen stands in, or -1.
    rowOf: function(element) {
      var row = element.closest('#rows > div');
      return row ? Screen.rows.indexOf(row) : -1;
    },
  },

  // Shows `count` words of changed cells: each cell's index, colours, its
  // part of a wide character and its code points (web/page.hpp).
  quorrinth_paint__deps: ['$Screen'],
  quorrinth_paint: function(words, count, x, y) {
    var at = words >> 2;
    var end = at + count;
    while (at < end) {
      var index = HEAP32[at];
      var cell = Screen.cells[index];
      cell.fg = HEAP32[at + 1];
      cell.bg = HEAP32[at + 2];
      cell.half = HEAP32[at + 3];
      var n = HEAP32[at + 4];
      at += 5;
      var text = '';
      for (var i = 0; i < n; ++i) text += String.fromCodePoint(HEAP32[at + i]);
      at += n;
      cell.text = text;
      Screen.dirty[Math.floor(index / Screen.COLS)] = true;
    }
    Screen.draw();
    Screen.place(x - 1, y - 1);
  },
});
