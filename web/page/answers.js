// The answers: what the run waits for, as the program names it with its
// hint, the menu's lines, the buttons below the screen that answer the
// wait and the taps or clicks on the lines that do, and the hint under
// the screen. The program tells them through quorrinth_expect and
// quorrinth_offer.
mergeInto(LibraryManager.library, {
  $Answers__deps: ['$byId', '$Screen', '$Keys'],
  $Answers: {
    // What the run waits for: the name of its kind (the program's own,
    // any_key, word, keep_or_roll, digit or digit_of_open_line) and the
    // hint that says which keys answer it.
    wait: {kind: 'any_key', hint: ''},
    choices: [],   // the lines of the menu the run waits at: key, open, row, text
    // The score rolls of this run, those the page has shown, whether the
    // last came out as the one before, and when it was shown (ms).
    rolls: 0,
    rollsShown: 0,
    sameRoll: false,
    rolledAt: 0,
    rolling: 0,    // the timer of a Roll again that waits for the next second

    init: function() {
      // A tap or a click anywhere on the screen answers a wait for any key
      // as Continue does, with a blank (which the name's reader skips),
      // and raises no on-screen keyboard; on a line that answers it gives
      // its key; elsewhere, while the run takes typing, it opens a touch
      // device's on-screen keyboard. A drag selects text as on any page,
      // and keeps it.
      byId('screen').addEventListener('click', function(e) {
        if (!window.getSelection().isCollapsed || !Keys.taking) return;
        var choice = Answers.choiceAt(Screen.rowOf(e.target) + 1);
        if (Answers.wait.kind == 'any_key') {
          Keys.push([32]);
        } else if (choice) {
          if (choice.open) Keys.push([choice.key]);
        } else if (Answers.typing()) {
          Keys.focus();
        }
      });
    },

    // A run begins: no roll yet, and it waits for any key.
    begin: function() {
      Answers.rolls = Answers.rollsShown = 0;
      Answers.expect('any_key', '');
    },

    // A new wait: the menu's lines come after it. What is left of an
    // insertion into the name goes once the run no longer waits for it.
    expect: function(kind, hint) {
      if (kind != 'word') Keys.dropInsertions();
      if (kind == 'keep_or_roll') {
        Answers.rolls += 1;
        Answers.rolledAt = Date.now();
      }
      Answers.stop();
      Answers.wait = {kind: kind, hint: hint};
      Answers.choices = [];
    },

    // A Roll again that waits for its second is dropped.
    stop: function() {
      clearTimeout(Answers.rolling);
      Answers.rolling = 0;
    },

    // Whether the run takes typing: the name, or any key where no menu
    // stands (the key that leaves the title is the name's first letter).
    typing: function() {
      return Answers.wait.kind == 'word' || (Answers.wait.kind == 'any_key' && !Answers.choices.length);
    },

    choiceAt: function(row) {
      return Answers.choices.find(function(choice) { return choice.row == row; });
    },

    // Roll again: a roll in the second of the last one would give the
    // same scores, so it waits for another second (a clock set back is
    // one too).
    roll: function() {
      if (Answers.rolling) return;
      var now = Date.now();
      if (Math.floor(now / 1000) == Math.floor(Answers.rolledAt / 1000)) {
        Answers.rolling = setTimeout(function() {
          Answers.rolling = 0;
          Answers.roll();
        }, 1000 - now % 1000);
      } else {
        Keys.push([110]);
      }
    },

    // The hint for what the run waits for; none once it is over.
    hint: function() {
      if (!Keys.taking) return '';
      var hint = Answers.wait.hint;
      if (Answers.wait.kind == 'keep_or_roll' && Answers.rolls > 1) {
        hint = 'Roll ' + Answers.rolls +
               (Answers.sameRoll ? ' came in the same second as the one before, so its scores are the same. ' : '. ') +
               hint;
      }
      var closed = Answers.choices.some(function(choice) { return !choice.open; });
      if (Answers.wait.kind == 'digit_of_open_line' && closed) {
        hint += ' Dark gray ones are not open to this character.';
      }
      return hint;
    },

    // What answers the wait besides the keys, each as a label and what it
    // does: Continue, Done, the score question's two, or the open lines of
    // a menu (the screen takes a tap on them too).
    offered: function() {
      var key = function(code) { return function() { Keys.push([code]); }; };
      if (!Keys.taking) return [];
      if (Answers.wait.kind == 'any_key') return [['Continue', key(32)]];
      if (Answers.wait.kind == 'word') return [['Done', key(13)]];
      if (Answers.wait.kind == 'keep_or_roll') return [['Keep these scores', key(121)], ['Roll again', Answers.roll]];
      return Answers.choices.filter(function(choice) { return choice.open; }).map(function(choice) {
        return [String.fromCharCode(choice.key) + ' ' + choice.text, key(choice.key)];
      });
    },

    // The answers below the screen and the lines on it that take a tap;
    // a closed line stays marked once the run is over.
    answer: function() {
      var box = byId('answers');
      var offered = Answers.offered();
      Screen.rows.forEach(function(row, y) {
        var choice = Answers.choiceAt(y + 1);
        Screen.mark(y, !choice ? '' : !choice.open ? 'shut' : Keys.taking ? 'pick' : '');
      });
      Screen.draw();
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
      if (focused || !active || active == document.body || active == byId('keys') || active == byId('screen')) {
        Keys.focus(focused);
      }
    },

    // The run has settled at its wait, or ended; `still` says that no row
    // changed since the last time. Returns the hint, now shown.
    settle: function(still) {
      Answers.sameRoll = Answers.wait.kind == 'keep_or_roll' && Answers.rolls > Answers.rollsShown && still;
      Answers.rollsShown = Answers.rolls;
      Answers.answer();
      var hint = Answers.hint();
      byId('hint').textContent = hint;
      byId('hint').hidden = !hint;
      return hint;
    },
  },

  // A new wait, by the name of its kind, with its hint.
  quorrinth_expect__deps: ['$Answers'],
  quorrinth_expect: function(kind, hint) {
    Answers.expect(UTF8ToString(kind), UTF8ToString(hint));
  },

  quorrinth_offer__deps: ['$Answers'],
  quorrinth_offer: function(key, open, row, text) {
    Answers.choices.push({key: key, open: open != 0, row: row, text: UTF8ToString(text)});
  },
});
