// What the page takes of uqr: its QR encoder, at error correction M or
// higher. The build bundles it into qr.js, which the page loads when it
// first shows a code.
import {encode} from 'uqr';

// The code's modules for `text`, row by row, true for a dark one, without
// a quiet zone.
globalThis.quorrinthQr = function(text) {
  return encode(text, {ecc: 'M', boostEcc: true, border: 0}).data;
};
