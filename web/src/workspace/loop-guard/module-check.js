// @ts-check
// Whether a module parses, asked of the engine's own parser, which reads a
// function's body in a fraction of the time of a parser written in
// JavaScript and in time that grows with the text alone: a full parse of a
// module of 8 MB took seconds, on the editor's thread, at each edit.
//
// A function's body is no module: its imports and exports are taken out
// first (an `export default` becomes a `return` of its value, so that a
// function or class without a name stays an expression), `import.meta`
// becomes a plain object's member, and the body is an async arrow
// function's in strict code, as a module's is, so that a top-level await
// parses. What a module forbids beyond that (an export of a name it does
// not declare, `new.target` at its top) still parses here: the guard then
// hands the module on, and the engine reports the error itself, at its
// place in the pupil's text (loop-guard/ran.js). What parses as a module
// but not here (a form of import this does not know) hands the module back
// unguarded, as written.
import { TOKEN_KINDS, tokenize } from './scan.js';

const { NAME, STR, LPAREN, LBRACKET, LBRACE, TPL_HEAD, SEMI, DOT, OPERATOR } = TOKEN_KINDS;

/**
 * The module's text as a script that parses where it does, or null when
 * its tokens do not close.
 * @param {string} text
 * @param {import('./scan.js').Tokens | null} [tokens] its tokens, read as a
 *   module's, when the caller has them
 * @returns {string | null}
 */
export function moduleAsScript(text, tokens = tokenize(text, false)) {
  if (!tokens) return null;
  const { count, kind: kinds, start: starts, end: ends, match } = tokens;
  const isName = (/** @type {number} */ i, /** @type {string} */ word) => isNameAt(text, tokens, i, word);
  const word = (/** @type {number} */ i) => (kinds[i] === NAME ? text.slice(starts[i], ends[i]) : '');
  // `import.meta` may stand anywhere, imports and exports only at the top
  // level. The top level is walked by stepping over every bracketed run at
  // once (most of a module is inside functions' bodies), and import.meta is
  // looked for where the text holds "import": a walk over every token, for a
  // module of megabytes, took a fifth of the time of the engine's own parse.
  /** @type {number[]} */
  const metas = [];
  for (let at = text.indexOf('import'); at >= 0; at = text.indexOf('import', at + 6)) {
    const i = tokenAt(starts, count, at);
    if (i >= 0 && i + 1 < count && kinds[i + 1] === DOT && isNameAt(text, tokens, i, 'import')) metas.push(i);
  }
  let nextMeta = 0;
  let out = '';
  let from = 0;
  let fromToken = 0;
  // Every import.meta before token `before` that is not in text already
  // replaced, in its order.
  const metasBefore = (/** @type {number} */ before) => {
    for (; nextMeta < metas.length && metas[nextMeta] < before; nextMeta++) {
      const i = metas[nextMeta];
      if (i < fromToken) continue;
      out += `${text.slice(from, starts[i])}({})`;
      from = ends[i];
      fromToken = i + 1;
    }
  };
  /**
   * The text of tokens `first` up to (not with) `next` becomes `by`.
   * @param {number} first
   * @param {number} next
   * @param {string} by
   */
  const replace = (first, next, by) => {
    metasBefore(first);
    out += `${text.slice(from, starts[first])}${by}`;
    from = next < count ? starts[next] : text.length;
    fromToken = next;
  };
  // After the specifier of an import or a re-export: its attributes and `;`.
  const afterSpecifier = (/** @type {number} */ i) => {
    let next = i + 1;
    if ((word(next) === 'with' || word(next) === 'assert') && kinds[next + 1] === LBRACE) next = match[next + 1] + 1;
    return kinds[next] === SEMI ? next + 1 : next;
  };
  /** @type {number[]} */
  const words = [];
  for (let i = 0; i < count; ) i = topLevelWords(tokens, i, Math.min(count, i + WALK_AT_ONCE), words);
  for (const i of words) {
    // Tokens already replaced (an import's own) are passed over.
    if (i < fromToken) continue;
    if (isName(i, 'import')) {
      if (kinds[i + 1] === LPAREN || kinds[i + 1] === DOT) continue;
      let s = i + 1;
      while (s < count && kinds[s] !== STR) s = kinds[s] === LBRACE ? match[s] + 1 : s + 1;
      if (s >= count) return null;
      replace(i, afterSpecifier(s), ' ');
    } else if (isName(i, 'export')) {
      const what = word(i + 1);
      if (what === 'default') {
        replace(i, i + 2, 'return ');
      } else if (kinds[i + 1] === LBRACE || (kinds[i + 1] === OPERATOR && text.startsWith('*', starts[i + 1]))) {
        let s = kinds[i + 1] === LBRACE ? match[i + 1] + 1 : i + 2;
        if (kinds[i + 1] !== LBRACE) while (s < count && kinds[s] !== STR) s++;
        else if (word(s) === 'from') s++;
        else s--;
        if (s >= count) return null;
        const next = kinds[s] === STR ? afterSpecifier(s) : kinds[s + 1] === SEMI ? s + 2 : s + 1;
        replace(i, next, ' ');
      } else {
        replace(i, i + 1, ' ');
      }
    }
  }
  metasBefore(count);
  return out + text.slice(from);
}

// The top level is walked a stretch of tokens at a time, by a function called
// again and again: its optimized form then serves the rest of the module and
// the next one, where one loop over the whole module ran slowly each time
// until the engine replaced it as it ran.
const WALK_AT_ONCE = 1 << 14;

/**
 * Adds to `words` the top-level names six letters long (import, export and
 * others) from token `from` to the first top-level token at or after
 * `stop`, stepping over every bracketed run at once; gives where it stopped.
 * @param {import('./scan.js').Tokens} tokens
 * @param {number} from
 * @param {number} stop
 * @param {number[]} words
 * @returns {number}
 */
function topLevelWords(tokens, from, stop, words) {
  const { kind: kinds, start: starts, end: ends, match } = tokens;
  let i = from;
  for (; i < stop; i++) {
    const k = kinds[i];
    if (k === LPAREN || k === LBRACKET || k === LBRACE || k === TPL_HEAD) i = match[i];
    else if (k === NAME && ends[i] - starts[i] === 6) words.push(i);
  }
  return i;
}

/**
 * Whether token `i` is the name `word` (six letters: import, export), not a member's.
 * @param {string} text
 * @param {import('./scan.js').Tokens} tokens
 * @param {number} i
 * @param {string} word
 * @returns {boolean}
 */
function isNameAt(text, tokens, i, word) {
  const { kind: kinds, start: starts, end: ends } = tokens;
  return kinds[i] === NAME && ends[i] - starts[i] === word.length && text.startsWith(word, starts[i]) && (i === 0 || kinds[i - 1] !== DOT);
}

/**
 * The index of the token that starts at offset `at`, or -1.
 * @param {Int32Array} starts the tokens' starts, in their order
 * @param {number} count
 * @param {number} at
 * @returns {number}
 */
function tokenAt(starts, count, at) {
  let low = 0;
  let high = count - 1;
  while (low <= high) {
    const middle = (low + high) >> 1;
    if (starts[middle] < at) low = middle + 1;
    else if (starts[middle] > at) high = middle - 1;
    else return middle;
  }
  return -1;
}

/**
 * Whether the module parses, by the engine's parser, from its text and,
 * when the caller has them, its tokens read as a module's; null where the
 * page may not make functions from text.
 * @type {((text: string, tokens?: import('./scan.js').Tokens) => boolean) | null}
 */
export const engineParsesModule = (() => {
  try {
    const Make = Function;
    Make('');
    return (/** @type {string} */ text, /** @type {import('./scan.js').Tokens | undefined} */ tokens) => {
      // A hashbang may only begin a script, not a function's body; the scan reads it as code.
      const script = text.startsWith('#!') ? moduleAsScript(`//${text.slice(2)}`) : moduleAsScript(text, tokens);
      if (script === null) return false;
      try {
        // Strict from its first line, as a module is; the scan found the
        // brackets closed, so no "}" of it ends the arrow early.
        Make(`'use strict';return async()=>{${script}\n}`);
        return true;
      } catch {
        return false;
      }
    };
  } catch {
    return null;
  }
})();
