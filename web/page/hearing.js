// What a screen reader hears: the live region says the rows that changed
// since the run last waited and the hint, once the run waits again, but
// not the echo of keys typed on the cursor's row; each row as a reader
// would say it. The run's own parts tell it when the run settles.
mergeInto(LibraryManager.library, {
  $Hearing__deps: ['$byId', '$Screen', '$Answers', '$Keys'],
  $Hearing: {
    // The rows' text when the run last waited for a key, and whether it
    // has taken keys since: what the live region last had a chance to say.
    heard: [],
    heardHint: '',
    tookKeys: false,

    begin: function() {
      Hearing.heard = Screen.rows.map(function() { return ''; });
      Hearing.heardHint = '';
      Hearing.tookKeys = false;
      Hearing.quiet();
    },

    quiet: function() {
      byId('announce').textContent = '';
    },

    // The rows (from 0) whose text changed since the last look.
    changes: function() {
      var changed = [];
      for (var y = 0; y < Screen.ROWS; ++y) {
        var text = Screen.rowText(y);
        if (text != Hearing.heard[y]) changed.push(y);
        Hearing.heard[y] = text;
      }
      return changed;
    },

    // A row as a screen reader hears it: without its runs of blanks, and
    // without a bar of a frame standing alone at either end; nothing for
    // a row without a letter or a digit. A closed line says so.
    spoken: function(y) {
      var line = Hearing.heard[y].replace(/\s+/g, ' ').trim().replace(/^\| /, '').replace(/ \|$/, '');
      if (!/[\p{L}\p{N}]/u.test(line)) return '';
      var choice = Answers.choiceAt(y + 1);
      return choice && !choice.open ? line + ', unavailable' : line;
    },

    // The run waits with the `changed` rows and the `hint`, or has ended.
    // Once the run is over the status says so, and the live region is
    // empty: each text is found once.
    say: function(changed, hint) {
      var echo = Hearing.tookKeys && changed.length == 1 && changed[0] == Screen.cursorY && hint == Hearing.heardHint;
      Hearing.tookKeys = false;
      if (!Keys.taking) Hearing.quiet();
      if (!Keys.taking || echo || (!changed.length && hint == Hearing.heardHint)) return;
      Hearing.heardHint = hint;
      var lines = changed.map(Hearing.spoken).concat([hint]).filter(Boolean);
      if (lines.length) byId('announce').textContent = lines.join('\n');
    },
  },
});
