// Each lab of the lesson page as the pupil first sees it, at a laptop's width
// and a phone's, compared pixel by pixel with the picture kept beside this
// test: a change to the labs' markup or engine that moves one pixel fails here.
//
// After a change that is meant to change what a lab looks like, write the
// pictures anew and look at them before committing:
//   LEARN_LAB_SCREENS=write node --test tests/browser/learn-lab-screens.test.js
//
// The pictures stand still: the page clock is paused (no slide moves on),
// fonts and pictures are loaded before the shot, and Playwright ends running
// transitions and hides the caret while it takes it. The bounce game's frame
// is hidden while its lab is shot: Chromium paints that frame of its own in
// its own time, so a shot may hold the game or an empty box (the game's
// pictures are the bounce tests' concern; its box stays in the picture).
// Nothing is laid over the other labs: a mask or a stylesheet put in for the
// shot repaints the page, and rounded corners then come out a shade apart.
import assert from 'node:assert/strict';
import { mkdirSync, readFileSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { test } from 'node:test';
import { fileURLToPath } from 'node:url';
import { decodePng } from '../png.js';
import { useSite } from './harness.js';
import { openLessonPage } from './learn-fixture.js';

const site = useSite();

const PICTURES = fileURLToPath(new URL('./fixtures/lab-screens/', import.meta.url));
const WRITE = process.env.LEARN_LAB_SCREENS === 'write';
const STEADY_SHOTS = 10;
const SHADE = 3;
const HIDDEN_GAME = '#bounce-preview { visibility: hidden; }';
const START = Date.parse('2026-03-02T09:00:00+09:00');

const LABS = [
  ['timetable', '#timetable-example'],
  ['picker', '#random-picker-example'],
  ['oxquiz', '#ox-quiz-example'],
  ['lumita', '#lumitaro-example'],
  ['todo', '#todo-board-example'],
  ['weather', '#weather-api-example'],
  ['bounce', '#bounce-example'],
];
const WINDOWS = [
  [1280, 800],
  [390, 844],
];

// A picture of the locator once two shots in a row agree, as a part that is
// still being painted shows in one shot and not in the next.
async function steadyPicture(locator, name, style) {
  const options = { animations: 'disabled', caret: 'hide', scale: 'css', ...(style ? { style } : {}) };
  let last = await locator.screenshot(options);
  for (let shot = 1; shot < STEADY_SHOTS; shot += 1) {
    const next = await locator.screenshot(options);
    if (next.equals(last)) return next;
    last = next;
  }
  throw new Error(`${name}: no two pictures in a row agreed in ${STEADY_SHOTS} shots`);
}

async function labPicture(key, hash, width, height) {
  const page = await openLessonPage(site, {
    width,
    height,
    hash,
    prepare: async (opened) => {
      // Paused a minute ahead, as a pause at a time already gone would throw.
      await opened.clock.install({ time: START });
      await opened.clock.pauseAt(START + 60_000);
    },
  });
  await page.click('#learn-example-details > summary');
  const panel = page.locator(`#learn-example-${key}`);
  await panel.waitFor({ state: 'visible' });
  await page.waitForFunction(
    (id) => [...document.getElementById(id).querySelectorAll('img')].every((img) => img.complete),
    `learn-example-${key}`,
    { polling: 50 },
  );
  await page.evaluate(() => document.fonts.ready);
  const picture = await steadyPicture(panel, `${key} at ${width}`, key === 'bounce' ? HIDDEN_GAME : undefined);
  await page.close();
  return picture;
}

// Where two pictures differ: how many pixels, and the box around them. A
// pixel whose channels all lie within SHADE of the kept one's is the same:
// Chromium rasters some rounded corners of the unchanged page (the slider's
// arrow buttons) a shade apart from one run to the next, while anything that
// moves, resizes or recolours a part changes its edge pixels by far more.
function difference(actual, expected) {
  if (actual.width !== expected.width || actual.height !== expected.height) {
    return `${actual.width}×${actual.height} instead of ${expected.width}×${expected.height}`;
  }
  let count = 0;
  const box = { left: Infinity, top: Infinity, right: -1, bottom: -1 };
  for (let pixel = 0; pixel < actual.width * actual.height; pixel += 1) {
    const at = pixel * 4;
    if ([0, 1, 2, 3].every((channel) => Math.abs(actual.rgba[at + channel] - expected.rgba[at + channel]) <= SHADE)) continue;
    count += 1;
    const x = pixel % actual.width;
    const y = Math.floor(pixel / actual.width);
    box.left = Math.min(box.left, x);
    box.right = Math.max(box.right, x);
    box.top = Math.min(box.top, y);
    box.bottom = Math.max(box.bottom, y);
  }
  return count === 0 ? null : `${count} pixels differ, within x ${box.left}–${box.right}, y ${box.top}–${box.bottom}`;
}

for (const [width, height] of WINDOWS) {
  test(`at ${width}×${height} every lab looks as its kept picture`, async () => {
    mkdirSync(PICTURES, { recursive: true });
    const failures = [];
    for (const [key, hash] of LABS) {
      const name = `${key}-${width}.png`;
      const picture = await labPicture(key, hash, width, height);
      if (WRITE) {
        writeFileSync(join(PICTURES, name), picture);
        continue;
      }
      const found = difference(decodePng(picture), decodePng(readFileSync(join(PICTURES, name))));
      if (found) {
        const kept = join(tmpdir(), `learn-lab-screen-${name}`);
        writeFileSync(kept, picture);
        failures.push(`${name}: ${found} (this run's picture: ${kept})`);
      }
    }
    assert.deepEqual(failures, []);
  });
}
