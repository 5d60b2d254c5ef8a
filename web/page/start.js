// Loads the program, or says in plain words why it cannot run here. What
// a visitor can do goes on the page, a command in `backquotes` as words
// that never break; what the site's owner needs to know goes to the
// browser's console.
function quorrinthFailed(what, todo, details) {
  document.body.classList.add('failed');
  var text = document.getElementById('status-text');
  text.textContent = 'Quorrinth cannot start: ' + what + ' ';
  ('' + todo).split('`').forEach(function(part, i) {
    if (i % 2 == 0) return text.append(part);
    part.split(' ').forEach(function(word, j) {
      var code = document.createElement('code');
      code.textContent = word;
      text.append(j ? ' ' : '', code);
    });
  });
  if (details) console.error('Quorrinth: ' + details);
}
(function() {
  var visitor = 'Reload the page to try again; if it still does not start, tell the owner of this site.';
  var owner = ' The site needs every file of the folder that make web writes, served as they are.';
  if (location.protocol == 'file:') {
    quorrinthFailed('the page was opened from disk, and browsers load its program only from a web server.',
                    'Serve its folder, for instance with `python3 -m http.server -d build-web 8000`, ' +
                    'and open `http://localhost:8000/`.');
  } else if (typeof WebAssembly != 'object' || typeof TextEncoder != 'function' || typeof Promise != 'function') {
    quorrinthFailed('this browser is too old to run its program (WebAssembly).',
                    'Open the page in a current Chrome, Edge, Firefox or Safari.');
  } else {
    window.Module = {
      onAbort: function(what) {
        quorrinthFailed('a part of its program (quorrinth.wasm) did not arrive, or would not run.', visitor,
                        'quorrinth.wasm did not load or stopped: ' + what + '.' + owner);
      },
    };
    // Once loaded, the page works without the network (browsers keep
    // service workers to https and to localhost).
    if (navigator.serviceWorker) navigator.serviceWorker.register('sw.js');
    var script = document.createElement('script');
    script.src = 'quorrinth.js';
    script.onerror = function() {
      quorrinthFailed('a part of its program (quorrinth.js) did not arrive.', visitor,
                      'quorrinth.js did not load.' + owner);
    };
    document.body.appendChild(script);
  }
})();
