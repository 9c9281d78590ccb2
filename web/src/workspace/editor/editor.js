// @ts-check
// The editor part (editor/): the code editor or its plain text area, the
// media viewer, the editing switch, the dirty flag and the edit buttons'
// look. It may use the storage and the shared helpers; the open project's
// file operations, the preview and the console sit above it and reach it
// only through what connectEditor hands in. Never the screens or the flows.
//
// The code editor adapter: the one layer between the workspace and the editing
// widget. The rest of the page edits files only through the operations below.
//
// The editor kind is chosen once per page by the first ensureEditor: the
// plain text area on touch screens up to 1080 px wide, otherwise the code
// editor loaded from our own origin, with the text area again whenever that
// load fails or takes too long. Each file gets one model, kept until
// disposeEditorModels, so switching files keeps every file's edit history.
// Media files never reach the editor: they open in the media viewer.
//
// Threading: all of it runs on the page's one thread. An open that waits for
// the editor (the first code file) yields to any open that starts meanwhile.
import { createBasicEditor, goToTextAreaPosition, showInTextArea, textAreaHistoryStep } from './basic.js';
import { createCodeEditor, modelLanguage } from './code.js';
import { loadMonaco } from './loader.js';
import { fillMediaViewer, revokeMediaObjectUrl, virtualServerPath } from './media.js';
import { modelPosition } from './position.js';
import { editorState } from './state.js';
import { markUnsaved } from './unsaved.js';
import { isAudioFile, isImageFile, isMediaFile, isVideoFile } from '../kinds.js';
import { sortFileNames } from '../names.js';
import { state } from '../state.js';

export { createBasicEditor } from './basic.js';
export { createCodeEditor } from './code.js';
export { loadMonaco, MONACO_BASE_URL, MONACO_LOAD_TIMEOUT_MS } from './loader.js';
export { revokeMediaObjectUrl } from './media.js';

export const NO_FILE_NAME = '파일 없음';
const TOUCH_QUERIES = ['(max-width: 1080px)', '(pointer: coarse)'];
const FALLBACK_WARNING = 'Monaco Editor를 불러오지 못해 기본 편집기를 사용합니다.';
const FALLBACK_CONSOLE_ENTRY =
  '기본 편집기로 열었습니다. 인터넷 연결을 확인한 뒤 앱을 다시 열면 코드 색상 표시 편집기를 다시 불러옵니다.';

const MEDIA_KINDS = { isImageFile, isAudioFile, isVideoFile };

// What the adapter needs of the file operations, the preview and the console,
// handed in once by the page script (connectEditor) before the first file
// opens.
const WORKSPACE_PARTS = [
  'saveOpenFile',
  'markEdited',
  'refreshEditButtons',
  'renderFileList',
  'schedulePreviewUpdate',
  'addConsoleEntry',
  'updateAbsolutePathNotice',
  'virtualServerHome',
];
const workspace = {};

export function connectEditor(parts) {
  const missing = WORKSPACE_PARTS.filter((name) => parts[name] === undefined);
  if (missing.length > 0) throw new Error(`connectEditor: missing ${missing.join(', ')}`);
  for (const name of WORKSPACE_PARTS) workspace[name] = parts[name];
}

function element(id) {
  return document.getElementById(id);
}

// The open project's save (project/files.js), as handed in: the project
// part sits above the editor, so the shortcut and the edit toggle
// (editing.js) reach it only this way. Resolves true when the file was saved.
/** @returns {Promise<boolean>} */
export function saveOpenFile() {
  return workspace.saveOpenFile();
}

function showOpenName(text, title) {
  for (const id of ['active-tab-name', 'selected-file-action-name']) {
    const target = element(id);
    target.textContent = text;
    target.title = title;
  }
}

function showEditorHost() {
  element('editor-container').classList.remove('hidden');
  const mediaHost = element('image-preview-container');
  mediaHost.classList.add('hidden');
  mediaHost.replaceChildren();
}

function isTouchScreen() {
  return TOUCH_QUERIES.every((query) => window.matchMedia(query).matches);
}

// Settles once an editor exists; it never rejects. Every caller that waits on
// a failing load continues with the text area once it is in place.
/**
 * @returns {Promise<void>}
 */
export function ensureEditor() {
  if (editorState.editorReady) return editorState.editorReady;
  const host = element('monaco-editor-container');
  if (isTouchScreen()) {
    createBasicEditor(host, saveOpenFile);
    editorState.editorReady = Promise.resolve();
    return editorState.editorReady;
  }
  const attempt = loadMonaco().then(() => {
    const editor = createCodeEditor(host, {}, saveOpenFile);
    if (!editor) throw new Error('Monaco가 로드되지 않았습니다.');
    editorState.codeEditor = editor;
  });
  editorState.editorReady = attempt.catch((error) => {
    console.warn(FALLBACK_WARNING, error);
    createBasicEditor(host, saveOpenFile);
    editorState.editorReady = Promise.resolve();
    workspace.addConsoleEntry('log', FALLBACK_CONSOLE_ENTRY);
  });
  return editorState.editorReady;
}

// Shows the text as the content of the path and focuses the editor. In the
// code editor the path's model keeps the change handler it was created with.
/**
 * @param {string} path
 * @param {string} text
 * @param {((text: string) => void) | null} [onChange]
 */
export function showInEditor(path, text, onChange = null) {
  if (editorState.textArea) {
    showInTextArea(editorState.textArea, text, onChange);
    return;
  }
  const editor = editorState.codeEditor;
  const monaco = globalThis.monaco;
  if (!editor || !monaco) return;
  let model = editorState.models.get(path);
  if (model && editorState.reloadedModels.delete(model)) {
    // setValue also drops the model's edit history.
    editorState.replacingText = true;
    try {
      model.setValue(text);
    } finally {
      editorState.replacingText = false;
    }
  } else if (model) {
    // Runs the model's change subscription, as an edit would.
    if (model.getValue() !== text) model.setValue(text);
  } else {
    model = monaco.editor.createModel(text, modelLanguage(path), monaco.Uri.file(path));
    if (onChange) {
      const created = model;
      created.onDidChangeContent(() => {
        if (!editorState.replacingText) onChange(created.getValue());
      });
    }
    editorState.models.set(path, model);
  }
  editorState.currentModel = model;
  editor.setModel(model);
  editor.focus();
  markBracketsNow(editor);
}

// The code editor marks the bracket at the cursor 50 ms after a file is shown, and so
// draws the file a second time, in a frame of its own. The desktop window draws each
// frame whole: where it draws in software that frame cost as much as the file's own
// (about 45 ms of CPU each), half of what showing a file already open costs. Marked
// now, the mark comes in the file's first frame. The editor's bracket matching has no
// call for this; an editor without these members keeps its own 50 ms.
/** @param {any} editor */
function markBracketsNow(editor) {
  const brackets = editor.getContribution('editor.contrib.bracketMatchingController');
  if (typeof brackets?._updateBrackets !== 'function' || typeof brackets._updateBracketsSoon?.cancel !== 'function') return;
  brackets._updateBracketsSoon.cancel();
  brackets._updateBrackets();
}

// Forgets every file: after going home, a rename, a delete and a restore.
export function disposeEditorModels() {
  if (editorState.textArea) editorState.textArea.value = '';
  editorState.textChangeHandler = null;
  for (const model of editorState.models.values()) model.dispose();
  editorState.models.clear();
  editorState.reloadedModels.clear();
  editorState.currentModel = null;
}

// Forgets one file's text (it changed on disk): the next open shows the
// files map's text with no edit history, and no edit counted. The model
// itself stays: the code editor's suggestions for it may still be on their
// way back from its worker, and one that arrived after a dispose threw from
// inside the editor.
/** @param {string} path */
export function forgetEditorModel(path) {
  const model = editorState.models.get(path);
  if (!model) return;
  if (editorState.currentModel === model) {
    editorState.codeEditor?.setModel(null);
    editorState.currentModel = null;
  }
  editorState.reloadedModels.add(model);
}

function historyStep(step) {
  if (editorState.textArea) return textAreaHistoryStep(editorState.textArea, step);
  const editor = editorState.codeEditor;
  if (!editor) return false;
  editor.trigger('ovelin-school', step, undefined);
  editor.focus();
  return true;
}

/**
 * @returns {boolean}
 */
export function editorUndo() {
  return historyStep('undo');
}

/**
 * @returns {boolean}
 */
export function editorRedo() {
  return historyStep('redo');
}

// The undo and redo buttons: only on an open code file with editing on.
/**
 * @param {'undo' | 'redo'} step
 * @returns {boolean}
 */
export function guardedEditorHistory(step) {
  if (!state.openFilePath || isMediaFile(state.openFilePath)) {
    window.alert('코드 파일을 열었을 때 사용할 수 있습니다.');
    return false;
  }
  if (!state.editingEnabled) {
    window.alert('먼저 코드 수정 시작 버튼을 눌러 주세요.');
    return false;
  }
  return step === 'redo' ? editorRedo() : editorUndo();
}

/**
 * @param {unknown} line
 * @param {unknown} [column]
 * @returns {boolean}
 */
export function goToEditorPosition(line, column = 1) {
  if (editorState.textArea) return goToTextAreaPosition(editorState.textArea, line, column);
  const editor = editorState.codeEditor;
  const model = editorState.currentModel;
  if (!editor || !model) return false;
  const position = modelPosition(model, line, column);
  editor.setPosition(position);
  editor.revealLineInCenter(position.lineNumber);
  editor.focus();
  return true;
}

/**
 * @param {boolean} readOnly
 */
export function setEditorReadOnly(readOnly) {
  const flag = Boolean(readOnly);
  if (editorState.textArea) editorState.textArea.readOnly = flag;
  else editorState.codeEditor?.updateOptions({ readOnly: flag, domReadOnly: flag });
}

// The read-only shading of the editor area while editing is off.
/**
 * @param {boolean} readOnly
 */
export function setReadOnlyMask(readOnly) {
  element('monaco-editor-container').classList.toggle('read-only-mask', Boolean(readOnly));
}

/**
 * @param {string} path
 * @returns {string}
 */
export function virtualFileUrl(path) {
  return virtualServerPath(workspace.virtualServerHome(), path);
}

/**
 * @param {HTMLElement} host
 * @param {string} path
 * @param {string | Blob} value
 */
export function showMediaViewer(host, path, value) {
  fillMediaViewer(host, path, value, MEDIA_KINDS, virtualFileUrl);
}

// Opens one project file in the editor area: the editor, or the media viewer
// for a media file.
/**
 * @param {string} path
 * @returns {Promise<void>}
 */
export async function openFile(path) {
  if (!path) return;
  const generation = ++editorState.openGeneration;
  state.openFilePath = path;
  // A restored draft (project/drafts-offer.js) is unsaved text, as a typed change is.
  if (state.draftTexts.has(path)) markUnsaved();
  showOpenName(path, path);
  workspace.renderFileList();
  if (isMediaFile(path)) {
    element('editor-container').classList.add('hidden');
    const mediaHost = element('image-preview-container');
    mediaHost.classList.remove('hidden');
    showMediaViewer(mediaHost, path, state.projectFiles[path]);
  } else {
    revokeMediaObjectUrl();
    await ensureEditor();
    if (generation !== editorState.openGeneration) return;
    showEditorHost();
    const text = state.projectFiles[path];
    showInEditor(path, typeof text === 'string' ? text : '', (value) => {
      state.projectFiles[path] = value;
      workspace.markEdited();
      workspace.schedulePreviewUpdate();
      workspace.updateAbsolutePathNotice();
    });
    setEditorReadOnly(!state.editingEnabled);
    setReadOnlyMask(!state.editingEnabled);
  }
  workspace.updateAbsolutePathNotice();
  workspace.refreshEditButtons();
}

// No file is open: the project closed, or a new one opens and has not
// chosen its first file yet. The editor area keeps what it shows until then.
// state.openFilePath is written only in this module.
export function forgetOpenFile() {
  state.openFilePath = null;
}

// The open file was renamed: it is the open file under its new name.
/** @param {string} path */
export function noteOpenFileRenamed(path) {
  state.openFilePath = path;
}

// Opens the preferred path when the project has it, else the first file in
// file-list order, else shows the empty "파일 없음" state.
/**
 * @param {string} [preferred]
 * @returns {Promise<void>}
 */
export async function openPreferredFile(preferred = 'index.html') {
  const names = sortFileNames(Object.keys(state.projectFiles));
  const target = preferred && Object.hasOwn(state.projectFiles, preferred) ? preferred : names[0];
  if (target) return openFile(target);
  const generation = ++editorState.openGeneration;
  state.openFilePath = null;
  showOpenName(NO_FILE_NAME, '');
  workspace.renderFileList();
  revokeMediaObjectUrl();
  showEditorHost();
  await ensureEditor();
  if (generation !== editorState.openGeneration) return;
  showInEditor(NO_FILE_NAME, '', null);
  workspace.refreshEditButtons();
}
