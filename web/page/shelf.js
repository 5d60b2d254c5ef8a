// The stored sheets: the browser's storage keeps the last sheets made,
// newest first; the page lists those of earlier runs under the run, each
// with its Print, Download, Share and Remove, and prints or downloads
// them all at once.
mergeInto(LibraryManager.library, {
  $Shelf__deps: ['$byId', '$Printout', '$Links', '$Codes', '$Keys', '$Run'],
  $Shelf: {
    KEY: 'quorrinth-sheets',
    SIZE: 50,
    UNDO_MS: 8000, // how long Undo stays without another action
    keptId: null,  // the id of the sheet shown once the storage has it
    // The sheet removed last, with its place in the storage's order, while
    // its Undo stands; and the timer that takes the Undo away.
    removed: null,
    undoing: 0,

    init: function() {
      byId('keep').addEventListener('click', Shelf.keep);
      byId('print-all').addEventListener('click', function() { Printout.print(Shelf.all()); });
      byId('undo').addEventListener('click', Shelf.undo);
      // The next action elsewhere ends the Undo: a click, or a key that
      // does more than move the focus (seen before it does it).
      document.addEventListener('click', function(e) {
        if (!byId('undoing').contains(e.target)) Shelf.settle();
      }, true);
      document.addEventListener('keydown', function(e) {
        if (!/^(Tab|Shift|Control|Alt|Meta)$/.test(e.key) && !byId('undoing').contains(e.target)) Shelf.settle();
      }, true);
    },

    // The sheets the storage keeps; none when it is missing, refused or
    // holds something else.
    kept: function() {
      try {
        var sheets = JSON.parse(window.localStorage.getItem(Shelf.KEY) || '[]');
        return Array.isArray(sheets) ? sheets : [];
      } catch (e) {
        return [];
      }
    },
    // Whether the storage took them: it may be full, refused or missing.
    store: function(sheets) {
      try {
        window.localStorage.setItem(Shelf.KEY, JSON.stringify(sheets.slice(0, Shelf.SIZE)));
        return true;
      } catch (e) {
        return false;
      }
    },

    // Keeps the sheet shown, first; whether the storage took it.
    add: function(sheet) {
      if (!Shelf.store([sheet].concat(Shelf.kept()))) return false;
      Shelf.keptId = sheet.id;
      return true;
    },

    // Every kept sheet and this run's, oldest first.
    all: function() {
      var sheets = Shelf.kept().reverse();
      var viewing = document.body.classList.contains('viewing');
      if (Printout.sheet && Shelf.keptId == null && !viewing) sheets.push(Printout.sheet);
      return sheets.sort(function(a, b) { return a.time - b.time; });
    },

    // A sheet as the list names it: its name, its class (a sheet kept by
    // an earlier version has none) and the time to the second.
    label: function(sheet) {
      var when = new Date(sheet.time).toLocaleString(undefined, {dateStyle: 'medium', timeStyle: 'medium'});
      return [sheet.name, sheet.class, when].filter(Boolean).join(', ');
    },

    // The sheets kept, each with its Print, Download, Share, Show a code
    // and Remove, the run's own aside, which the page shows above (a
    // shared sheet's page lists the one it shows too, once kept); the list is there only when it has one, with Print
    // all and Download all, which take the one shown too.
    show: function() {
      var shelf = byId('shelf');
      shelf.textContent = '';
      var viewing = document.body.classList.contains('viewing');
      Shelf.kept().forEach(function(sheet) {
        if (sheet.id != Shelf.keptId || viewing) shelf.appendChild(Shelf.item(sheet));
      });
      byId('earlier').hidden = !shelf.children.length && !Shelf.removed;
      var all = Shelf.all().map(function(sheet) { return sheet.bytes; }).join('\f');
      byId('download-all').href = 'data:text/plain;base64,' + btoa(all);
    },

    // The list's item of a sheet, if it lists it.
    itemOf: function(sheet) {
      return Array.from(byId('shelf').children).find(function(item) { return item.dataset.sheet == sheet.id; });
    },

    item: function(sheet) {
      var item = document.createElement('li');
      item.dataset.sheet = sheet.id;
      var label = document.createElement('span');
      label.textContent = Shelf.label(sheet);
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
      Printout.offer(download, sheet);
      item.append(label, control('button', 'Print', function() { Printout.print([sheet]); }), download,
                  control('button', 'Share', function(e) { Links.share(sheet, e.target); }));
      item.append.apply(item, Codes.control(sheet, label.textContent));
      item.append(control('button', 'Remove', function() { Shelf.remove(sheet); }));
      Links.link(sheet);
      return item;
    },

    // Takes a sheet off the list and out of the storage, with an Undo
    // that stays until the next action or a few seconds; the focus goes
    // to the next one, or back to the run.
    remove: function(sheet) {
      var at = Array.from(byId('shelf').children).indexOf(Shelf.itemOf(sheet));
      var kept = Shelf.kept();
      var place = kept.findIndex(function(other) { return other.id == sheet.id; });
      Shelf.store(kept.filter(function(other) { return other.id != sheet.id; }));
      Shelf.removed = {sheet: sheet, place: place};
      clearTimeout(Shelf.undoing);
      Shelf.undoing = setTimeout(Shelf.settle, Shelf.UNDO_MS);
      var said = 'Removed ' + sheet.name + '\'s sheet';
      byId('undone').textContent = said + '.';
      byId('undoing').hidden = false;
      byId('announce').textContent = said;
      Shelf.show();
      var items = byId('shelf').children;
      var next = items[Math.min(at, items.length - 1)];
      if (next) {
        next.querySelector('button').focus();
      } else if (Keys.taking) {
        Keys.focus(true);
      } else {
        byId('again').focus();
      }
    },

    // Puts the sheet removed last back in its place.
    undo: function() {
      var removed = Shelf.removed;
      if (!removed) return;
      var kept = Shelf.kept();
      kept.splice(removed.place, 0, removed.sheet);
      Shelf.store(kept);
      Shelf.settle();
      var item = Shelf.itemOf(removed.sheet);
      if (item) item.querySelector('button').focus();
    },

    // The Undo goes: the removal stands.
    settle: function() {
      if (!Shelf.removed) return;
      clearTimeout(Shelf.undoing);
      Shelf.removed = null;
      byId('undoing').hidden = true;
      Shelf.show();
    },

    // Keep, on a shared sheet's page.
    keep: function() {
      if (!Shelf.add(Printout.sheet)) {
        Run.say('This browser cannot keep the sheet: print or download it now.', true);
        return;
      }
      byId('keep').textContent = 'Kept';
      byId('keep').disabled = true;
      Shelf.show();
      Run.say('This link holds the sheet of ' + Shelf.label(Printout.sheet) + '. This browser keeps it now, in the' +
              ' list of earlier characters below.', true);
      var item = Shelf.itemOf(Printout.sheet);
      item.scrollIntoView({block: 'nearest'});
      item.querySelector('button').focus({preventScroll: true});
    },
  },
});
