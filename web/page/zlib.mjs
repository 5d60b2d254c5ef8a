// What the page takes of fflate, for a browser without CompressionStream
// and DecompressionStream: zlib's deflate and the raw inflater, which
// sheet_link.js wraps. The build bundles it into zlib.js, which the page
// loads only in such a browser.
import {Inflate, zlibSync} from 'fflate';

globalThis.quorrinthZlib = {Inflate: Inflate, zlibSync: zlibSync};
