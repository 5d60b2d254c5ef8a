// Codes to scan: Show a code draws a sheet's link as a QR code, which a
// phone's camera opens as the sheet, nothing sent to any server. Where
// the page's address is this machine's own, a phone could not open the
// link, and the page says so instead of offering a code.
mergeInto(LibraryManager.library, {
  $Codes__deps: ['$byId', '$loadScript', '$Links', '$Printout', '$Shelf'],
  $Codes: {
    QUIET: 4,       // modules of the quiet zone around the code
    encoder: null,  // the promised QR encoder, from qr.js

    // Why a phone could not open this page's links, or '' when it could.
    away: function() {
      var host = location.hostname;
      if (location.protocol == 'file:') return 'this page is opened from a file of this machine';
      if (host == 'localhost' || /\.localhost$/.test(host) || /^127\.\d+\.\d+\.\d+$/.test(host) || host == '[::1]') {
        return 'this page\'s address, ' + host + ', is this machine\'s own';
      }
      return '';
    },

    init: function() {
      var away = Codes.away();
      document.querySelectorAll('.no-code').forEach(function(note) {
        note.textContent = 'No code to scan is offered: ' + away + ', and a phone would not reach it.';
        note.hidden = !away;
      });
      byId('show-code').hidden = !!away;
      byId('show-code').addEventListener('click', function(e) {
        Codes.toggle(Printout.sheet, e.target, byId('code'));
      });
    },

    // The sheet shown anew: its code goes until asked for again.
    hide: function() {
      Codes.close(byId('show-code'), byId('code'));
    },

    // A Show a code for a sheet of the list, with the figure that shows
    // its code; none where a phone could not open the link.
    control: function(sheet, label) {
      if (Codes.away()) return [];
      var figure = document.createElement('figure');
      figure.className = 'code';
      figure.hidden = true;
      var button = document.createElement('button');
      button.type = 'button';
      button.textContent = 'Show a code';
      button.setAttribute('aria-label', 'Show a code for the sheet of ' + label);
      button.addEventListener('click', function() { Codes.toggle(sheet, button, figure); });
      return [button, figure];
    },

    close: function(button, figure) {
      figure.hidden = true;
      figure.textContent = '';
      button.textContent = 'Show a code';
      button.setAttribute('aria-expanded', 'false');
    },

    toggle: function(sheet, button, figure) {
      if (!figure.hidden) return Codes.close(button, figure);
      button.textContent = 'Hide the code';
      button.setAttribute('aria-expanded', 'true');
      figure.hidden = false;
      if (!Codes.encoder) Codes.encoder = loadScript('qr.js', 'quorrinthQr');
      Promise.all([Codes.encoder, Links.link(sheet)]).then(function(ready) {
        if (figure.hidden) return;
        figure.textContent = '';
        figure.append(Codes.draw(ready[0](ready[1]), figure.parentNode.clientWidth, Shelf.label(sheet)));
        var caption = document.createElement('figcaption');
        caption.textContent = 'Scan it with a phone\'s camera: the sheet opens there, sent to no server.';
        figure.append(caption);
      }, function() {
        figure.textContent = 'This browser would not draw the code.';
      });
    },

    // The code of `modules` with its quiet zone, dark on white, as large
    // as `room` (CSS pixels) takes with 3 to 6 pixels a module.
    draw: function(modules, room, label) {
      var side = modules.length + 2 * Codes.QUIET;
      var size = Math.max(3, Math.min(6, Math.floor(room / side))) * side;
      var svg = document.createElementNS('http://www.w3.org/2000/svg', 'svg');
      svg.setAttribute('viewBox', '0 0 ' + side + ' ' + side);
      svg.setAttribute('width', size);
      svg.setAttribute('height', size);
      svg.setAttribute('shape-rendering', 'crispEdges');
      svg.setAttribute('role', 'img');
      svg.setAttribute('aria-label', 'A code to scan: the link to the sheet of ' + label);
      var path = '';
      modules.forEach(function(row, y) {
        row.forEach(function(dark, x) {
          if (dark) path += 'M' + (x + Codes.QUIET) + ' ' + (y + Codes.QUIET) + 'h1v1h-1z';
        });
      });
      svg.innerHTML = '<rect width="' + side + '" height="' + side + '" fill="#fff"/>' +
                      '<path fill="#000" d="' + path + '"/>';
      return svg;
    },
  },
});
