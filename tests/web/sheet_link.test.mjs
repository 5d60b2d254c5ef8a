// What a link to a sheet holds, made and read back as the page does it,
// through the browser's zlib streams and through fflate's (the page's
// zlib.js, for browsers without them): only a sheet the program could
// have made opens, under the name its own lines give.
//     node --test tests/web/   (web/node_modules from `npm ci` in web/)
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import {describe, test} from 'node:test';
import {fileURLToPath} from 'node:url';
import vm from 'node:vm';
import zlib from 'node:zlib';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..', '..');
// The page's file, as the page has it: a plain script that defines SheetLink.
const SheetLink = vm.runInThisContext(fs.readFileSync(path.join(root, 'web/page/sheet_link.js'), 'utf8') +
                                      '\nSheetLink;', {filename: 'sheet_link.js'});
await import(path.join(root, 'web/page/zlib.mjs'));
const CODECS = {streams: SheetLink.streams, fflate: SheetLink.fflate(globalThis.quorrinthZlib)};

// A sheet of the program's and what a link says of it.
const SHEET = fs.readFileSync(path.join(root, 'tests/golden/cleric.txt')).toString('latin1');
const GOOD = {id: '1797808360000-0.5', time: 1797808360000, bytes: SHEET};
// The program's file names stand in for it here: the rule itself is the
// program's (the page's tests check the names it gives).
const CLASSES = ['Cleric', 'Fighter', 'Magic-User'];
const fileName = (name, className) => (CLASSES.includes(className) ? `${name}.txt` : '');

const base64url = (bytes) => Buffer.from(bytes).toString('base64url');
const packed = (value) =>
  base64url(zlib.deflateSync(Buffer.from(typeof value == 'string' ? value : JSON.stringify(value))));
const sheetWith = (from, to) => SHEET.replace(from, to);
// A sheet's text as the storage and the link keep it: a character a byte.
const latin1 = (text) => Buffer.from(text).toString('latin1');

describe('a link made on the page opens as its sheet', () => {
  for (const [making, made] of Object.entries(CODECS)) {
    for (const [reading, read] of Object.entries(CODECS)) {
      test(`made through ${making}, read through ${reading}`, async () => {
        const text = await SheetLink.pack({...GOOD, name: 'told', class: 'told', file: 'told'}, made);
        assert.match(text, /^[A-Za-z0-9_-]+$/);
        assert.deepEqual(await SheetLink.read(text, read, fileName),
                         {id: GOOD.id, time: GOOD.time, name: 'Bob', class: 'Cleric', file: 'Bob.txt', bytes: SHEET});
      });
    }
  }

  test('a link of an earlier version, which told the name, class and file name too, opens', async () => {
    for (const told of [{name: 'Bob', class: 'Cleric', file: 'Bob.txt'}, {name: 'Bob', class: '', file: 'Bob.txt'}]) {
      for (const codec of Object.values(CODECS)) {
        const sheet = await SheetLink.read(packed({...GOOD, ...told}), codec, fileName);
        assert.equal(sheet && sheet.file, 'Bob.txt', JSON.stringify(told));
      }
    }
  });

  test('a name beyond ASCII is read whole, and the file name is asked of the program', async () => {
    const asked = [];
    const name = latin1('Zoë字');
    const bytes = sheetWith('NAME:        Bob', 'NAME:        ' + name);
    const sheet = await SheetLink.read(packed({...GOOD, bytes}), CODECS.streams,
                                       (...args) => (asked.push(args), 'the program.txt'));
    assert.deepEqual(asked, [['Zoë字', 'Cleric']]);
    assert.equal(sheet.file, 'the program.txt');
    assert.equal(sheet.name, 'Zoë字');
  });
});

// Links crafted to hold something else: none opens.
const CRAFTED = [
  ['another extension', packed({...GOOD, file: 'Bob.exe'})],
  ['a path', packed({...GOOD, file: '../Bob.txt'})],
  ['a name that is not the sheet\'s', packed({...GOOD, name: 'Xena'})],
  ['a class that is not the sheet\'s', packed({...GOOD, class: 'Fighter'})],
  ['a class that is none of the program\'s', packed({...GOOD, bytes: sheetWith('Cleric', 'Necromancer')})],
  ['an executable\'s bytes', packed({...GOOD, bytes: 'MZ\x90\x00\x03\x00\x00\x00' + SHEET})],
  ['a control byte', packed({...GOOD, bytes: sheetWith('Hill Dwarf', 'Hill\x1b[2JDwarf')})],
  ['a C1 control', packed({...GOOD, bytes: sheetWith('Hill Dwarf', latin1('Hill\u0085Dwarf'))})],
  ['a line that ends in LF alone', packed({...GOOD, bytes: sheetWith('Dwarf\r\n', 'Dwarf\n')})],
  ['a CR alone', packed({...GOOD, bytes: sheetWith('Hill Dwarf', 'Hill\rDwarf')})],
  ['no line end at the end', packed({...GOOD, bytes: SHEET.slice(0, -2)})],
  ['bytes that are no UTF-8', packed({...GOOD, bytes: sheetWith('Bob', 'B\xffb')})],
  ['characters that are no bytes', packed({...GOOD, bytes: sheetWith('Bob', 'B\u0100b')})],
  ['a sheet without a name', packed({...GOOD, bytes: sheetWith('NAME:        Bob\r\n', '')})],
  ['a sheet with two names', packed({...GOOD, bytes: sheetWith('CLASS:', 'NAME:        Ael\r\nCLASS:')})],
  ['a name of two words', packed({...GOOD, bytes: sheetWith('NAME:        Bob', 'NAME:        Bob Ael')})],
  ['a name longer than the program reads', packed({...GOOD, bytes: sheetWith('Bob', 'B'.repeat(120))})],
  ['a sheet without a class', packed({...GOOD, bytes: sheetWith('CLASS:       Cleric\r\n', '')})],
  ['a sheet of more than 4 KB', packed({...GOOD, bytes: SHEET + ' \r\n'.repeat(1200)})],
  ['no sheet at all', packed({...GOOD, bytes: undefined})],
  ['a field besides the sheet\'s', packed({...GOOD, script: 'alert(1)'})],
  ['a field named __proto__', packed(JSON.stringify(GOOD).replace('{', '{"__proto__":{"file":"x.exe"},'))],
  ['an id that is markup', packed({...GOOD, id: '<img src=x onerror=alert(1)>'})],
  ['a time that is no moment', packed({...GOOD, time: 1e300})],
  ['a time that is a text', packed({...GOOD, time: '1797808360000'})],
  ['a list', packed([GOOD])],
  ['no JSON', packed('Bob, Cleric')],
  ['no zlib', base64url(Buffer.from(JSON.stringify(GOOD)))],
  ['raw deflate without zlib\'s header', base64url(zlib.deflateRawSync(Buffer.from(JSON.stringify(GOOD))))],
  ['gzip', base64url(zlib.gzipSync(Buffer.from(JSON.stringify(GOOD))))],
  ['characters that are no base64url', packed(GOOD).replace(/.$/, '+')],
  ['nothing', ''],
  // 10 MB of blanks: a 10 KB link that the inflater stops on at 16 KB.
  ['a bomb', packed(JSON.stringify({...GOOD, bytes: ' '.repeat(10 * 1024 * 1024)}))],
  ['a link too long to be a sheet\'s', 'A'.repeat(SheetLink.MOST_TEXT + 1)],
];

describe('a crafted link holds no sheet', () => {
  for (const [codecName, codec] of Object.entries(CODECS)) {
    test(`through ${codecName}`, async () => {
      for (const [crafted, text] of CRAFTED) {
        assert.equal(await SheetLink.read(text, codec, fileName), null, crafted);
      }
    });
  }

  test('the bomb is no small one, and the inflaters stop past the bound', async () => {
    const bomb = CRAFTED.find(([crafted]) => crafted == 'a bomb')[1];
    assert.ok(bomb.length < SheetLink.MOST_TEXT, bomb.length);
    // fflate's inflater, counted: it gave no more than a piece past the bound.
    let given = 0;
    const lib = globalThis.quorrinthZlib;
    const counted = {...lib, Inflate: function(ondata) {
      return new lib.Inflate((part, final) => { given += part.length; ondata(part, final); });
    }};
    assert.equal(await SheetLink.read(bomb, SheetLink.fflate(counted), fileName), null);
    assert.ok(given > SheetLink.MOST_PACKED && given < 2 * 1024 * 1024, given);
    // A link longer than the bound is not inflated at all.
    let inflated = 0;
    const watched = {inflate: (...args) => (inflated += 1, CODECS.streams.inflate(...args))};
    assert.equal(await SheetLink.read(CRAFTED.at(-1)[1], watched, fileName), null);
    assert.equal(inflated, 0);
  });
});

describe('a link damaged by one bit holds no sheet', () => {
  for (const [codecName, codec] of Object.entries(CODECS)) {
    test(`every bit of a link flipped, read through ${codecName}`, async () => {
      const bytes = Buffer.from(await SheetLink.pack(GOOD, CODECS.streams), 'base64url');
      const opened = [];
      for (let bit = 0; bit < bytes.length * 8; ++bit) {
        const flipped = Buffer.from(bytes);
        flipped[bit >> 3] ^= 1 << (bit & 7);
        if (await SheetLink.read(base64url(flipped), codec, fileName)) opened.push(bit);
      }
      assert.deepEqual(opened, [], `${opened.length} of ${bytes.length * 8} flips opened`);
    });
  }
});

test('in a link of an earlier version, fflate\'s inflater refuses what the browser\'s own refuses', async () => {
  // Such a link holds zlib's bytes alone: a flip that changes nothing of
  // what they inflate to (in the padding after the last block, say)
  // opens the same sheet; every other one is refused.
  const bytes = zlib.deflateSync(Buffer.from(JSON.stringify(GOOD)));
  const opened = {streams: [], fflate: []};
  for (let bit = 0; bit < bytes.length * 8; ++bit) {
    const flipped = Buffer.from(bytes);
    flipped[bit >> 3] ^= 1 << (bit & 7);
    for (const [codecName, codec] of Object.entries(CODECS)) {
      const sheet = await SheetLink.read(base64url(flipped), codec, fileName);
      if (!sheet) continue;
      opened[codecName].push(bit);
      assert.equal(sheet.bytes, SHEET, `bit ${bit} through ${codecName}`);
    }
  }
  assert.deepEqual(opened.fflate, opened.streams);
});
