// Each field of the workspace page's state (web/src/workspace/state.js) is
// read by any module and written by one, through operations named for what
// happened: a flag with several writers is how unsaved work gets lost, as
// the leave question, a rename's save and the save button all read the one
// unsaved mark. This reads every module that imports the state and fails on
// an assignment to a field outside the module that owns it. Writes into a
// field's own map or set (`state.projectFiles[path] = …`,
// `state.draftTexts.set(…)`) change what the field holds, not the field, and
// are not counted. The open project's location is more private still: only
// the storage reads it, and the rest of the page asks the storage object.
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { dirname, join, relative, resolve } from 'node:path';
import { test } from 'node:test';
import { state } from '../../src/workspace/state.js';
import { moduleFiles, SRC, stripComments } from './source-files.js';

const WORKSPACE = join(SRC, 'workspace');
const STATE_MODULE = join(WORKSPACE, 'state.js');

// Field -> the module that writes it (under web/src/workspace/), or null for
// a field no module writes (read once where it is declared, or derived).
const OWNERS = {
  storage: 'storage/storage.js',
  storageMode: null,
  projectFiles: 'state.js',
  fileVersions: 'state.js',
  fileOriginals: 'state.js',
  diskRefreshRunning: 'project/disk-refresh.js',
  diskRefreshAgain: 'project/disk-refresh.js',
  openFilePath: 'editor/editor.js',
  nativeFolderPath: 'storage/storage.js',
  projectDirHandle: 'storage/storage.js',
  browserProjectId: 'storage/storage.js',
  browserProjectName: 'storage/storage.js',
  editingEnabled: 'editor/editing.js',
  hasUnsavedChanges: 'editor/unsaved.js',
  draftTexts: 'storage/drafts.js',
  draftsFolder: 'storage/drafts.js',
  savedFingerprints: 'storage/drafts.js',
  draftChanges: 'storage/drafts.js',
  draftTimer: 'storage/drafts.js',
  draftLastSentAt: 'storage/drafts.js',
  draftSending: 'storage/drafts.js',
  projectDb: 'storage/database.js',
  canPickFolders: null,
  storagePersisted: 'home/persistence.js',
  persistenceRequested: 'home/persistence.js',
  autosaveTimer: 'storage/browser.js',
  editorVisible: 'layout/layout.js',
  previewEnabled: 'preview/switch.js',
  openModals: null,
  lastBrowserPreviewHtml: 'preview/preview.js',
  previewPage: 'preview/preview.js',
  previewStorage: 'preview/storage.js',
  previewStorageDb: 'preview/storage-store.js',
  previewLoaderTimer: 'preview/preview.js',
  previewUpdateTimer: 'preview/preview.js',
  loopGuard: 'loop-guard/limits.js',
  questionsOpen: 'asking.js',
  heldPreviewRender: 'asking.js',
  previewDocumentGivenAt: 'asking.js',
  previewFrameWatch: 'asking.js',
  virtualServerReady: 'preview/preview.js',
  consoleEntries: 'console/console.js',
  nextConsoleEntryId: 'console/console.js',
  consolePending: 'console/console.js',
  consoleFrame: 'console/console.js',
  consoleErrorCount: 'console/console.js',
  consoleLatestError: 'console/console.js',
  consoleFirstId: 'console/console.js',
  consoleStatusTimer: 'console/actions.js',
  mobilePanel: 'layout/layout.js',
  mobilePreviewEntryPushed: 'layout/layout.js',
  mobilePreviewBackPending: 'layout/layout.js',
  installPromptEvent: 'home/device-panel.js',
  networkBannerTimer: 'network.js',
  zipLibrary: 'archive/archive.js',
  browserRecordVersion: 'storage/browser.js',
  browserChanged: 'storage/browser.js',
  browserRemoved: 'storage/browser.js',
  browserWrites: 'storage/browser.js',
  browserReadOnly: 'storage/browser.js',
  projectLock: 'storage/project-lock.js',
  browserUnansweredFailure: 'storage/browser.js',
};

// Where the open project is: read only by the storage part.
const LOCATION_FIELDS = ['nativeFolderPath', 'projectDirHandle', 'browserProjectId', 'browserProjectName'];

const NAME = '[A-Za-z_$][\\w$]*';
// `state.f = …`, `state.f += …` (every compound operator), `state.f.g = …`
// (a field's own fields belong to it), `state.f++`, `--state.f` and
// `delete state.f`; not `==`, `===`, `<=` or `>=`.
const WRITE = new RegExp(
  [
    `(?<![\\w$.])state\\.(${NAME})(?:\\.${NAME})*\\s*(?:\\*\\*|<<|>>>|>>|&&|\\|\\||\\?\\?|[-+*/%&|^])?=(?!=)`,
    `(?:\\+\\+|--)\\s*state\\.(${NAME})`,
    `(?<![\\w$.])state\\.(${NAME})\\s*(?:\\+\\+|--)`,
    `\\bdelete\\s+state\\.(${NAME})(?![\\w$.[])`,
  ].join('|'),
  'g',
);

/**
 * The fields a module's text assigns, in order of appearance.
 * @param {string} source
 * @returns {string[]}
 */
function assignedFields(source) {
  return [...stripComments(source).matchAll(WRITE)].map((match) => match.slice(1).find(Boolean));
}

/**
 * The fields a module's text reads or writes, once each.
 * @param {string} source
 * @returns {string[]}
 */
function usedFields(source) {
  return [...new Set([...stripComments(source).matchAll(new RegExp(`(?<![\\w$.])state\\.(${NAME})`, 'g'))].map((match) => match[1]))];
}

// The modules that import the page's state under its own name (the lesson
// pages keep records called `state` of their own).
const IMPORT_OF_STATE = /import\s*\{[^}]*\bstate\b[^}]*\}\s*from\s*['"](\.{1,2}\/[^'"]+)['"]/g;

function stateModules() {
  return moduleFiles(SRC).filter((file) => {
    if (file === STATE_MODULE) return true;
    const source = stripComments(readFileSync(file, 'utf8'));
    return [...source.matchAll(IMPORT_OF_STATE)].some((match) => resolve(dirname(file), match[1]) === STATE_MODULE);
  });
}

test('the writes the scan sees, and the ones it leaves', () => {
  const cases = [
    // source, fields assigned
    ['state.a = 1;', ['a']],
    ['state.a=1; state.b += 2; state.c ||= x; state.d ??= y; state.e -= 1;', ['a', 'b', 'c', 'd', 'e']],
    ['state.a++; --state.b; delete state.c;', ['a', 'b', 'c']],
    ['state.loop.limit = 3;', ['loop']],
    ['if (state.a === 1 && state.b == 2 && state.c <= 3 && state.d >= 4 && state.e !== 5) f();', []],
    ['state.files[path] = text; delete state.files[path]; state.texts.set(path, text);', []],
    ['editorState.a = 1; other.state.b = 2;', []],
    ['// state.a = 1;\n/* state.b = 2; */ state.c = 3;', ['c']],
    ['const x = { f: () => state.a };', []],
  ];
  for (const [source, expected] of cases) assert.deepEqual(assignedFields(source), expected, source);
});

test('every field of the page state has its owner in the table', () => {
  assert.deepEqual(Object.keys(state).sort(), Object.keys(OWNERS).sort());
});

test('each field of the page state is assigned only by its owner', () => {
  const modules = stateModules();
  // The scan reaches the modules it is about.
  for (const owner of new Set(Object.values(OWNERS))) {
    if (owner) assert.ok(modules.includes(join(WORKSPACE, owner)), `${owner} does not import the state`);
  }
  const strangers = [];
  for (const file of modules) {
    const module = relative(WORKSPACE, file);
    for (const field of new Set(assignedFields(readFileSync(file, 'utf8')))) {
      if (OWNERS[field] !== module) strangers.push(`${field}: ${module} (owner ${OWNERS[field] ?? 'none'})`);
    }
  }
  assert.deepEqual(strangers, []);
});

test("the open project's location is read only by its storage", () => {
  const readers = [];
  for (const file of stateModules()) {
    const module = relative(WORKSPACE, file);
    if (module.startsWith('storage/')) continue;
    for (const field of usedFields(readFileSync(file, 'utf8'))) if (LOCATION_FIELDS.includes(field)) readers.push(`${field}: ${module}`);
  }
  assert.deepEqual(readers, []);
});
