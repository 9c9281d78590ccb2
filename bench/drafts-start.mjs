// Benchmark of the start-up with a drafts file, under its own Xvfb: from the process's
// start to its main window showing, for the normal program with
//   - no drafts file (the anchor),
//   - a sound drafts file just under the size the program reads (what a start may still
//     have to read before its window shows),
//   - a sound 200 MB drafts file, of many small drafts (set aside unread),
//   - a damaged drafts file of 15 MB of "[" (under the size read, so read, refused for
//     its depth and set aside), against the sound file just under the size read,
// each run on a fresh home, BENCH_RUNS times (default 3), medians printed with their
// ratio to the anchor and the machine's load, and the program's peak memory (VmHWM) by
// the time the window shows.
import { existsSync, mkdirSync, readFileSync, readdirSync, writeFileSync } from 'node:fs';
import { loadavg } from 'node:os';
import { join, resolve } from 'node:path';
import { execFileSync } from 'node:child_process';
import { fileURLToPath } from 'node:url';
import { startDisplay } from '../e2e/harness/display.js';
import { makeHome } from '../e2e/harness/home.js';
import { end, endAllStarted, start, waitUntil } from '../e2e/harness/processes.js';

const repo = resolve(fileURLToPath(new URL('.', import.meta.url)), '..');
const program = join(repo, 'build', 'ovelin-school-launcher');
const RUNS = Number(process.env.BENCH_RUNS || 3);
const TITLE = '오벨린 스쿨 로컬 실행기';
const READ_LIMIT = 16 * 1024 * 1024; // kDraftFileBytes in src/lib/drafts.h

// A drafts file of about `bytes`, made of drafts of `each` bytes of text.
function draftsText(bytes, each) {
  const text = '<p>저장하지 않은 문단</p>\n'.repeat(Math.ceil(each / 30)).slice(0, each);
  const parts = [];
  let size = 12;
  for (let i = 0; size < bytes; i++) {
    const part = JSON.stringify({ root: '/pupil/project', path: `page-${i}.html`, text, base: '' });
    const partBytes = Buffer.byteLength(part) + 1;
    if (size + partBytes > bytes) break;
    parts.push(part);
    size += partBytes;
  }
  return `{"drafts":[${parts.join(',')}]}`;
}

function windowShows(display) {
  try {
    return execFileSync('xdotool', ['search', '--onlyvisible', '--name', `^${TITLE}$`], {
      env: { ...process.env, DISPLAY: display }, encoding: 'utf8', timeout: 10000,
    }).trim() !== '';
  } catch {
    return false;
  }
}

async function startToWindow(display, content) {
  const home = makeHome();
  try {
    const data = join(home.data, 'com.kestrane.ovelinschool.launcher');
    if (content !== null) {
      mkdirSync(data, { recursive: true });
      writeFileSync(join(data, 'drafts.json'), content);
    }
    // The window of the run before must be gone, or it would be taken for this one's.
    await waitUntil(() => !windowShows(display), 60000, 20, 'the last window to go');
    const began = process.hrtime.bigint();
    const child = start(program, [], { env: { ...home.env, DISPLAY: display } });
    await waitUntil(() => windowShows(display), 300000, 20, 'the main window');
    const ms = Number(process.hrtime.bigint() - began) / 1e6;
    const peak = /VmHWM:\s+(\d+) kB/.exec(readFileSync(`/proc/${child.pid}/status`, 'utf8'));
    const mb = peak ? Number(peak[1]) / 1024 : NaN;
    await end(child.pid);
    const setAside = existsSync(data) ? readdirSync(data).filter((n) => n.startsWith('drafts-unread-')).length : 0;
    return { ms, mb, setAside };
  } finally {
    await home.remove();
  }
}

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

const cases = [
  ['no drafts file (anchor)', null],
  [`sound, ${Math.floor(READ_LIMIT / 1024 / 1024) - 1} MB (read)`, draftsText(READ_LIMIT - 1024 * 1024, 2000)],
  ['sound, 200 MB of 2 KB drafts (set aside)', draftsText(200 * 1024 * 1024, 2000)],
  ['damaged, 15 MB of "[" (set aside)', '['.repeat(15 * 1024 * 1024)],
];

const display = await startDisplay();
try {
  const results = [];
  for (const [name, content] of cases) {
    const times = [];
    const peaks = [];
    let setAside = 0;
    for (let run = 0; run < RUNS; run++) {
      const r = await startToWindow(display.display, content);
      times.push(r.ms);
      peaks.push(r.mb);
      setAside = r.setAside;
    }
    results.push({ name, ms: median(times), mb: median(peaks), setAside });
  }
  const anchor = results[0];
  const sound = results[1];
  console.log(`start to main window, median of ${RUNS} runs; load ${loadavg().map((l) => l.toFixed(2)).join(' ')}`);
  for (const r of results) {
    console.log(
      `  ${r.name.padEnd(44)} ${r.ms.toFixed(0).padStart(7)} ms  ${(r.ms / anchor.ms).toFixed(2)}x  ` +
        `peak ${r.mb.toFixed(0).padStart(5)} MB  ${(r.mb / anchor.mb).toFixed(2)}x  files set aside: ${r.setAside}`,
    );
  }
  const damaged = results[3];
  console.log(
    `  damaged against sound: time ${(damaged.ms / sound.ms).toFixed(2)}x, peak memory ${(damaged.mb / sound.mb).toFixed(2)}x (at most 2x each)`,
  );
} finally {
  await display.stop();
  await endAllStarted();
}
