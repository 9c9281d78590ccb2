// Benchmark of the import's refusal of an archive with too many entries: an
// archive of empty stored entries (ZIP64 when the count needs it) is built in
// memory, and the import's own reading (archiveSources, with the archive
// library the page loads) is timed until it refuses, with the growth of the
// process's memory. An archive of a million entries is under the archive
// size limit, so only the entry count stops it.
// The archive is handed over as bytes: Node's own Blob reads a large one many
// times slower than a browser reads a chosen file, which would hide the
// figure that matters here.
// BENCH_ENTRIES lists the counts (default 300000,1000000), BENCH_RUNS the
// runs of each (default 3).
//   node bench/archive-refusal.mjs
import { performance } from 'node:perf_hooks';
import JSZip from '../web/node_modules/jszip/lib/index.js';
import { archiveSources } from '../web/src/workspace/archive/import-read.js';
import { IMPORT_LIMITS } from '../web/src/workspace/archive/import-rules.js';

const COUNTS = (process.env.BENCH_ENTRIES || '300000,1000000').split(',').map(Number);
const RUNS = Number(process.env.BENCH_RUNS || 3);

// An archive of `count` empty stored files named f0000000.txt and onwards.
function emptyEntries(count) {
  const nameBytes = 12;
  const local = 30 + nameBytes;
  const central = 46 + nameBytes;
  const directoryAt = count * local;
  const directorySize = count * central;
  const out = new Uint8Array(directoryAt + directorySize + 56 + 20 + 22);
  const view = new DataView(out.buffer);
  const encoder = new TextEncoder();
  for (let i = 0; i < count; i += 1) {
    const name = encoder.encode(`f${String(i).padStart(7, '0')}.txt`);
    const at = i * local;
    view.setUint32(at, 0x04034b50, true);
    view.setUint16(at + 4, 10, true);
    view.setUint16(at + 26, nameBytes, true);
    out.set(name, at + 30);
    const c = directoryAt + i * central;
    view.setUint32(c, 0x02014b50, true);
    view.setUint16(c + 4, 10, true);
    view.setUint16(c + 6, 10, true);
    view.setUint16(c + 28, nameBytes, true);
    view.setUint32(c + 42, at, true);
    out.set(name, c + 46);
  }
  let at = directoryAt + directorySize;
  const zip64At = at;
  view.setUint32(at, 0x06064b50, true);
  view.setBigUint64(at + 4, 44n, true);
  view.setUint16(at + 12, 45, true);
  view.setUint16(at + 14, 45, true);
  view.setBigUint64(at + 24, BigInt(count), true);
  view.setBigUint64(at + 32, BigInt(count), true);
  view.setBigUint64(at + 40, BigInt(directorySize), true);
  view.setBigUint64(at + 48, BigInt(directoryAt), true);
  at += 56;
  view.setUint32(at, 0x07064b50, true);
  view.setBigUint64(at + 8, BigInt(zip64At), true);
  view.setUint32(at + 16, 1, true);
  at += 20;
  const fits = count < 0xffff;
  view.setUint32(at, 0x06054b50, true);
  view.setUint16(at + 8, fits ? count : 0xffff, true);
  view.setUint16(at + 10, fits ? count : 0xffff, true);
  view.setUint32(at + 12, directorySize, true);
  view.setUint32(at + 16, directoryAt, true);
  return out;
}

for (const count of COUNTS) {
  const archive = emptyEntries(count);
  for (let run = 1; run <= RUNS; run += 1) {
    globalThis.gc?.();
    const before = process.memoryUsage().rss;
    const start = performance.now();
    let outcome = 'read';
    try {
      await archiveSources(JSZip, archive, IMPORT_LIMITS);
    } catch (error) {
      outcome = error.importLimit ? `refused (${error.importLimit})` : `failed: ${error.message}`;
    }
    const ms = performance.now() - start;
    const grown = (process.memoryUsage().rss - before) / 2 ** 20;
    console.log(
      `${count} entries, ${(archive.length / 2 ** 20).toFixed(1)} MB, run ${run}: ${outcome} after ${ms.toFixed(0)} ms, memory +${grown.toFixed(0)} MB`,
    );
  }
}
