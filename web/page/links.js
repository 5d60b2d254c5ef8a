// Links that hold a sheet: Share gives one to a sheet, through the
// system's share sheet or the clipboard, and a page opened from one shows
// that sheet, without a run, with its Print, Download and Keep.
mergeInto(LibraryManager.library, {
  // Loads the page's script `file`, once, and promises what it defines,
  // the global `name`.
  $loadScript: function(file, name) {
    return new Promise(function(resolve, reject) {
      var script = document.createElement('script');
      script.src = file;
      script.onload = function() {
        if (window[name]) resolve(window[name]); else reject(new Error(file + ' defines no ' + name));
      };
      script.onerror = reject;
      document.head.appendChild(script);
    });
  },

  $Links__deps: ['$byId', '$loadScript', '$Printout', '$Shelf', '$Keys', '$Run', 'quorrinth_shared_sheet_file'],
  $Links: {
    links: {},     // the promised link of each sheet, by id
    zlib: null,    // the promised deflate and inflate of zlib's format

    init: function() {
      byId('share').addEventListener('click', function(e) { Links.share(Printout.sheet, e.target); });
      window.addEventListener('hashchange', Links.changed);
    },

    // A link to one sheet shows it, without a run; one that holds none
    // says so, and the run starts as it would without it. Whether the
    // page's address holds a link.
    open: function() {
      var shared = /^#sheet=(.*)$/.exec(location.hash);
      if (!shared) return false;
      Links.read(shared[1]).then(function(sheet) {
        if (sheet) return Links.view(sheet);
        Links.holdsNone();
        Run.start();
      });
      return true;
    },

    holdsNone: function() {
      byId('note').textContent = 'This link holds no sheet: it is damaged or cut short.';
      byId('note').hidden = false;
    },

    // Another link in the same tab, where only the part after '#'
    // changed: its sheet replaces the one shown, or the page says that
    // it holds none (and a shared sheet's page starts a run instead). A
    // run that is on loads the page afresh, as opening the link would.
    changed: function() {
      var shared = /^#sheet=(.*)$/.exec(location.hash);
      if (!shared) return;
      if (Keys.taking) return location.reload();
      Links.read(shared[1]).then(function(sheet) {
        if (sheet) {
          byId('note').hidden = true;
          return Links.view(sheet);
        }
        Links.holdsNone();
        if (document.body.classList.contains('viewing')) Run.start();
      });
    },

    // The browser's own zlib streams, or else fflate's, from zlib.js.
    codec: function() {
      if (!Links.zlib) {
        var streams = typeof CompressionStream == 'function' && typeof DecompressionStream == 'function';
        Links.zlib = streams ? Promise.resolve(SheetLink.streams)
                             : loadScript('zlib.js', 'quorrinthZlib').then(SheetLink.fflate);
      }
      return Links.zlib;
    },

    // The sheet a link's text holds, or null: its file name is the
    // program's, once the program has loaded.
    read: function(text) {
      return Promise.all([Links.codec(), Run.loaded]).then(function(ready) {
        return SheetLink.read(text, ready[0], Links.fileName);
      }, function() { return null; });
    },

    // The program's file name for a sheet of `name` and `className`, or ''
    // when that class is none of the program's.
    fileName: function(name, className) {
      var top = stackSave();
      try {
        var size = 1024;
        var file = stackAlloc(size);
        var length = _quorrinth_shared_sheet_file(allocateUTF8OnStack(name), allocateUTF8OnStack(className), file,
                                                  size);
        return length > 0 && length < size ? UTF8ToString(file) : '';
      } finally {
        stackRestore(top);
      }
    },

    // The page's address without a link's part.
    forget: function() {
      if (/^#sheet=/.test(location.hash)) history.replaceState(null, '', location.href.split('#')[0]);
    },

    // A link to this page whose fragment holds the sheet: the fragment
    // never reaches the server.
    link: function(sheet) {
      if (!Links.links[sheet.id]) {
        Links.links[sheet.id] = Links.codec().then(function(zlib) {
          return SheetLink.pack(sheet, zlib);
        }).then(function(text) {
          return location.href.split('#')[0] + '#sheet=' + text;
        });
      }
      return Links.links[sheet.id];
    },

    // Shares a sheet's link through the system's share sheet where the
    // browser has one, else copies it, and says so beside the button; a
    // browser that copies nothing (a page not from https or this machine
    // has no clipboard) gives the link to copy by hand.
    share: function(sheet, button) {
      var note = button.parentNode.querySelector('.note') || document.createElement('span');
      note.className = 'note';
      note.setAttribute('role', 'status');
      button.after(note);
      Links.link(sheet).then(function(url) {
        if (navigator.share) return navigator.share({title: Shelf.label(sheet), url: url}).catch(function() {});
        return Promise.resolve().then(function() { return navigator.clipboard.writeText(url); }).then(function() {
          note.textContent = 'The link to this sheet is copied: paste it to send it.';
        }, function() {
          note.textContent = 'This browser would not copy the link: ';
          var link = document.createElement('a');
          link.href = url;
          link.textContent = 'the link to this sheet';
          note.append(link);
        });
      }, function() {
        note.textContent = 'This browser could not make the link.';
      });
    },

    // A sheet from a link, with Print, Download and Keep; New character
    // starts a run.
    view: function(sheet) {
      document.body.classList.add('viewing');
      Printout.show(sheet);
      Shelf.keptId = Shelf.kept().some(function(kept) { return kept.id == sheet.id; }) ? sheet.id : null;
      byId('keep').disabled = Shelf.keptId != null;
      byId('keep').textContent = Shelf.keptId != null ? 'Kept' : 'Keep';
      Run.say('This link holds the sheet of ' + Shelf.label(sheet) + '.', true);
      Shelf.show();
    },
  },
});
