// The stored sheets: the browser's storage keeps the last sheets made,
// newest first; the page lists those of earlier runs under the run, each
// with its Print, Download, Share and Remove, and prints or downloads
// them all at once.
mergeInto(LibraryManager.library, {
  $Shelf__deps: ['$byId', '$Printout', '$Links', '$Keys', '$Run'],
  $Shelf: {
    KEY: 'quorrinth-sheets',
    SIZE: 50,
    keptId: null,  // the id of the sheet shown once the storage has it

    init: function() {
      byId('keep').addEventListener('click', Shelf.keep);
      byId('print-all').addEventListener('click', function() { Printout.print(Shelf.all()); });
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

    // The sheets kept, the one shown aside, each with its Print, Download,
    // Share and Remove; the list is there only when it has one, with Print
    // all and Download all, which take the one shown too.
    show: function() {
      var shelf = byId('shelf');
      shelf.textContent = '';
      Shelf.kept().forEach(function(sheet) {
        if (sheet.id != Shelf.keptId) shelf.appendChild(Shelf.item(sheet));
      });
      byId('earlier').hidden = !shelf.children.length;
      var all = Shelf.all().map(function(sheet) { return sheet.bytes; }).join('\f');
      byId('download-all').href = 'data:text/plain;base64,' + btoa(all);
    },

    item: function(sheet) {
      var item = document.createElement('li');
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
                  control('button', 'Share', function(e) { Links.share(sheet, e.target); }),
                  control('button', 'Remove', function() { Shelf.remove(sheet, item); }));
      Links.link(sheet);
      return item;
    },

    // Takes a sheet off the list and out of the storage; the focus goes
    // to the next one, or back to the run.
    remove: function(sheet, item) {
      var at = Array.from(item.parentNode.children).indexOf(item);
      Shelf.store(Shelf.kept().filter(function(kept) { return kept.id != sheet.id; }));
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

    // Keep, on a shared sheet's page.
    keep: function() {
      if (!Shelf.add(Printout.sheet)) {
        Run.say('This browser cannot keep the sheet: print or download it now.', true);
        return;
      }
      byId('keep').textContent = 'Kept';
      byId('keep').disabled = true;
      Shelf.show();
    },
  },
});
