// What a folder project's check is told to look at, from the browser's folder
// observer (faked here: its observations and its records are the test's).
import assert from 'node:assert/strict';
import { afterEach, test } from 'node:test';
import { changedHere, checkEverythingNext, MOST_REPORTED_PATHS, stopWatchingFolder, takeFolderChanges } from '../../src/workspace/storage/folder-watch.js';

// Each observer made, with the callback the page gave it; observe() resolves
// or rejects when the test says.
let observers = [];
class FakeObserver {
  constructor(callback) {
    this.callback = callback;
    this.disconnected = false;
    this.observed = new Promise((resolve, reject) => Object.assign(this, { run: resolve, refuse: reject }));
    observers.push(this);
  }
  observe() {
    return this.observed;
  }
  disconnect() {
    this.disconnected = true;
  }
  report(...records) {
    this.callback(records.map(([type, path, from = null]) => ({
      type,
      relativePathComponents: path ? path.split('/') : [],
      relativePathMovedFrom: from && from.split('/'),
    })));
  }
}

const settled = () => new Promise((resolve) => setImmediate(resolve));
const folder = { name: 'site' };
const looks = (handle = folder) => {
  const taken = takeFolderChanges(handle);
  return taken && [...taken].sort();
};

// A folder observed, and looked at once since its observation runs: the next
// look answers from the reports.
async function observedFolder() {
  globalThis.FileSystemObserver = FakeObserver;
  assert.equal(looks(), null, 'the first look starts observing');
  observers.at(-1).run();
  await settled();
  assert.equal(looks(), null, 'the first look once observing checks everything');
  return observers.at(-1);
}

afterEach(() => {
  stopWatchingFolder();
  observers = [];
  delete globalThis.FileSystemObserver;
});

test('the reports since the last look, and nothing twice', async () => {
  const observer = await observedFolder();
  assert.deepEqual(looks(), []);
  observer.report(['modified', 'style.css'], ['appeared', 'lib/new.js'], ['moved', 'b.js', 'a.js'], ['disappeared', 'old']);
  changedHere('saved.js');
  assert.deepEqual(looks(), ['a.js', 'b.js', 'lib/new.js', 'old', 'saved.js', 'style.css']);
  assert.deepEqual(looks(), []);
  // Nothing in an ignored folder is the project's.
  observer.report(['modified', 'node_modules/x/index.js'], ['moved', 'app.js', '.goutputstream-1']);
  assert.deepEqual(looks(), ['app.js']);
  // Reported while a check that took the changes runs: the next look's.
  const running = takeFolderChanges(folder);
  observer.report(['modified', 'late.css']);
  assert.deepEqual([...running], []);
  assert.deepEqual(looks(), ['late.css']);
});

test('every file is checked where the reports cannot be trusted', async () => {
  const cases = [
    // what happened, and whether a new observation is made at the next look
    ['changes may have been lost', (observer) => observer.report(['modified', 'a.js'], ['unknown', '']), false],
    ['the folder itself was reported', (observer) => observer.report(['disappeared', '']), false],
    ['a kind of record this page does not know', (observer) => observer.report(['renamed', 'a.js']), false],
    ['the observation ended', (observer) => observer.report(['errored', '']), true],
    ['more paths than looking each up is worth', (observer) => {
      observer.report(...Array.from({ length: MOST_REPORTED_PATHS + 1 }, (_, i) => ['appeared', `out/${i}.js`]));
    }, false],
    ['a check that took the changes failed', () => {
      takeFolderChanges(folder);
      checkEverythingNext();
    }, false],
  ];
  for (const [what, happen, anew] of cases) {
    const observer = await observedFolder();
    happen(observer);
    assert.equal(looks(), null, what);
    assert.equal(observers.length, anew ? 2 : 1, what);
    assert.equal(observer.disconnected, anew, what);
    if (!anew) assert.deepEqual(looks(), [], `${what}: the look after`);
    stopWatchingFolder();
    observers = [];
  }
});

test('without an observer that runs, every look checks every file', async (t) => {
  t.mock.method(console, 'warn', () => {});
  assert.equal(looks(), null, 'no observer in this browser');
  assert.equal(looks(), null);

  globalThis.FileSystemObserver = FakeObserver;
  stopWatchingFolder();
  looks();
  observers[0].report(['modified', 'a.js']);
  assert.equal(looks(), null, 'not yet running');

  observers[0].refuse(new DOMException('refused', 'NotSupportedError'));
  await settled();
  assert.equal(looks(), null, 'refused');
  assert.equal(looks(), null);
  assert.equal(observers.length, 1, 'a folder refused is not asked again at every look');

  stopWatchingFolder();
  const observer = await observedFolder();
  assert.equal(looks({ name: 'another' }), null, 'another folder');
  assert.ok(observer.disconnected);
});
