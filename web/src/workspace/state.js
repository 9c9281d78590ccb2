// @ts-check
// Module-level state of the workspace page: one instance per page, shared by
// every workspace module. Nothing here is stored; what must survive a reload
// lives in IndexedDB (storage/database.js) or in the project's own storage.
// Any module reads a field; one module writes it, through operations named
// for what happened (markEdited, markSaved, useNativeFolder, closeProject,
// …), and web/tests/unit/state-writers.test.js holds which module that is.
export const state = {
  // The open project's storage object (storage/storage.js): chosen once when a
  // project opens, by useNativeFolder, useFolder or useBrowserProject, and
  // kept after going home until the next open chooses its own. Null before
  // the first project. File operations ask this object; nothing else
  // decides by mode.
  storage: /** @type {import('./storage/storage.js').ProjectStorage | null} */ (null),
  // The mode's name, for what is shown (the badges, the guidance line):
  // 'singleFile' (no project yet), 'nativeFolder' (desktop app), 'folder'
  // (a directory handle) or 'browserProject' (a record in IndexedDB). Read
  // only; it follows the storage object.
  get storageMode() {
    return this.storage ? this.storage.mode : 'singleFile';
  },
  // The open project's files: project-relative path with '/' separators to
  // text (code files) or Blob (media files). A null-prototype object keeps
  // insertion order and cannot be confused by a file named like a built-in.
  projectFiles: /** @type {import('./storage/decode.js').ProjectFiles} */ (Object.create(null)),
  // Each file's version as this page last read or wrote it, by path: on the
  // desktop { size, modified, hash } from the listing and each write's
  // answer, for a folder handle { size, modified }. A save hands it back, and
  // the storage refuses the save when the disk no longer holds it. Set by the
  // storages' loads and writes; emptied with the files map.
  fileVersions: /** @type {Record<string, object>} */ (Object.create(null)),
  // The re-read of the window's return while it runs (project/disk-refresh.js),
  // or null; and whether another was asked for meanwhile, to run after it.
  diskRefreshRunning: /** @type {Promise<void> | null} */ (null),
  diskRefreshAgain: false,
  // The file shown in the editor area, or null (editor/editor.js).
  openFilePath: /** @type {string | null} */ (null),
  // Where the open project is, set by the opens and the close of
  // storage/storage.js and read only by the storage, which answers for it
  // (its name, its keys): the absolute path of the project folder in mode
  // nativeFolder, else ''; the directory handle in mode folder, else null;
  // the id and the name of the `projects` record in mode browserProject,
  // else ''.
  nativeFolderPath: '',
  projectDirHandle: /** @type {FileSystemDirectoryHandle | null} */ (null),
  browserProjectId: '',
  browserProjectName: '',
  // The edit toggle (editor/editing.js).
  editingEnabled: false,
  // The unsaved mark: the open file shows text its storage does not hold yet
  // (editor/unsaved.js: set by markEdited and a restored draft shown,
  // cleared by markSaved).
  hasUnsavedChanges: false,
  // Drafts of a desktop project (storage/drafts.js): the open project's texts
  // that differ from their files and that the program keeps a draft of, path
  // to text (the file being edited, the restored ones); a re-read of the
  // folder keeps them. Emptied when another folder's files are read.
  draftTexts: /** @type {Map<string, string>} */ (new Map()),
  // The folder the drafts above belong to, or ''.
  draftsFolder: '',
  // Fingerprints of the files' texts as last read from or written to disk,
  // path to fingerprint: the base of each draft typed over them.
  savedFingerprints: /** @type {Map<string, string>} */ (new Map()),
  // Draft changes not yet sent to the program: folder to path to the draft,
  // or null once the file's draft is to go.
  draftChanges: /** @type {Map<string, Map<string, { content: string, base: string } | null>>} */ (new Map()),
  // The pending send of those changes, or null; when (Date.now()) the last
  // send began, and that send while it is on its way, or null.
  draftTimer: /** @type {ReturnType<typeof setTimeout> | null} */ (null),
  draftLastSentAt: 0,
  draftSending: /** @type {Promise<void> | null} */ (null),
  // The open IndexedDB connection, or null when it could not be opened.
  projectDb: /** @type {IDBDatabase | null} */ (null),
  // Read once: the browser offers the directory picker.
  canPickFolders: typeof globalThis.showDirectoryPicker === 'function',
  // The browser has granted persistent storage; requested at most once.
  storagePersisted: false,
  persistenceRequested: false,
  // The pending 350 ms autosave of a browser project.
  autosaveTimer: /** @type {ReturnType<typeof setTimeout> | null} */ (null),
  // Whether the editor panel is shown (flipped by its hide/show button,
  // layout/layout.js).
  editorVisible: true,
  // The preview switch: on at page start and again at every project open
  // (preview/switch.js).
  previewEnabled: true,
  // The page's modals that show, oldest first, each with the control that
  // had the focus when it opened (modal-focus.js); the newest holds it.
  openModals: /** @type {{ modal: HTMLElement, opener: HTMLElement | null }[]} */ ([]),
  // The last page built in memory for the preview, or '' while none matches
  // the files (cleared when a render starts and by every edit); what
  // "미리보기 크게 보기" shows.
  lastBrowserPreviewHtml: '',
  // The page the preview frame's loader is handed (preview/loader.js), or
  // null: the nonce of its render, the built page (preview/build.js), the
  // project page it shows (`entry`, with its fragment in `shown`), whether
  // the loader has been handed it (`handed`: asked again, the page reloaded
  // itself), and once the frame has made them, its addresses of the pictures (path ->
  // blob: URL), so that a pushed stylesheet's url()s name the same pictures.
  previewPage: /** @type {{ nonce: string, build: import('./preview/build.js').BuiltPreview, urls: Map<string, string> | null, scripts?: Map<string, string>, entry: string, shown?: { path: string, hash: string }, handed?: boolean } | null} */ (null),
  // The open project's localStorage and sessionStorage as the preview's
  // pages see them (preview/storage.js), or null before the first render.
  previewStorage: /** @type {import('./preview/storage.js').PreviewAreas | null} */ (null),
  // The connection of the database that keeps them between visits
  // (preview/storage-store.js), or null before its first use.
  previewStorageDb: /** @type {Promise<IDBDatabase | null> | null} */ (null),
  // The wait for the preview frame's loader to say it is ready (preview/preview.js),
  // or null.
  previewLoaderTimer: /** @type {ReturnType<typeof setTimeout> | null} */ (null),
  // The pending update of schedulePreviewUpdate, or null.
  previewUpdateTimer: /** @type {ReturnType<typeof setTimeout> | null} */ (null),
  // The loop guard's choice of limits (loop-guard/limits.js): what the render
  // in progress allows (null before the first), the stopped loops it gives
  // the short limit, the loops stopped since it began, whether the next
  // render runs without the limit, the render's id and whether its page has
  // loaded.
  loopGuard: {
    limits: /** @type {Readonly<import('./loop-guard/limits.js').LoopLimits> | null} */ (null),
    shortLoops: /** @type {import('./loop-guard/ran.js').LoopIdentity[]} */ ([]),
    stoppedLoops: /** @type {import('./loop-guard/ran.js').LoopIdentity[]} */ ([]),
    unlimitedNext: false,
    render: 0,
    loaded: false,
  },
  // The workspace's own questions (asking.js) that wait for the preview or
  // show; while there is one, renders are held.
  questionsOpen: 0,
  // The render that came due while a question was open, or null; it runs
  // once the last open question is answered.
  heldPreviewRender: /** @type {(() => unknown) | null} */ (null),
  // When (Date.now()) the preview frame was given the document it still
  // loads; null once its load event came, or a question gave up waiting.
  previewDocumentGivenAt: /** @type {number | null} */ (null),
  // The observer of the preview frame's srcdoc and src (watchPreviewFrame),
  // or null before the page's handlers are attached.
  previewFrameWatch: /** @type {MutationObserver | null} */ (null),
  // The one registration of the service worker (a promise of whether it
  // controls the page), or null before the first ask.
  virtualServerReady: /** @type {Promise<boolean> | null} */ (null),
  // Console entries shown under the preview, oldest first: the newest
  // CONSOLE_ENTRY_LIMIT (console/console.js), emptied on entering the workspace and
  // by "지우기". The list in console-logs shows the newest of them, and the
  // rest within a few frames (console/list.js).
  consoleEntries: [],
  // The id of the next entry: 1 for the page's first, never reset.
  nextConsoleEntryId: 1,
  // Entries made since the last animation frame, oldest first; that frame
  // moves them into consoleEntries.
  consolePending: [],
  // The animation frame requested for that move or for the list's next
  // elements, or 0 while none is.
  consoleFrame: 0,
  // How many errors were made since the console was last emptied, kept
  // ones or not: counted as entries arrive, so a flood is never counted
  // again from the start.
  consoleErrorCount: 0,
  // The newest of those errors, for the AI copy, or null.
  consoleLatestError: /** @type {import('./console/console.js').ConsoleEntry | null} */ (null),
  // The id of the first entry made since the console was last emptied.
  consoleFirstId: 1,
  // The pending clear of the console's status line, or null.
  consoleStatusTimer: null,
  // The panel chosen in the compact layout: 'files', 'code' or 'preview'.
  // It survives layout changes and is shown again when the layout turns
  // compact once more.
  mobilePanel: 'code',
  // Set when the open full-screen preview pushed its marked history entry
  // (layout/history.js); cleared by closing it and by every popstate.
  mobilePreviewEntryPushed: false,
  // Set while a history step back that closing the preview asked for has
  // not arrived yet: that popstate is ours, not the pupil's back gesture.
  mobilePreviewBackPending: false,
  // The browser's deferred install prompt, held until the pupil uses it.
  installPromptEvent: null,
  // The pending hide of the back-online banner.
  networkBannerTimer: /** @type {ReturnType<typeof setTimeout> | null} */ (null),
  // The archive library's load (a promise of its constructor), kept from the
  // first import or export on; null before it and again after a failed load.
  zipLibrary: /** @type {Promise<any> | null} */ (null),
  // The original bytes of the open project's text files whose text alone
  // would not give them back (storage/file-bytes.js), by path: set with the files by
  // an import, by opening a browser record and by each desktop listing,
  // emptied with the files map.
  fileOriginals: /** @type {Record<string, import('./storage/file-bytes.js').OriginalBytes>} */ (Object.create(null)),
  // The open browser project's writes (storage/browser.js): the record's
  // version this tab last read or wrote, the paths it changed and removed
  // since, and the chain that runs its writes one after another. The
  // version is null while the record has not been stored yet.
  browserRecordVersion: /** @type {number | null} */ (null),
  browserChanged: /** @type {Set<string>} */ (new Set()),
  browserRemoved: /** @type {Set<string>} */ (new Set()),
  browserWrites: /** @type {Promise<unknown>} */ (Promise.resolve()),
  // Why this tab may not write the open browser project (another tab holds
  // it, storage/project-lock.js), or '' when it may.
  browserReadOnly: '',
  // The Web Lock this tab holds on a browser project: its id and the release
  // of the hold, or null.
  projectLock: /** @type {{ id: string, release: () => void } | null} */ (null),
  // The cause of the open browser project's last failed write that no caller
  // answered (an autosave's, storage/reports.js), or '' since a write
  // succeeded or the project's writes started: a failure of the same cause
  // again is reported as repeated, and the pupil is told only once.
  browserUnansweredFailure: '',
};

// Modules read state.projectFiles at each use, so replacing the object is
// how the map is emptied.
/** @returns {void} */
export function clearProjectFiles() {
  state.projectFiles = Object.create(null);
  state.fileVersions = Object.create(null);
  state.fileOriginals = Object.create(null);
}

// Replaces the files map, the files' versions and their original bytes by
// what a storage read, as they are (storage/folder.js, storage/native.js).
/**
 * @param {import('./storage/decode.js').ProjectFiles} files
 * @param {Record<string, object>} versions
 * @param {Record<string, import('./storage/file-bytes.js').OriginalBytes>} originals
 */
export function setProjectFilesAsRead(files, versions, originals) {
  state.projectFiles = files;
  state.fileVersions = versions;
  state.fileOriginals = originals;
}

// Replaces the files map by a copy of `files` (a plain object), in its order,
// and the original bytes by a copy of `originals`.
/**
 * @param {Record<string, string | Blob> | null | undefined} files
 * @param {Record<string, import('./storage/file-bytes.js').OriginalBytes> | null | undefined} [originals]
 */
export function setProjectFiles(files, originals = null) {
  const copy = Object.create(null);
  for (const [path, value] of Object.entries(files || {})) copy[path] = value;
  state.projectFiles = copy;
  const kept = Object.create(null);
  for (const [path, original] of Object.entries(originals || {})) if (path in copy) kept[path] = original;
  state.fileOriginals = kept;
}
