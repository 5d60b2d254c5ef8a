// A sheet in a link: the part after '#sheet=' holds the sheet's bytes,
// its id and its time, compressed in zlib's format, in base64url. A byte
// before them says the link's form (1), and the Adler-32 of all that
// after them, which catches any bit changed on the way: also one that
// an inflater never looks at, as in the padding after the last block.
// Links of earlier versions hold zlib's bytes alone. What a link brings is taken only as a sheet the program
// could have made: its text alone, bounded at every step, and its name,
// class and file name read from its own lines. Nothing here touches the
// page, so that it runs as it is under Node's test runner too.
var SheetLink = {
  MOST_TEXT: 16384,    // characters of a link's part after '#sheet='
  MOST_PACKED: 16384,  // bytes that part may inflate to
  MOST_SHEET: 4096,    // bytes of a sheet: a long name and a half-elf's race on about 800
  MOST_NAME: 119,      // bytes of a name, as the program reads it
  FORM: 1,             // the first byte of a link's bytes

  // A sheet's bytes as a string of one character for each, the form in
  // which the storage keeps them, and its text for the page.
  binary: function(bytes) {
    var text = '';
    for (var i = 0; i < bytes.length; ++i) text += String.fromCharCode(bytes[i]);
    return text;
  },
  bytes: function(binary) {
    return Uint8Array.from(binary, function(c) { return c.charCodeAt(0); });
  },
  text: function(binary) {
    return new TextDecoder().decode(SheetLink.bytes(binary)).replace(/\r\n/g, '\n');
  },

  // zlib's format through the browser's own streams: `deflate` gives the
  // compressed bytes, `inflate` the bytes inflated, or null for damaged
  // ones or ones that inflate past `most` (the stream stops there).
  streams: {
    deflate: function(bytes) {
      var stream = new Blob([bytes]).stream().pipeThrough(new CompressionStream('deflate'));
      return new Response(stream).arrayBuffer().then(function(buffer) { return new Uint8Array(buffer); });
    },
    inflate: function(bytes, most) {
      var reader = new Blob([bytes]).stream().pipeThrough(new DecompressionStream('deflate')).getReader();
      var parts = [], length = 0;
      var next = function() {
        return reader.read().then(function(step) {
          if (step.done) return SheetLink.join(parts, length);
          length += step.value.length;
          if (length > most) return reader.cancel().catch(function() {}).then(function() { return null; });
          parts.push(step.value);
          return next();
        });
      };
      return next().catch(function() { return null; });
    },
  },

  // The same through fflate's deflate (`lib`, for a browser without those
  // streams). Its inflater checks neither zlib's header nor the Adler-32
  // of the bytes, which is done here, and it takes the compressed bytes a
  // piece at a time, so that it stops past `most` too.
  fflate: function(lib) {
    return {
      deflate: function(bytes) {
        return Promise.resolve(lib.zlibSync(bytes, {level: 9}));
      },
      inflate: function(bytes, most) {
        return Promise.resolve().then(function() {
          var header = bytes[0] << 8 | bytes[1];
          if (bytes.length < 6 || (bytes[0] & 15) != 8 || bytes[0] >> 4 > 7 || header % 31 || bytes[1] & 32) {
            return null;
          }
          var parts = [], length = 0, ended = false;
          var inflater = new lib.Inflate(function(part, final) {
            length += part.length;
            if (length > most) throw new RangeError('past the bound');
            parts.push(part);
            ended = final;
          });
          var end = bytes.length - 4;
          for (var at = 2; at < end; at += 1024) {
            inflater.push(bytes.subarray(at, Math.min(at + 1024, end)), at + 1024 >= end);
          }
          var inflated = SheetLink.join(parts, length);
          var sum = (bytes[end] << 24 | bytes[end + 1] << 16 | bytes[end + 2] << 8 | bytes[end + 3]) >>> 0;
          return ended && SheetLink.adler32(inflated) == sum ? inflated : null;
        }).catch(function() { return null; });
      },
    };
  },

  join: function(parts, length) {
    var whole = new Uint8Array(length), at = 0;
    parts.forEach(function(part) {
      whole.set(part, at);
      at += part.length;
    });
    return whole;
  },

  // zlib's checksum of the bytes.
  adler32: function(bytes) {
    var a = 1, b = 0;
    for (var i = 0; i < bytes.length; ++i) {
      a = (a + bytes[i]) % 65521;
      b = (b + a) % 65521;
    }
    return (b * 65536 + a) >>> 0;
  },

  // The text after '#sheet=' for a sheet, through `zlib` (streams or
  // fflate's).
  pack: function(sheet, zlib) {
    var packed = new TextEncoder().encode(JSON.stringify({id: sheet.id, time: sheet.time, bytes: sheet.bytes}));
    return zlib.deflate(packed).then(function(compressed) {
      var bytes = new Uint8Array(compressed.length + 5);
      bytes[0] = SheetLink.FORM;
      bytes.set(compressed, 1);
      var sum = SheetLink.adler32(bytes.subarray(0, compressed.length + 1));
      bytes.set([sum >>> 24, sum >>> 16 & 255, sum >>> 8 & 255, sum & 255], compressed.length + 1);
      return btoa(SheetLink.binary(bytes)).replace(/\+/g, '-').replace(/\//g, '_').replace(/=+$/, '');
    });
  },

  // The compressed bytes of a link's bytes, or null when they are not
  // whole: those after the form's byte and before the sum that matches
  // them; or, in a link of an earlier version, zlib's bytes (0x78 first).
  compressed: function(bytes) {
    if (bytes[0] == 0x78) return bytes;
    var end = bytes.length - 4;
    if (bytes[0] != SheetLink.FORM || end < 3) return null;
    var sum = (bytes[end] << 24 | bytes[end + 1] << 16 | bytes[end + 2] << 8 | bytes[end + 3]) >>> 0;
    return SheetLink.adler32(bytes.subarray(0, end)) == sum ? bytes.subarray(1, end) : null;
  },

  // The sheet that the text after '#sheet=' holds, or null for a link
  // damaged, cut short, or holding anything but a sheet. `fileName(name,
  // class)` is the program's file name for such a sheet, or '' when the
  // class is none of the program's.
  read: function(text, zlib, fileName) {
    if (text.length > SheetLink.MOST_TEXT || !/^[A-Za-z0-9_-]+$/.test(text)) return Promise.resolve(null);
    return Promise.resolve().then(function() {
      var compressed = SheetLink.compressed(SheetLink.bytes(atob(text.replace(/-/g, '+').replace(/_/g, '/'))));
      return compressed && zlib.inflate(compressed, SheetLink.MOST_PACKED);
    }).then(function(packed) {
      if (!packed) return null;
      return SheetLink.check(JSON.parse(new TextDecoder('utf-8', {fatal: true}).decode(packed)), fileName);
    }).catch(function() { return null; });
  },

  // What a link holds, taken as a sheet: its id, its time and its bytes,
  // and nothing else but the name, class and file name that links of
  // earlier versions told beside them, which must be the sheet's own.
  check: function(packed, fileName) {
    var known = ['id', 'time', 'bytes', 'name', 'class', 'file'];
    if (!packed || typeof packed != 'object' || Array.isArray(packed) ||
        Object.keys(packed).some(function(key) { return known.indexOf(key) < 0; })) {
      return null;
    }
    if (typeof packed.id != 'string' || !/^[0-9A-Za-z._-]{1,64}$/.test(packed.id)) return null;
    if (!Number.isSafeInteger(packed.time) || packed.time < 0 || packed.time > 8.64e15) return null;
    var sheet = SheetLink.sheet(packed.bytes, fileName);
    if (!sheet) return null;
    var told = function(field, value) { return !(field in packed) || packed[field] === value; };
    var toldClass = packed.class === '' || told('class', sheet.class);
    if (!told('name', sheet.name) || !told('file', sheet.file) || !toldClass) return null;
    sheet.id = packed.id;
    sheet.time = packed.time;
    return sheet;
  },

  // The sheet in `bytes`, or null: a sheet is at most MOST_SHEET bytes of
  // UTF-8 text in lines that end in CR LF, without any other control
  // character; one line names the character, one its class.
  sheet: function(bytes, fileName) {
    if (typeof bytes != 'string' || bytes.length > SheetLink.MOST_SHEET || /[^\0-\xff]/.test(bytes)) return null;
    var text;
    try {
      text = new TextDecoder('utf-8', {fatal: true}).decode(SheetLink.bytes(bytes));
    } catch (e) {
      return null;
    }
    if (!/\r\n$/.test(text)) return null;
    var lines = text.slice(0, -2).split('\r\n');
    if (lines.some(function(line) { return /[\0-\x1f\x7f-\x9f]/.test(line); })) return null;
    var field = function(label) {
      var values = lines.filter(function(line) { return line.startsWith(label); });
      return values.length == 1 ? values[0].slice(label.length) : null;
    };
    // The name is the word the program read: no blank in it.
    var name = field('NAME:        ');
    var className = field('CLASS:       ');
    if (!name || / /.test(name) || new TextEncoder().encode(name).length > SheetLink.MOST_NAME || !className) {
      return null;
    }
    var file = fileName(name, className);
    return file ? {name: name, class: className, file: file, bytes: bytes} : null;
  },
};
