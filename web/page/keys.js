// The run's keys: key presses and what an on-screen keyboard or an input
// method types into the hidden input, queued as the bytes a terminal
// sends, copying from the screen, and where the focus stands for them.
// The program takes them through quorrinth_take_key and waits for them
// through quorrinth_wait_key.
mergeInto(LibraryManager.library, {
  $Keys__deps: ['$byId', '$Screen', '$Answers', '$Run'],
  $Keys: {
    SPECIAL: null, // a key without a character code, as the program tells it
    GROUP: 512,    // added to each key of one insertion of several characters
    keys: [],      // the queue of keys: bytes, and SPECIAL; GROUP added to an insertion's
    wake: null,    // resumes the program's wait for a key
    taking: false, // true while a run reads keys
    // What the hidden input held at the last look, while an on-screen
    // keyboard composes a word in it.
    typed: '',
    composing: false,

    init: function() {
      var input = byId('keys');
      document.addEventListener('keydown', Keys.keydown);
      document.addEventListener('copy', Keys.copy);
      input.addEventListener('input', function() { Keys.look(); });
      input.addEventListener('compositionstart', function() { Keys.composing = true; });
      input.addEventListener('compositionend', function() {
        Keys.composing = false;
        Keys.look();
      });
    },

    // A run's keys begin, or end with it.
    take: function(taking) {
      Keys.keys = [];
      Keys.taking = taking;
    },

    // What is left of an insertion into the name goes once the run no
    // longer waits for it.
    dropInsertions: function() {
      Keys.keys = Keys.keys.filter(function(code) { return code < Keys.GROUP; });
    },

    // Where the run's keys go: the hidden input while the run takes
    // typing, else the screen, or the first answer when the focus was
    // among them.
    focus: function(toAnswers) {
      if (!Keys.taking) return;
      var answer = byId('answers').querySelector('button');
      var target = Answers.typing() ? byId('keys') : toAnswers && answer ? answer : byId('screen');
      target.focus({preventScroll: true});
      Screen.reveal();
    },

    push: function(codes) {
      if (!Keys.taking) return;
      for (var i = 0; i < codes.length; ++i) Keys.keys.push(codes[i]);
      var wake = Keys.wake;
      if (wake && Keys.keys.length) {
        Keys.wake = null;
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
      if (Array.from(k).length == 1) return e.altKey && !e.ctrlKey ? [Keys.SPECIAL] : Keys.bytes(k);
      switch (k) {
        case 'Enter': return [13];
        case 'Backspace': return [127];
        case 'Escape': return [27];
        case 'ArrowUp': case 'ArrowDown': case 'ArrowLeft': case 'ArrowRight':
        case 'Home': case 'End': case 'PageUp': case 'PageDown': case 'Insert': case 'Delete':
          return [Keys.SPECIAL];
      }
      return /^F[0-9]+$/.test(k) ? [Keys.SPECIAL] : null;
    },

    keydown: function(e) {
      // An input method's keys carry no usable key: what it types comes
      // as input events instead. Tab moves between the page's controls
      // (the run takes a space wherever it takes a Tab), and Enter and
      // the space bar press them.
      if (!Keys.taking || e.isComposing || e.keyCode == 229 || e.key == 'Tab') return;
      if ((e.key == 'Enter' || e.key == ' ') && e.target.closest && e.target.closest('button, a')) return;
      var codes = Keys.codes(e);
      if (codes == null) return;
      // A function key keeps its meaning in the browser as well.
      if (!/^F[0-9]+$/.test(e.key)) e.preventDefault();
      // Typing goes on in the hidden input, wherever a click left the focus.
      if (Answers.typing() && document.activeElement != byId('keys')) Keys.focus();
      Keys.push(codes);
    },

    // Copying a selection of the screen: its rows without their trailing
    // blanks. The keys then go on where they went.
    copy: function(e) {
      var selection = window.getSelection();
      if (selection.isCollapsed || !byId('screen').contains(selection.anchorNode)) return;
      e.clipboardData.setData('text/plain', selection.toString().replace(/ +$/gm, ''));
      e.preventDefault();
      Keys.focus();
    },

    // What an on-screen keyboard typed into the hidden input since the
    // last look: the characters it took back as Backspaces, then the new
    // ones. Once it has finished a word, the input is emptied. Several
    // characters at once (a paste, a suggestion) are one insertion: typed
    // into the name, the run takes them up to the end of the word; at a
    // question or a menu the page drops them, where one character is a key.
    look: function() {
      var input = byId('keys');
      var before = Array.from(Keys.typed);
      var now = Array.from(input.value);
      var same = 0;
      while (same < before.length && same < now.length && before[same] == now[same]) ++same;
      var codes = [];
      for (var i = same; i < before.length; ++i) codes.push(127);
      codes = codes.concat(Keys.bytes(now.slice(same).join('')));
      if (now.length - same <= 1) {
        Keys.push(codes);
      } else if (Answers.typing()) {
        Keys.push(codes.map(function(code) { return code + Keys.GROUP; }));
      }
      Keys.typed = input.value;
      if (!Keys.composing) {
        input.value = '';
        Keys.typed = '';
      }
    },
  },

  // The next key: a byte, SPECIAL, or -1 when none is waiting.
  quorrinth_take_key__deps: ['$Keys', '$Hearing'],
  quorrinth_take_key: function() {
    if (!Keys.keys.length) return -1;
    Hearing.tookKeys = true;
    return Keys.keys.shift() % Keys.GROUP;
  },

  // Gives the page back to the browser until a key is waiting; the run
  // has settled at its wait meanwhile.
  quorrinth_wait_key__deps: ['$Keys', '$Run'],
  quorrinth_wait_key: function() {
    return Asyncify.handleSleep(function(wakeUp) {
      if (Keys.keys.length) {
        wakeUp();
      } else {
        Run.settle();
        Keys.wake = wakeUp;
      }
    });
  },
});
