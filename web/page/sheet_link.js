// A sheet in a link: the part after '#sheet=' holds the sheet, compressed
// (zlib's format) and written in base64url. Nothing here touches the
// page, so that it runs as it is under Node's test runner too.
var SheetLink = {
  // A sheet's bytes as a string of one character for each, the form in
  // which the storage keeps them, and its text for the page.
  binary: function(bytes) {
    var text = '';
    for (var i = 0; i < bytes.length; ++i) text += String.fromCharCode(bytes[i]);
    return text;
  },
  text: function(binary) {
    return new TextDecoder().decode(SheetLink.bytes(binary)).replace(/\r\n/g, '\n');
  },
  bytes: function(binary) {
    return Uint8Array.from(binary, function(c) { return c.charCodeAt(0); });
  },

  // The fragment's text for a sheet, with what the list says of it.
  pack: function(sheet) {
    var packed = JSON.stringify({id: sheet.id, name: sheet.name, class: sheet.class || '', time: sheet.time,
                                 file: sheet.file, bytes: sheet.bytes});
    var stream = new Blob([packed]).stream().pipeThrough(new CompressionStream('deflate'));
    return new Response(stream).arrayBuffer().then(function(buffer) {
      var text = btoa(SheetLink.binary(new Uint8Array(buffer)));
      return text.replace(/\+/g, '-').replace(/\//g, '_').replace(/=+$/, '');
    });
  },

  // The sheet a fragment's text holds, or null for one damaged or cut
  // short (the compressed form checks its own bytes).
  unpack: function(text) {
    return Promise.resolve().then(function() {
      var packed = SheetLink.bytes(atob(text.replace(/-/g, '+').replace(/_/g, '/')));
      var stream = new Blob([packed]).stream().pipeThrough(new DecompressionStream('deflate'));
      return new Response(stream).text();
    }).then(function(json) {
      var s = JSON.parse(json);
      var text = function(value) { return typeof value == 'string'; };
      if (!text(s.id) || !text(s.name) || !text(s.class) || typeof s.time != 'number' || !text(s.file) ||
          !s.file || !text(s.bytes) || /[^\0-\xff]/.test(s.bytes)) {
        return null;
      }
      return {id: s.id, name: s.name, class: s.class, time: s.time, file: s.file, bytes: s.bytes};
    }).catch(function() { return null; });
  },
};
