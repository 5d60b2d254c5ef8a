// The printout: the finished sheet in #sheet with its Print and Download,
// and the browser's print dialog for the given sheets, one a page,
// whatever the page shows. The program hands over the sheet through
// quorrinth_show_sheet.
mergeInto(LibraryManager.library, {
  $Printout__deps: ['$byId', '$Codes'],
  $Printout: {
    sheet: null,   // the sheet shown: its id, name, class, time, file name and bytes

    init: function() {
      byId('print').addEventListener('click', function() { Printout.print([Printout.sheet]); });
      window.addEventListener('afterprint', function() { document.body.classList.remove('paper'); });
    },

    // No sheet yet: the printer's copy is the screen.
    clear: function() {
      Printout.sheet = null;
      byId('printout').hidden = true;
    },

    // The sheet shown and offered as a file; its controls follow.
    show: function(sheet) {
      Printout.sheet = sheet;
      byId('sheet').textContent = SheetLink.text(sheet.bytes);
      Printout.offer(byId('download'), sheet);
      byId('printout').hidden = false;
      byId('printout').querySelectorAll('.note').forEach(function(note) { note.remove(); });
      Codes.hide();
      // From now on the printer's copy is the sheet, not the screen.
      document.body.classList.add('sheet-ready');
    },

    // A download link for the sheet's exact bytes under its file name.
    offer: function(link, sheet) {
      link.href = 'data:text/plain;base64,' + btoa(sheet.bytes);
      link.setAttribute('download', sheet.file);
    },

    // On paper the given sheets, one a page, whatever the page shows.
    print: function(sheets) {
      var paper = byId('paper');
      paper.textContent = '';
      sheets.forEach(function(sheet) {
        var page = document.createElement('pre');
        page.textContent = SheetLink.text(sheet.bytes);
        paper.appendChild(page);
      });
      document.body.classList.add('paper');
      window.print();
    },
  },

  // On the page the line ends are the page's; the download keeps the
  // printer's bytes, carriage returns and all.
  quorrinth_show_sheet__deps: ['$Printout'],
  quorrinth_show_sheet: function(bytes, length, file_name, name) {
    Printout.show({id: Date.now() + '-' + Math.random(), name: UTF8ToString(name), class: '', time: Date.now(),
                   file: UTF8ToString(file_name), bytes: SheetLink.binary(HEAPU8.subarray(bytes, bytes + length))});
  },
});
