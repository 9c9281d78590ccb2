// @ts-check
// The code editor itself: its options, the language of a file and the editor's
// creation with the save shortcut. Everything here needs the global `monaco`
// that editor/loader.js provides, except modelLanguage.

// Pixels between the editor's left edge and its line numbers: the column
// is only as wide as the longest number, so from three digits on they would
// touch the edge. editor.css moves them by as much.
const LINE_NUMBER_INSET = 8;

// Beside the look and behaviour, two options for what opening a file costs:
// - without disableLayerHinting the editor asks for layers of their own for its
//   lines and its line numbers, which a machine drawing in software (no graphics
//   driver, or a remote session) fills again, whole, at every file opened
//   (editor.css says the rest);
// - inlay hints show nothing here (the script language's hints are all off by
//   default), yet asking for them makes the script worker build its type checker
//   over every open script at each script opened: a second of CPU for a 50 KB file.
function editorOptions() {
  return {
    value: '',
    language: 'html',
    theme: 'vs-dark',
    fontSize: 16,
    minimap: { enabled: false },
    automaticLayout: true,
    wordWrap: 'on',
    lineNumbersMinChars: 3,
    // The line numbers stand off the editor's left edge (editor.css); the
    // code keeps its usual distance from them.
    lineDecorationsWidth: 10 + LINE_NUMBER_INSET,
    folding: true,
    tabSize: 2,
    scrollbar: { verticalScrollbarSize: 10, horizontalScrollbarSize: 10 },
    disableLayerHinting: true,
    inlayHints: { enabled: 'off' },
  };
}

// Highlighting by the text after the last "." of the path. Only css, js and
// json have languages of their own; everything else, .mjs and files without
// a dot included, is shown as HTML.
/**
 * @param {string} path
 * @returns {string}
 */
export function modelLanguage(path) {
  const dot = path.lastIndexOf('.');
  const extension = dot < 0 ? '' : path.slice(dot + 1).toLowerCase();
  if (extension === 'css') return 'css';
  if (extension === 'js') return 'javascript';
  if (extension === 'json') return 'json';
  return 'html';
}

// Creates the editor in the host, binding Ctrl+S (Cmd+S on Apple keyboards)
// to the save operation. Returns null when the editor namespace is missing.
export function createCodeEditor(host, extraOptions = {}, save = null) {
  const monaco = globalThis.monaco;
  if (!monaco) {
    console.error('Monaco가 로드되지 않았습니다.');
    return null;
  }
  const editor = monaco.editor.create(host, { ...editorOptions(), ...extraOptions });
  if (save) editor.addCommand(monaco.KeyMod.CtrlCmd | monaco.KeyCode.KeyS, () => save());
  return editor;
}
