// The page's drafts of a desktop project: the mirror's calls to the program,
// and the offer of drafts against the files read when the project opens.
import assert from 'node:assert/strict';
import { beforeEach, test } from 'node:test';
import { dropDraft, forgetDrafts, keepDraft, programDrafts, textFingerprint, withDrafts } from '../../src/workspace/storage/drafts.js';
import { draftsQuestion, sortDrafts } from '../../src/workspace/project/drafts-question.js';
import { state } from '../../src/workspace/state.js';

// How early a timer may fire by the wall clock (see the first test).
const TIMER_SLACK_MS = 10;

// A stand-in for the program's command: records each call with the time it
// came and answers with the drafts it keeps, as the program does.
function recordingProgram() {
  const calls = [];
  const kept = new Map();
  const invoke = async (command, args) => {
    calls.push({ at: Date.now(), command, args: structuredClone(args) });
    for (const [path, change] of Object.entries(args.changes)) {
      if (change === null) kept.delete(path);
      else kept.set(path, change);
    }
    return [...kept].map(([filePath, { content, base }]) => ({ filePath, content, base }));
  };
  return { calls, invoke };
}

async function until(condition, what) {
  const deadline = Date.now() + 5000;
  while (!condition()) {
    if (Date.now() > deadline) throw new Error(`timed out waiting for ${what}`);
    await new Promise((resolve) => setTimeout(resolve, 5));
  }
}

beforeEach(() => {
  state.draftTexts = new Map();
  state.draftsFolder = '';
  state.savedFingerprints = new Map();
  state.draftChanges = new Map();
  state.draftLastSentAt = 0;
});

test('a burst of typing travels in one call with its last text, and no two calls come closer than the interval', async () => {
  const program = recordingProgram();
  const options = { intervalMs: 40, invoke: program.invoke };
  withDrafts('/p', { 'index.html': '<p>saved</p>' });
  for (const text of ['<p>s', '<p>sa', '<p>sav']) keepDraft('/p', 'index.html', text, options);
  keepDraft('/p', 'style.css', 'p{}', options);
  await until(() => program.calls.length === 1, 'the first call');
  assert.deepEqual(program.calls[0].args, {
    folderPath: '/p',
    changes: {
      'index.html': { content: '<p>sav', base: textFingerprint('<p>saved</p>') },
      'style.css': { content: 'p{}', base: '' },
    },
  });
  // Saved right after: the drop waits its interval, then goes alone.
  dropDraft('/p', 'index.html', '<p>sav', options);
  await until(() => program.calls.length === 2, 'the drop');
  assert.deepEqual(program.calls[1].args.changes, { 'index.html': null });
  // Node starts a timer from the clock it read at the start of the loop's turn, so
  // on a busy machine it can fire a few milliseconds before the wall clock says the
  // interval is over; a drop sent without waiting would come within a millisecond.
  const gap = program.calls[1].at - program.calls[0].at;
  assert.ok(gap >= options.intervalMs - TIMER_SLACK_MS, `two calls ${gap} ms apart, within the interval`);
  // The saved text is the base of the next draft.
  keepDraft('/p', 'index.html', '<p>sav!', options);
  await until(() => program.calls.length === 3, 'the next draft');
  assert.equal(program.calls[2].args.changes['index.html'].base, textFingerprint('<p>sav'));
  assert.deepEqual(
    (await programDrafts('/p', options)).map((d) => d.filePath),
    ['style.css', 'index.html'],
  );
});

test('changes of two folders go each to their own folder', async () => {
  const program = recordingProgram();
  const options = { intervalMs: 10, invoke: program.invoke };
  keepDraft('/a', 'index.html', 'A', options);
  forgetDrafts('/b', ['old.html'], options);
  await until(() => program.calls.length === 2, 'both calls');
  assert.deepEqual(
    program.calls.map((c) => [c.args.folderPath, c.args.changes]),
    [
      ['/a', { 'index.html': { content: 'A', base: '' } }],
      ['/b', { 'old.html': null }],
    ],
  );
});

test('a re-read of the folder keeps the drafts on top; another folder starts without them', () => {
  withDrafts('/p', {});
  state.draftTexts.set('index.html', 'typed');
  state.draftTexts.set('new.html', 'restored, file gone');
  assert.deepEqual({ ...withDrafts('/p', { 'index.html': 'disk', 'a.css': 'x' }) }, {
    'index.html': 'typed',
    'a.css': 'x',
    'new.html': 'restored, file gone',
  });
  // The bases are the texts on disk, not the drafts.
  assert.equal(state.savedFingerprints.get('index.html'), textFingerprint('disk'));
  assert.deepEqual({ ...withDrafts('/q', { 'index.html': 'other' }) }, { 'index.html': 'other' });
});

test('drafts are offered against the files just read', () => {
  const picture = new Blob(['png']);
  const files = { 'index.html': 'on disk', 'same.html': 'kept', 'edited.css': 'edited elsewhere', 'logo.png': picture };
  const drafts = [
    { filePath: 'index.html', content: 'typed', base: textFingerprint('on disk') },
    { filePath: 'same.html', content: 'kept', base: textFingerprint('older') },
    { filePath: 'edited.css', content: 'typed css', base: textFingerprint('before') },
    { filePath: 'gone.js', content: 'typed js', base: textFingerprint('x') },
    // Without a base the change on disk cannot be told.
    { filePath: 'nobase.html', content: 'typed', base: '' },
    { filePath: 'logo.png', content: 'text over a picture', base: '' },
  ];
  files['nobase.html'] = 'anything';
  const { offered, equal } = sortDrafts(drafts, files);
  assert.deepEqual(equal, ['same.html']);
  assert.deepEqual(
    offered.map((d) => [d.path, d.disk]),
    [
      ['index.html', 'same'],
      ['edited.css', 'changed'],
      ['gone.js', 'gone'],
      ['nobase.html', 'same'],
      ['logo.png', 'changed'],
    ],
  );
  const question = draftsQuestion(offered.slice(0, 3));
  assert.match(question, /^저장하지 않은 변경 사항이 남아 있습니다\. 되살릴까요\?/);
  assert.match(question, /\n- index\.html\n/);
  assert.match(question, /- edited\.css \(그 사이 컴퓨터의 파일이 바뀌었습니다/);
  assert.match(question, /- gone\.js \(그 사이 컴퓨터에서 파일이 없어졌습니다/);
  // A file named like a built-in of objects is a file like any other.
  assert.deepEqual(sortDrafts([{ filePath: 'constructor', content: 'x', base: '' }], Object.create(null)).offered[0].disk, 'gone');
});

test('the fingerprint tells texts apart that differ in one unit or in order', () => {
  const texts = ['', 'a', 'b', 'ab', 'ba', '<p>한글</p>', '<p>한글</p> ', 'x'.repeat(10000), `${'x'.repeat(9999)}y`];
  const prints = new Set(texts.map(textFingerprint));
  assert.equal(prints.size, texts.length);
  assert.equal(textFingerprint('<p>한글</p>'), textFingerprint('<p>한글</p>'));
});
