// @ts-check
// Module-level state of the code editor adapter: one instance per page, none
// of it stored. Only the modules of this folder touch it; the rest
// of the workspace goes through the operations that editor/editor.js exports.
export const editorState = {
  // The code editor, or null. At most one is created per page.
  codeEditor: null,
  // Project path -> editor model; at most one model per path.
  models: new Map(),
  // The model the code editor shows, or null.
  currentModel: null,
  // Models whose file changed on disk: the next show gives each the files
  // map's text with no edit history and no edit counted.
  reloadedModels: new Set(),
  // Set while such a model takes its new text, so that its change
  // subscription does not count it as the pupil's edit.
  replacingText: false,
  // The plain text area, or null. Once it exists it is the editor for the
  // rest of the page's life and no code editor is created.
  textArea: null,
  // Receives the text area's whole text after each input; replaced whenever
  // another file is shown.
  textChangeHandler: null,
  // The memoised promise of ensureEditor, or null before the first call.
  editorReady: null,
  // Object URL of the media file that the viewer shows, or ''.
  mediaObjectUrl: '',
  // Counts openFile and the no-file state: an open that waited for the editor
  // gives way when a later open has started meanwhile.
  openGeneration: 0,
};
