// @ts-check
// Modules of a page built in memory (preview/build.js). A built page has no
// address that a project file could be fetched from, and the frame's own
// addresses of its files (blob: ones, preview/loader.js) are not ones a
// relative address can be resolved against: `import "./util.js"` failed.
// So every module that names a project file, and every file it imports, is
// given to the loader as a file of its own, and the page gets an import
// map: each imported project file has a key, an address under an origin
// that names nothing, mapped to that file's address in the frame. A
// specifier that names a project file (from the folder of the file that
// holds it, or from the project's root) is written as its file's key in
// the module's text; that is the one change, so every line stays where it
// is in the file, and a column moves only after such a specifier. Any
// other specifier (a bare name, an address with a scheme) is left as
// written, and goes where it went before.
//
// A static import of a project file the project lacks (a file not written
// yet, or just renamed) gets its file's key too, mapped to an address that
// never loads: the importing script then fails to load as it does served
// when the file is not found, without the engine's English words on a
// relative address that a blob: module cannot resolve. The build names such
// a file in the pupil's console, at the specifier's place
// (preview/build.js). A dynamic import is left as written: it asks only
// when it runs, and the page's own code hears how it failed.
import { parse } from 'acorn';
import { simple } from 'acorn-walk';
import { contentTypeFor } from '../content-types.js';
import { fileExtension } from '../kinds.js';
import { resolveProjectPath } from './paths.js';

const KEY_ORIGIN = 'https://project.invalid/';

// What the import map gives a file the project lacks: an address the frame
// refuses as a module, at once and without a request.
export const MISSING_MODULE_ADDRESS = 'data:text/plain,';

/**
 * A project file that a module imports and the project lacks, with the
 * place of the specifier that names it: the file it is written in and the
 * 1-based line and column there.
 * @typedef {{ path: string, file: string, line: number, column: number }} MissingImport
 */

/** @typedef {import('../storage/decode.js').ProjectFiles} ProjectFiles */

// The import map's key of the project file at `path`.
/**
 * @param {string} path
 * @returns {string}
 */
export function moduleKey(path) {
  return KEY_ORIGIN + path.split('/').map(encodeURIComponent).join('/');
}

/**
 * @param {string} specifier
 * @returns {boolean}
 */
function isRelative(specifier) {
  return specifier.startsWith('./') || specifier.startsWith('../') || specifier.startsWith('/');
}

/**
 * @param {string} source
 * @param {'script' | 'module'} sourceType
 * @returns {any} the program, or null when it does not parse
 */
function parsed(source, sourceType) {
  try {
    return parse(source, { ecmaVersion: 'latest', sourceType, allowHashBang: true });
  } catch {
    return null;
  }
}

/**
 * The string literals of a script that name modules: the sources of its
 * imports and re-exports, and of `import()` called with a plain string.
 * @param {any} program
 * @returns {{ start: number, end: number, value: string, dynamic: boolean }[]}
 */
function specifierLiterals(program) {
  /** @type {{ start: number, end: number, value: string, dynamic: boolean }[]} */
  const found = [];
  const take = (/** @type {any} */ node) => {
    const source = node.source;
    if (source?.type === 'Literal' && typeof source.value === 'string') {
      found.push({ start: source.start, end: source.end, value: source.value, dynamic: node.type === 'ImportExpression' });
    }
  };
  simple(program, {
    ImportDeclaration: take,
    ExportNamedDeclaration: take,
    ExportAllDeclaration: take,
    ImportExpression: take,
  });
  return found.sort((a, b) => a.start - b.start);
}

// The place of `offset` in `source`, a script whose text starts at `at` in
// its file.
/**
 * @param {string} source
 * @param {number} offset
 * @param {{ line: number, column: number }} at
 * @returns {{ line: number, column: number }}
 */
function placeFrom(source, offset, at) {
  const before = source.slice(0, offset);
  const lineStart = before.lastIndexOf('\n') + 1;
  const lines = before.split('\n').length - 1;
  return lines === 0 ? { line: at.line, column: at.column + offset } : { line: at.line + lines, column: offset - lineStart + 1 };
}

/**
 * The modules of one build: the project files that its scripts import, and
 * the import map that names them.
 */
export class BuiltModules {
  /**
   * @param {ProjectFiles} files
   */
  constructor(files) {
    this.files = files;
    /** @type {string[]} imported project files, in the order first named */
    this.imported = [];
    /** @type {MissingImport[]} files the project lacks, each once, where first named */
    this.missing = [];
  }

  // Keeps the project file at `path` as a module of the build (a module
  // script of the page names it); gives its place among the build's modules.
  /**
   * @param {string} path
   * @returns {number}
   */
  add(path) {
    if (!this.imported.includes(path)) this.imported.push(path);
    return this.imported.indexOf(path);
  }

  // `source`, a script of `kind` in the file at `path`, with the
  // specifiers that name project files written as their keys; the files
  // are kept for the import map. A script that does not parse is handed
  // back as it is: the engine reports its error itself. `at` is where the
  // script's text starts in its file (an inline script of a page).
  /**
   * @param {string} source
   * @param {string} path
   * @param {'script' | 'module'} kind
   * @param {{ line: number, column: number }} [at]
   * @returns {string}
   */
  rewrite(source, path, kind, at = { line: 1, column: 1 }) {
    if (!/\bimport\b|\bexport\b/.test(source)) return source;
    const program = parsed(source, kind);
    if (!program) return source;
    let text = '';
    let from = 0;
    for (const literal of specifierLiterals(program)) {
      if (!isRelative(literal.value)) continue;
      const target = resolveProjectPath(literal.value, path);
      if (!target) continue;
      if (!Object.hasOwn(this.files, target)) {
        if (literal.dynamic) continue;
        this.noteMissing(target, path, placeFrom(source, literal.start, at));
      } else if (typeof this.files[target] !== 'string') {
        continue;
      } else {
        this.add(target);
      }
      text += source.slice(from, literal.start) + JSON.stringify(moduleKey(target));
      from = literal.end;
    }
    return text + source.slice(from);
  }

  // Keeps `target`, which the file at `file` imports at `place`, as a file
  // the project lacks; a file named again keeps the first place.
  /**
   * @param {string} target
   * @param {string} file
   * @param {{ line: number, column: number }} place
   * @returns {void}
   */
  noteMissing(target, file, place) {
    if (!this.missing.some((missing) => missing.path === target)) this.missing.push({ path: target, file, ...place });
  }

  // The import map's entries: each imported file's key to its address
  // (given by its place among the build's modules), and each file the
  // project lacks to the address that never loads.
  /**
   * @param {(index: number) => string} address
   * @returns {Record<string, string>}
   */
  importMap(address) {
    /** @type {Record<string, string>} */
    const imports = {};
    this.imported.forEach((path, index) => {
      imports[moduleKey(path)] = address(index);
    });
    for (const { path } of this.missing) imports[moduleKey(path)] = MISSING_MODULE_ADDRESS;
    return imports;
  }

  // Each imported file as the frame is to load it, with its key: a script
  // (given to `prepare` with the path, after its own specifiers were
  // rewritten, which may name further files) or any other file as it is.
  /**
   * @param {(text: string, path: string) => string} prepare
   * @returns {{ path: string, key: string, blob: Blob }[]}
   */
  importedFiles(prepare) {
    const made = [];
    for (let index = 0; index < this.imported.length; index++) {
      const path = this.imported[index];
      const text = String(this.files[path]).replace(/^\uFEFF/, '');
      const extension = fileExtension(path);
      const script = extension === 'js' || extension === 'mjs';
      const blob = script
        ? new Blob([prepare(this.rewrite(text, path, 'module'), path)], { type: 'text/javascript' })
        : new Blob([text], { type: contentTypeFor(path) });
      made.push({ path, key: moduleKey(path), blob });
    }
    return made;
  }
}
