// The run on the page: it starts once the program has loaded (unless a
// link brings a sheet instead), begins on a blank screen, settles at each
// wait for a key, and ends with the status that says how, and a New
// character button that starts the next. The program tells the page
// through quorrinth_run_begins and quorrinth_run_over.
mergeInto(LibraryManager.library, {
  $byId: function(id) { return document.getElementById(id); },

  $Run__deps: ['quorrinth_new_run', '$byId', '$Screen', '$Keys', '$Answers', '$Hearing', '$Printout', '$Shelf',
               '$Links', '$Codes'],
  $Run: {
    ready: false,  // the program can start a run
    startWhenReady: false,
    loaded: null,  // the promise of that

    init: function() {
      Screen.init();
      Keys.init();
      Answers.init();
      Printout.init();
      Shelf.init();
      Links.init();
      Codes.init();
      byId('again').addEventListener('click', function() {
        byId('note').hidden = true;
        Run.start();
      });
      Run.loaded = new Promise(function(resolve) {
        Module['onRuntimeInitialized'] = function() {
          Run.ready = true;
          resolve();
          if (Run.startWhenReady) _quorrinth_new_run();
        };
      });
      if (Links.open()) Module['noInitialRun'] = true;
    },

    start: function() {
      if (Run.ready) _quorrinth_new_run(); else Run.startWhenReady = true;
    },

    // The status under the screen; `over` offers New character.
    say: function(text, over) {
      byId('status-text').textContent = text;
      byId('again').hidden = !over;
      byId('status').hidden = text == '';
    },

    // A run begins on a blank screen in the page's own colours, the
    // cursor at the top left, the last run's sheet gone.
    begin: function() {
      Screen.clear();
      Hearing.begin();
      document.body.classList.remove('over', 'viewing', 'sheet-ready');
      Links.forget();
      Screen.draw();
      Screen.place(0, 0);
      Keys.take(true);
      Answers.begin();
      Printout.clear();
      Shelf.keptId = null;
      Run.say('', false);
      Shelf.show();
      Keys.focus();
    },

    // The run waits for a key, or has ended: the screen has settled. The
    // answers and the hint say what answers, and the live region what
    // changed.
    settle: function() {
      var changed = Hearing.changes();
      Hearing.say(changed, Answers.settle(!changed.length));
    },

    // The run is over: the status says how and what now, in view with
    // the controls of the sheet, and Enter starts the next run. The key
    // input goes with the answers and the note on turning the phone.
    end: function(made) {
      document.body.classList.add('over');
      var status = !made ? 'The run is over, without a character: press New character to start another.'
                 : Shelf.keptId ? 'The run is over: the character is made, and its sheet is below; this browser' +
                                  ' keeps it with the earlier characters.'
                 : 'The run is over: the character is made, and its sheet is below. This browser cannot keep' +
                   ' it: print or download it now.';
      Run.say(status, true);
      byId('again').focus({preventScroll: true});
      // Where the status stands beside the screen (a phone held sideways),
      // the screen stays in view with it; else the sheet's controls come.
      var beside = byId('status').getBoundingClientRect().top < byId('screen').getBoundingClientRect().bottom;
      byId(beside ? 'screen' : Printout.sheet ? 'sheet-controls' : 'status').scrollIntoView({block: 'nearest'});
    },
  },
  $Run__postset: 'Run.init();',

  quorrinth_run_begins__deps: ['$Run', '$Keys'],
  quorrinth_run_begins: function(special_key) {
    Keys.SPECIAL = special_key;
    Run.begin();
  },

  // A run without a character ends at its last menu, whose closed lines
  // stay marked; one with a character has left its menus. A storage that
  // does not take the sheet costs the run nothing.
  quorrinth_run_over__deps: ['$Run'],
  quorrinth_run_over: function(made, class_text) {
    Keys.take(false);
    Answers.stop();
    if (made) Answers.choices = [];
    Run.settle();
    var sheet = Printout.sheet;
    if (sheet) {
      sheet.class = UTF8ToString(class_text);
      Shelf.add(sheet);
      Links.link(sheet);
      Shelf.show();
    }
    Run.end(made);
  },
});
