// @ts-check
// Where the loops of a pupil's script are, found without building a syntax
// tree: a tokenizer, then a walk over the statements that skips expressions
// as balanced runs of tokens and goes into the function bodies inside them.
// A full parser took ten times the engine's own parse of a large library; this
// takes a fraction of it, and what it cannot know it leaves to the engine:
// loop-guard.js asks the engine whether the script parses (the guarded text,
// where the scan had to guess), and hands the script back as written when it
// does not.
//
// What it gives is what the guard puts text in at: each loop's start (and
// its labels'), its end, where its body starts, whether the body is a block,
// where a `for`'s update goes, and which loops no other loop of their
// function holds. A script whose brackets, strings, comments or templates do
// not close, or that nests deeper than MAX_DEPTH, gives null.

// Token kinds.
const NAME = 1;
const NUM = 2;
const STR = 3;
const REGEX = 4;
const TPL = 5; // a whole template, or the last piece of one: `…` or }…`
const TPL_HEAD = 6; // `…${: opens a template's substitutions
const TPL_MIDDLE = 8; // }…${: between two substitutions
const PRIVATE = 7;
const LPAREN = 10;
const RPAREN = 11;
const LBRACKET = 12;
const RBRACKET = 13;
const LBRACE = 14;
const RBRACE = 15;
const SEMI = 16;
const COMMA = 17;
const DOT = 18; // . ?. ...
const ARROW = 19;
const COLON = 20;
const QUESTION = 21;
const INCDEC = 22;
const OPERATOR = 23; // every operator that may stand between two operands
const UNARY = 24; // ! ~

// The kinds another reader of the tokens needs (loop-guard/module-check.js).
export const TOKEN_KINDS = Object.freeze({ NAME, STR, LPAREN, LBRACKET, LBRACE, TPL_HEAD, SEMI, DOT, OPERATOR });

// Keywords and the names the walk acts on.
const K_FOR = 1;
const K_WHILE = 2;
const K_DO = 3;
const K_IF = 4;
const K_ELSE = 5;
const K_FUNCTION = 6;
const K_CLASS = 7;
const K_TRY = 8;
const K_CATCH = 9;
const K_FINALLY = 10;
const K_SWITCH = 11;
const K_CASE = 12;
const K_DEFAULT = 13;
const K_WITH = 14;
const K_RETURN = 15;
const K_BREAK = 16;
const K_CONTINUE = 17;
const K_EXPORT = 18;
const K_ASYNC = 19;
const K_STATIC = 20;
const K_AWAIT = 21;
const K_EXTENDS = 22;
const K_IN = 23; // in, instanceof: operators that may start a line
const K_PREFIX = 24; // keywords that need an operand after them: typeof, new, throw, var…
const K_VALUE = 25; // this, super, null, true, false: end an operand like a name
const K_YIELD = 26; // a name, or in a generator an operator before its operand

/** @type {Map<string, number>} */
const KEYWORDS = new Map([
  ['for', K_FOR],
  ['while', K_WHILE],
  ['do', K_DO],
  ['if', K_IF],
  ['else', K_ELSE],
  ['function', K_FUNCTION],
  ['class', K_CLASS],
  ['try', K_TRY],
  ['catch', K_CATCH],
  ['finally', K_FINALLY],
  ['switch', K_SWITCH],
  ['case', K_CASE],
  ['default', K_DEFAULT],
  ['with', K_WITH],
  ['return', K_RETURN],
  ['break', K_BREAK],
  ['continue', K_CONTINUE],
  ['export', K_EXPORT],
  ['async', K_ASYNC],
  ['static', K_STATIC],
  ['await', K_AWAIT],
  ['extends', K_EXTENDS],
  ['in', K_IN],
  ['instanceof', K_IN],
  ['typeof', K_PREFIX],
  ['new', K_PREFIX],
  ['delete', K_PREFIX],
  ['void', K_PREFIX],
  ['throw', K_PREFIX],
  ['var', K_PREFIX],
  ['let', K_PREFIX],
  ['const', K_PREFIX],
  ['import', K_PREFIX],
  ['this', K_VALUE],
  ['super', K_VALUE],
  ['null', K_VALUE],
  ['true', K_VALUE],
  ['false', K_VALUE],
  ['yield', K_YIELD],
]);

// Keywords after which `/` starts a pattern, not a division.
const BEFORE_OPERAND = new Set([K_RETURN, K_PREFIX, K_IN, K_CASE, K_DO, K_ELSE, K_AWAIT, K_EXTENDS]);

// How deep brackets and statements may nest before the scan gives up:
// far deeper than any pupil's code, and well inside the engine's stack.
const MAX_DEPTH = 1000;

// Character classes of the ASCII range.
const C_OTHER = 0;
const C_SPACE = 1;
const C_NAME = 2;
const C_DIGIT = 3;
const C_NEWLINE = 4;
const CLASSES = new Uint8Array(128);
for (let c = 0; c < 128; c++) {
  const s = String.fromCharCode(c);
  if (/[A-Za-z_$\\]/.test(s)) CLASSES[c] = C_NAME;
  else if (/[0-9]/.test(s)) CLASSES[c] = C_DIGIT;
  else if (c === 10 || c === 13) CLASSES[c] = C_NEWLINE;
  else if (c === 9 || c === 11 || c === 12 || c === 32) CLASSES[c] = C_SPACE;
}

/**
 * The tokens of a script, as parallel arrays: kind, keyword (for names),
 * start and end offsets, whether a line break comes before it, and for an
 * opening bracket (and a template's head) the index of the token that closes it.
 * `guessed`: whether a `/` was read where only a full parse could tell a
 * pattern from a division (after a `}` or a `yield`).
 * @typedef {{ count: number, kind: Uint8Array, keyword: Uint8Array, start: Int32Array, end: Int32Array, newline: Uint8Array, match: Int32Array, guessed?: boolean }} Tokens
 */

// The keywords by their first letter, for a lookup that makes no string:
// for each letter its keywords and their ids one after the other, and the
// sizes they come in as bits, so that most names are known to be none at
// once. Before the engine has optimized the scan, it runs this lookup for
// every name of the script.
/** @type {(string | number)[][]} */
const KEYWORDS_BY_FIRST = Array.from({ length: 26 }, () => []);
const KEYWORD_SIZES = new Uint16Array(26);
for (const [word, id] of KEYWORDS) {
  KEYWORDS_BY_FIRST[word.charCodeAt(0) - 97].push(word, id);
  KEYWORD_SIZES[word.charCodeAt(0) - 97] |= 1 << word.length;
}

/**
 * The keyword of the name at `start` (`size` long), or 0.
 * @param {string} text
 * @param {number} start
 * @param {number} size
 * @returns {number}
 */
function keywordAt(text, start, size) {
  const first = text.charCodeAt(start) - 97;
  if (first < 0 || first >= 26 || (KEYWORD_SIZES[first] & (1 << size)) === 0) return 0;
  const words = KEYWORDS_BY_FIRST[first];
  for (let i = 0; i < words.length; i += 2) {
    const word = /** @type {string} */ (words[i]);
    if (word.length === size && text.startsWith(word, start)) return /** @type {number} */ (words[i + 1]);
  }
  return 0;
}

/**
 * Whether the character `code` (not ASCII) may stand in a name. Every
 * letter outside ASCII may (한글 names are common); spaces and line
 * separators may not.
 * @param {number} code
 * @returns {boolean}
 */
function isWideNameCharacter(code) {
  return !(code === 0xa0 || code === 0xfeff || code === 0x2028 || code === 0x2029 || code === 0x1680 || (code >= 0x2000 && code <= 0x200a) || code === 0x202f || code === 0x205f || code === 0x3000);
}

/**
 * Where the line that holds `from` ends.
 * @param {string} text
 * @param {number} from
 * @returns {number}
 */
function lineEnd(text, from) {
  const length = text.length;
  let at = from;
  while (at < length) {
    const c = text.charCodeAt(at);
    if (c === 10 || c === 13 || c === 0x2028 || c === 0x2029) break;
    at++;
  }
  return at;
}

/**
 * The end of a template's piece that starts at `from` (after its "`" or
 * its substitution's "}"): after its closing "`" or after the "${" that
 * opens its next substitution; -1 when it never ends.
 * @param {string} text
 * @param {number} from
 * @returns {number}
 */
function templatePieceEnd(text, from) {
  const length = text.length;
  let at = from;
  while (at < length) {
    const c = text.charCodeAt(at);
    if (c === 96) return at + 1;
    if (c === 92) at += 2;
    else if (c === 36 && text.charCodeAt(at + 1) === 123) return at + 2;
    else at++;
  }
  return -1;
}

/**
 * Whether a token of `kind` opens a bracketed run: `(`, `[`, `{` or a
 * template's head.
 * @param {number} kind
 * @returns {boolean}
 */
function opensRun(kind) {
  return kind === LPAREN || kind === LBRACKET || kind === LBRACE || kind === TPL_HEAD;
}

/**
 * Whether a `{` after a token of `kind` (and `keyword`) that does not end
 * an operand opens an object (an operand's place) rather than a block or a
 * body.
 * @param {number} kind
 * @param {number} keyword
 * @returns {boolean}
 */
function braceTakesOperand(kind, keyword) {
  if (kind === RPAREN || kind === ARROW || kind === SEMI || kind === LBRACE || kind === RBRACE || kind === COLON) return false;
  if (kind === NAME) return keyword === K_RETURN || keyword === K_PREFIX || keyword === K_IN || keyword === K_CASE || keyword === K_AWAIT;
  return true;
}

/**
 * Token arrays of `size` entries.
 * @param {number} size
 * @returns {Tokens}
 */
function newArrays(size) {
  return {
    count: 0,
    kind: new Uint8Array(size),
    keyword: new Uint8Array(size),
    start: new Int32Array(size),
    end: new Int32Array(size),
    newline: new Uint8Array(size),
    match: new Int32Array(size),
    guessed: false,
  };
}

// The arrays of the last scan, used again by the next (see tokenize).
let kept = newArrays(1024);

/**
 * @template {Uint8Array | Int32Array} T
 * @param {T} old
 * @param {number} size
 * @returns {T}
 */
function grown(old, size) {
  const array = /** @type {T} */ (old instanceof Uint8Array ? new Uint8Array(size) : new Int32Array(size));
  array.set(old);
  return array;
}

/**
 * The tokens of `text`, in arrays that the next call uses again: they are
 * valid until then.
 * @param {string} text
 * @param {boolean} htmlComments whether `<!--` and a line's `-->` start comments
 *   (classic scripts)
 * @returns {Tokens | null} null where a string, comment, template or bracket
 *   does not close
 */
export function tokenize(text, htmlComments) {
  // Code has about one token in three or four characters; room for one in
  // two, grown when more come. The arrays are kept for the next script: a
  // library's are megabytes, and made anew for every script they kept the
  // collector busy for longer than the scan took.
  const capacity = Math.max(kept.kind.length, (text.length >> 1) + 16);
  if (capacity > kept.kind.length) kept = newArrays(capacity);
  const { state } = reading;
  state.fill(0);
  state[AT] = text.charCodeAt(0) === 35 && text.charCodeAt(1) === 33 ? lineEnd(text, 2) : 0;
  state[LINE_START] = 1;
  while (state[AT] < text.length) {
    if (!readTokens(text, htmlComments, Math.min(text.length, state[AT] + READ_AT_ONCE), reading)) return null;
  }
  if (state[DEPTH] !== 0) return null;
  kept.count = state[COUNT];
  kept.guessed = state[GUESSED] === 1;
  return kept;
}

// The tokens are read a stretch of the text at a time, by a function that
// is called again and again: once the engine has made its optimized form,
// the next stretch runs it, and so does the next script's scan. Read in one
// loop, the whole of a large script waited for the engine to replace the
// loop as it ran, and every scan after it started over in the slow form.
const READ_AT_ONCE = 1 << 14;

// Where the reading stands between two stretches, and what it keeps of the
// brackets open: a private cache, made once and used by every scan, so that
// the engine's optimized reading, which knows the shape of this object, is
// not thrown away when a collection finds no object of that shape left.
const reading = {
  state: new Int32Array(9),
  // Open brackets, by token index; a template's substitutions, by its head.
  open: new Int32Array(MAX_DEPTH + 1),
  // For an open parenthesis: whether a `/` after its close starts a
  // pattern (the head of if, while, for, with). For an open brace: whether
  // it opened in an operand's place (an object, so `/` after it divides).
  patternAfter: new Uint8Array(MAX_DEPTH + 1),
  operandBrace: new Uint8Array(MAX_DEPTH + 1),
};

// readTokens' `state`: where the reading stands.
const AT = 0;
const COUNT = 1;
const DEPTH = 2;
const NEWLINE = 3;
const ENDS_OPERAND = 4;
const LAST_KIND = 5;
const LAST_KEYWORD = 6;
const LINE_START = 7;
const GUESSED = 8;

/**
 * Reads the tokens from where `reading` stands up to the first that starts
 * at or after `stop`, into `kept` (grown when more come).
 * @param {string} text
 * @param {boolean} htmlComments
 * @param {number} stop
 * @param {{ state: Int32Array, open: Int32Array, patternAfter: Uint8Array, operandBrace: Uint8Array }} reading
 * @returns {boolean} false where a string, comment, template or bracket
 *   does not close
 */
function readTokens(text, htmlComments, stop, reading) {
  const length = text.length;
  let capacity = kept.kind.length;
  let { kind: kinds, keyword: keywords, start: starts, end: ends, newline: newlines, match } = kept;
  const { state, open, patternAfter, operandBrace } = reading;
  let at = state[AT];
  let count = state[COUNT];
  let depth = state[DEPTH];
  let newline = state[NEWLINE];
  // Whether the last token ends an operand: a `/` after it divides.
  let endsOperand = state[ENDS_OPERAND] === 1;
  let lastKind = state[LAST_KIND];
  let lastKeyword = state[LAST_KEYWORD];
  let lineStart = state[LINE_START] === 1;
  while (at < stop) {
    let c = text.charCodeAt(at);
    const type = c < 128 ? CLASSES[c] : C_NAME;
    if (type === C_SPACE) {
      // Runs of spaces (a line's indent) at once.
      at++;
      while (at < length && text.charCodeAt(at) === 32) at++;
      continue;
    }
    if (type === C_NEWLINE || c === 0x2028 || c === 0x2029) {
      newline = 1;
      lineStart = true;
      at++;
      continue;
    }
    if (c >= 128 && !isWideNameCharacter(c)) {
      at++;
      continue;
    }
    if (count + 2 >= capacity) {
      capacity *= 2;
      kinds = grown(kinds, capacity);
      keywords = grown(keywords, capacity);
      starts = grown(starts, capacity);
      ends = grown(ends, capacity);
      newlines = grown(newlines, capacity);
      match = grown(match, capacity);
      kept = { count: 0, kind: kinds, keyword: keywords, start: starts, end: ends, newline: newlines, match, guessed: false };
    }
    const start = at;
    let kind = 0;
    let keyword = 0;
    if (type === C_NAME) {
      at++;
      while (at < length) {
        c = text.charCodeAt(at);
        if (c < 128) {
          const t = CLASSES[c];
          if (t !== C_NAME && t !== C_DIGIT) break;
        } else if (!isWideNameCharacter(c)) break;
        at++;
      }
      kind = NAME;
      const size = at - start;
      // After `.` or `?.` (not a spread's `...`) a keyword is a property's
      // name: `o.return` is no return, `o.for` no loop.
      const member = lastKind === DOT && ends[count - 1] - starts[count - 1] < 3;
      if (size >= 2 && size <= 10 && !member) keyword = keywordAt(text, start, size);
    } else if (type === C_DIGIT || (c === 46 && at + 1 < length && CLASSES[text.charCodeAt(at + 1)] === C_DIGIT)) {
      // Digits, letters, `_` and `.` run on; an exponent's sign is read as
      // an operator, which changes nothing the walk looks at.
      at++;
      while (at < length) {
        c = text.charCodeAt(at);
        if (c >= 128) break;
        const t = CLASSES[c];
        if (t !== C_NAME && t !== C_DIGIT && c !== 46) break;
        at++;
      }
      kind = NUM;
    } else if (c === 34 || c === 39) {
      at++;
      for (;;) {
        if (at >= length) return false;
        const d = text.charCodeAt(at);
        if (d === c) break;
        if (d === 92) {
          // A line continuation may be "\r\n".
          if (text.charCodeAt(at + 1) === 13 && text.charCodeAt(at + 2) === 10) at++;
          at++;
        } else if (d === 10 || d === 13) return false;
        at++;
      }
      at++;
      kind = STR;
    } else if (c === 96) {
      at = templatePieceEnd(text, at + 1);
      if (at < 0) return false;
      if (text.charCodeAt(at - 1) === 96) kind = TPL;
      else {
        if (depth >= MAX_DEPTH) return false;
        open[depth++] = count;
        kind = TPL_HEAD;
      }
    } else if (c === 47) {
      const next = text.charCodeAt(at + 1);
      if (next === 47) {
        at = lineEnd(text, at + 2);
        continue;
      }
      if (next === 42) {
        const close = text.indexOf('*/', at + 2);
        if (close < 0) return false;
        for (let i = at + 2; i < close; i++) {
          const d = text.charCodeAt(i);
          if (d === 10 || d === 13 || d === 0x2028 || d === 0x2029) {
            newline = 1;
            lineStart = true;
            break;
          }
        }
        at = close + 2;
        continue;
      }
      if (lastKind === RBRACE || lastKeyword === K_YIELD) state[GUESSED] = 1;
      if (endsOperand) {
        at += next === 61 ? 2 : 1;
        kind = OPERATOR;
      } else {
        // A pattern: up to its closing `/` outside a class, then its flags.
        at++;
        let inClass = false;
        for (;;) {
          if (at >= length) return false;
          const d = text.charCodeAt(at);
          if (d === 10 || d === 13) return false;
          if (d === 92) at++;
          else if (d === 91) inClass = true;
          else if (d === 93) inClass = false;
          else if (d === 47 && !inClass) break;
          at++;
        }
        at++;
        while (at < length) {
          const d = text.charCodeAt(at);
          if (d >= 128 || CLASSES[d] !== C_NAME) break;
          at++;
        }
        kind = REGEX;
      }
    } else if (htmlComments && c === 60 && text.startsWith('!--', at + 1)) {
      at = lineEnd(text, at + 4);
      continue;
    } else if (htmlComments && lineStart && c === 45 && text.startsWith('->', at + 1)) {
      at = lineEnd(text, at + 3);
      continue;
    } else {
      at++;
      switch (c) {
        case 40: // (
          if (depth >= MAX_DEPTH) return false;
          patternAfter[depth] = lastKeyword === K_IF || lastKeyword === K_WHILE || lastKeyword === K_FOR || lastKeyword === K_WITH ? 1 : 0;
          open[depth++] = count;
          kind = LPAREN;
          break;
        case 91: // [
          if (depth >= MAX_DEPTH) return false;
          open[depth++] = count;
          kind = LBRACKET;
          break;
        case 123: // {
          if (depth >= MAX_DEPTH) return false;
          operandBrace[depth] = !endsOperand && count > 0 && braceTakesOperand(lastKind, lastKeyword) ? 1 : 0;
          open[depth++] = count;
          kind = LBRACE;
          break;
        case 41: // )
        case 93: // ]
        case 125: { // }
          if (depth === 0) return false;
          const opener = open[--depth];
          const openKind = kinds[opener];
          if (openKind === TPL_HEAD) {
            if (c !== 125) return false;
            // The substitution ends and the template goes on. Its head
            // matches its last piece, so that a walk steps over all its
            // substitutions at once.
            at = templatePieceEnd(text, at);
            if (at < 0) return false;
            match[opener] = count;
            if (text.charCodeAt(at - 1) === 96) kind = TPL;
            else {
              kind = TPL_MIDDLE;
              depth++;
            }
            break;
          }
          if ((c === 41 && openKind !== LPAREN) || (c === 93 && openKind !== LBRACKET) || (c === 125 && openKind !== LBRACE)) return false;
          match[opener] = count;
          match[count] = opener;
          kind = c === 41 ? RPAREN : c === 93 ? RBRACKET : RBRACE;
          break;
        }
        case 59:
          kind = SEMI;
          break;
        case 44:
          kind = COMMA;
          break;
        case 58:
          kind = COLON;
          break;
        case 46: // . ...
          if (text.charCodeAt(at) === 46 && text.charCodeAt(at + 1) === 46) at += 2;
          kind = DOT;
          break;
        case 63: { // ? ?. ?? ??=
          const next = text.charCodeAt(at);
          if (next === 46 && CLASSES[text.charCodeAt(at + 1)] !== C_DIGIT) {
            at++;
            kind = DOT;
          } else if (next === 63) {
            at += text.charCodeAt(at + 1) === 61 ? 2 : 1;
            kind = OPERATOR;
          } else {
            kind = QUESTION;
          }
          break;
        }
        case 43: // +
        case 45: { // -
          const next = text.charCodeAt(at);
          if (next === c) {
            at++;
            kind = INCDEC;
          } else {
            if (next === 61) at++;
            kind = OPERATOR;
          }
          break;
        }
        case 61: // = == === =>
          if (text.charCodeAt(at) === 62) {
            at++;
            kind = ARROW;
            break;
          }
          while (text.charCodeAt(at) === 61) at++;
          kind = OPERATOR;
          break;
        case 33: // ! != !==
          if (text.charCodeAt(at) === 61) {
            at += text.charCodeAt(at + 1) === 61 ? 2 : 1;
            kind = OPERATOR;
          } else {
            kind = UNARY;
          }
          break;
        case 126:
          kind = UNARY;
          break;
        case 35: // #name
          while (at < length) {
            const d = text.charCodeAt(at);
            if (d < 128 ? CLASSES[d] !== C_NAME && CLASSES[d] !== C_DIGIT : !isWideNameCharacter(d)) break;
            at++;
          }
          kind = PRIVATE;
          break;
        default:
          // < > * % & | ^ and their doubled and assigning forms; anything
          // else (a stray character) is the engine's to report.
          while (at < length) {
            const d = text.charCodeAt(at);
            if (d !== 60 && d !== 62 && d !== 42 && d !== 38 && d !== 124 && d !== 61) break;
            at++;
          }
          kind = OPERATOR;
      }
    }
    kinds[count] = kind;
    keywords[count] = keyword;
    starts[count] = start;
    ends[count] = at;
    newlines[count] = newline;
    switch (kind) {
      case NAME:
        endsOperand = keyword === 0 || !BEFORE_OPERAND.has(keyword);
        break;
      case NUM:
      case STR:
      case REGEX:
      case TPL:
      case PRIVATE:
      case RBRACKET:
        endsOperand = true;
        break;
      case RPAREN:
        endsOperand = patternAfter[depth] === 0;
        break;
      case RBRACE:
        endsOperand = operandBrace[depth] === 1;
        break;
      case INCDEC:
        // Postfix after an operand on the same line: it ends the operand.
        endsOperand = endsOperand && newline === 0;
        break;
      default:
        endsOperand = false;
    }
    newline = 0;
    lineStart = false;
    lastKind = kind;
    lastKeyword = keyword;
    count++;
  }
  state[AT] = at;
  state[COUNT] = count;
  state[DEPTH] = depth;
  state[NEWLINE] = newline;
  state[ENDS_OPERAND] = endsOperand ? 1 : 0;
  state[LAST_KIND] = lastKind;
  state[LAST_KEYWORD] = lastKeyword;
  state[LINE_START] = lineStart ? 1 : 0;
  return true;
}

/**
 * The loops the guard puts text in, as parallel arrays, the n-th entry of
 * each for the n-th loop; offsets are into the script.
 * - `start`: the loop keyword; `end`: after its last token
 * - `line`, `column`: 0-based, of the keyword
 * - `bodyStart`: the body's first token; `bodyBlock`: 1 when it is a block
 * - `update`: for a `for` with two `;` in its head, after the second (where
 *   its update starts), else -1; `emptyUpdate`: 1 when nothing stands
 *   between that `;` and the head's `)`
 * - `blockStart`: where the block of the count's locals starts (before the
 *   loop's labels), for a loop that no other loop of its function holds,
 *   else -1
 * @typedef {{ count: number, start: Int32Array, end: Int32Array, line: Int32Array, column: Int32Array, bodyStart: Int32Array, bodyBlock: Uint8Array, update: Int32Array, emptyUpdate: Uint8Array, blockStart: Int32Array }} ScannedLoops
 */

/**
 * @param {number} size
 * @param {ScannedLoops} [old] whose entries are kept
 * @returns {ScannedLoops}
 */
function loopArrays(size, old) {
  /** @type {any} */
  const loops = {
    count: old ? old.count : 0,
    start: new Int32Array(size),
    end: new Int32Array(size),
    line: new Int32Array(size),
    column: new Int32Array(size),
    bodyStart: new Int32Array(size),
    bodyBlock: new Uint8Array(size),
    update: new Int32Array(size),
    emptyUpdate: new Uint8Array(size),
    blockStart: new Int32Array(size),
  };
  if (old) for (const field of ['start', 'end', 'line', 'column', 'bodyStart', 'bodyBlock', 'update', 'emptyUpdate', 'blockStart']) loops[field].set(/** @type {any} */ (old)[field]);
  return loops;
}

/**
 * The loops of a script, in the order their keywords come, and where its
 * first statement after the directives starts; null when it cannot be read.
 * `guessed` says that where text goes in rests on a guess that only a full
 * parse could confirm: a `/` that may be a pattern or a division (see
 * tokenize), or a loop's body without braces that ends at a line break
 * without a `;`, where the next line might still go on with it.
 * @param {string} text
 * @param {'script' | 'module' | 'either'} kind
 * `tokens` are the script's, good until the next scan.
 * @returns {{ loops: ScannedLoops, firstStatement: number, guessed: boolean, tokens: Tokens } | null}
 */
export function scanLoops(text, kind) {
  const tokens = tokenize(text, kind !== 'module');
  if (!tokens) return null;
  const { count, kind: kinds, start: starts, newline: newlines } = tokens;
  walk.begin(text, tokens);
  let p = 0;
  // The directive prologue: strings that stand alone as statements.
  while (p < count && kinds[p] === STR && (p + 1 >= count || kinds[p + 1] === SEMI || kinds[p + 1] === RBRACE || (newlines[p + 1] && walk.breaksAfterOperand(p + 1)))) {
    p++;
    if (p < count && kinds[p] === SEMI) p++;
  }
  const firstStatement = p < count ? starts[p] : text.length;
  walk.statements(p, count);
  if (walk.failed) return null;
  return { loops: walk.loops, firstStatement, guessed: walk.guessed, tokens };
}

// The walk over one script's tokens. Its steps are methods, made once: as
// functions made anew inside each scan, every scan after the first met
// optimized code that expected the last scan's functions, threw it away and
// ran slowly until it was made again, for a module of megabytes the better
// part of the scan.
class LoopWalk {
  /**
   * @param {string} text
   * @param {Tokens} tokens
   */
  constructor(text, tokens) {
    this.begin(text, tokens);
  }

  /**
   * Starts the walk over another script.
   * @param {string} text
   * @param {Tokens} tokens
   */
  begin(text, tokens) {
    this.text = text;
    this.count = tokens.count;
    this.kinds = tokens.kind;
    this.keywords = tokens.keyword;
    this.starts = tokens.start;
    this.ends = tokens.end;
    this.newlines = tokens.newline;
    this.match = tokens.match;
    this.loops = loopArrays(64);
    // Loops open in the function being walked; a function body starts at 0.
    this.loopDepth = 0;
    this.nesting = 0;
    this.failed = false;
    this.guessed = Boolean(tokens.guessed);
    // Whether the last expression statement walked ended at a line break.
    this.endedAtLineBreak = false;
    // The line of the last loop met, and where that line starts.
    this.lineAt = 0;
    this.line = 0;
    this.lineStartOffset = 0;
  }

  /**
   * @param {number} from
   * @param {number} to the index of the token that ends the list (a block's
   *   `}`), or count
   */
  statements(from, to) {
    let q = from;
    while (q < to && !this.failed) {
      const next = this.statement(q, to, -1);
      if (next <= q) {
        this.failed = true;
        return;
      }
      q = next;
    }
  }

  /**
   * Walks the statement at `q`; gives the index after it.
   * @param {number} q
   * @param {number} to
   * @param {number} labelStart where this statement's labels start, or -1
   * @returns {number}
   */
  statement(q, to, labelStart) {
    if (q >= to) return to;
    if (++this.nesting > MAX_DEPTH) {
      this.failed = true;
      return to;
    }
    const result = this.statementAt(q, to, labelStart);
    this.nesting--;
    return result;
  }

  /**
   * @param {number} q
   * @param {number} to
   * @param {number} labelStart
   * @returns {number}
   */
  statementAt(q, to, labelStart) {
    const { kinds, keywords, starts, newlines, match } = this;
    const k = kinds[q];
    if (k === LBRACE) {
      this.statements(q + 1, match[q]);
      return match[q] + 1;
    }
    if (k === SEMI) return q + 1;
    if (k !== NAME) return this.expressionStatement(q, to);
    const w = keywords[q];
    switch (w) {
      case K_FOR:
      case K_WHILE:
      case K_DO:
        return this.loop(q, to, labelStart);
      case K_IF: {
        if (kinds[q + 1] !== LPAREN) return this.expressionStatement(q, to);
        this.group(q + 2, match[q + 1]);
        let after = this.statement(match[q + 1] + 1, to, -1);
        if (after < to && kinds[after] === NAME && keywords[after] === K_ELSE) after = this.statement(after + 1, to, -1);
        return after;
      }
      case K_WITH:
      case K_SWITCH: {
        if (kinds[q + 1] !== LPAREN) return this.expressionStatement(q, to);
        this.group(q + 2, match[q + 1]);
        const body = match[q + 1] + 1;
        if (w === K_WITH) return this.statement(body, to, -1);
        if (kinds[body] !== LBRACE) return this.expressionStatement(body, to);
        this.cases(body + 1, match[body]);
        return match[body] + 1;
      }
      case K_TRY: {
        let after = q + 1;
        if (kinds[after] !== LBRACE) return this.expressionStatement(q, to);
        this.statements(after + 1, match[after]);
        after = match[after] + 1;
        if (after < to && keywords[after] === K_CATCH && kinds[after] === NAME) {
          after++;
          if (kinds[after] === LPAREN) {
            this.group(after + 1, match[after]);
            after = match[after] + 1;
          }
          if (kinds[after] !== LBRACE) return this.expressionStatement(after, to);
          this.statements(after + 1, match[after]);
          after = match[after] + 1;
        }
        if (after < to && keywords[after] === K_FINALLY && kinds[after] === NAME) {
          after++;
          if (kinds[after] !== LBRACE) return this.expressionStatement(after, to);
          this.statements(after + 1, match[after]);
          after = match[after] + 1;
        }
        return after;
      }
      case K_FUNCTION:
        return this.declaration(q, to);
      case K_ASYNC:
        if (q + 1 < to && keywords[q + 1] === K_FUNCTION && kinds[q + 1] === NAME && !newlines[q + 1]) return this.declaration(q + 1, to);
        break;
      case K_CLASS:
        return this.declaration(q, to);
      case K_EXPORT: {
        let after = q + 1;
        if (after < to && keywords[after] === K_DEFAULT && kinds[after] === NAME) after++;
        const v = keywords[after];
        if (kinds[after] === NAME && (v === K_FUNCTION || v === K_CLASS || (v === K_ASYNC && keywords[after + 1] === K_FUNCTION))) {
          return this.statement(after, to, -1);
        }
        return this.expressionStatement(after, to);
      }
      default:
    }
    // A label: the statement after it is the labelled one.
    if (q + 1 < to && kinds[q + 1] === COLON && (w === 0 || w === K_ASYNC || w === K_STATIC || w === K_AWAIT)) {
      return this.statement(q + 2, to, labelStart >= 0 ? labelStart : starts[q]);
    }
    return this.expressionStatement(q, to);
  }

  // A switch's body: its case and default clauses, and their statements.
  /**
   * @param {number} from
   * @param {number} to
   */
  cases(from, to) {
    const { kinds, keywords } = this;
    let q = from;
    while (q < to && !this.failed) {
      if (kinds[q] === NAME && keywords[q] === K_CASE) {
        // The test runs up to the `:` that is not a conditional's.
        let open = 0;
        q++;
        while (q < to) {
          const k = kinds[q];
          if (k === QUESTION) open++;
          else if (k === COLON) {
            if (open === 0) break;
            open--;
          } else if (opensRun(k)) {
            q = this.across(q);
          }
          q++;
        }
        q++;
        continue;
      }
      if (kinds[q] === NAME && keywords[q] === K_DEFAULT && kinds[q + 1] === COLON) {
        q += 2;
        continue;
      }
      const next = this.statement(q, to, -1);
      if (next <= q) {
        this.failed = true;
        return;
      }
      q = next;
    }
  }

  // A function or class declaration: up to its body's `}`.
  /**
   * @param {number} q at `function` or `class`
   * @param {number} to
   * @returns {number}
   */
  declaration(q, to) {
    const { kinds, match } = this;
    let r = q + 1;
    while (r < to) {
      const k = kinds[r];
      if (k === LBRACE) {
        this.brace(r);
        return match[r] + 1;
      }
      if (opensRun(k)) {
        r = this.across(r) + 1;
        continue;
      }
      if (k === SEMI || k === RBRACE) return r;
      r++;
    }
    return r;
  }

  /**
   * A loop statement at `q`; gives the index after it.
   * @param {number} q
   * @param {number} to
   * @param {number} labelStart
   * @returns {number}
   */
  loop(q, to, labelStart) {
    const { text, count, kinds, keywords, starts, ends, match } = this;
    const w = keywords[q];
    if (this.loops.count === this.loops.start.length) this.loops = loopArrays(this.loops.count * 2, this.loops);
    const n = this.loops.count++;
    const at = starts[q];
    // Its line and column; loops are met in the order of their places.
    if (at < this.lineAt) {
      this.line = 0;
      this.lineStartOffset = 0;
      this.lineAt = 0;
    }
    for (let i = text.indexOf('\n', this.lineAt); i !== -1 && i < at; i = text.indexOf('\n', i + 1)) {
      this.line++;
      this.lineStartOffset = i + 1;
    }
    this.lineAt = at;
    this.loops.start[n] = at;
    this.loops.line[n] = this.line;
    this.loops.column[n] = at - this.lineStartOffset;
    this.loops.update[n] = -1;
    this.loops.emptyUpdate[n] = 0;
    this.loops.blockStart[n] = this.loopDepth === 0 ? (labelStart >= 0 ? labelStart : at) : -1;
    this.loopDepth++;
    let after;
    if (w === K_DO) {
      const body = q + 1;
      this.loops.bodyStart[n] = starts[body];
      this.loops.bodyBlock[n] = kinds[body] === LBRACE ? 1 : 0;
      const bodyAfter = this.statement(body, to, -1);
      this.loopDepth--;
      if (kinds[bodyAfter] !== NAME || keywords[bodyAfter] !== K_WHILE || kinds[bodyAfter + 1] !== LPAREN) {
        this.failed = true;
        return to;
      }
      this.group(bodyAfter + 2, match[bodyAfter + 1]);
      after = match[bodyAfter + 1] + 1;
      if (after < to && kinds[after] === SEMI) after++;
    } else {
      let head = q + 1;
      if (w === K_FOR && kinds[head] === NAME && keywords[head] === K_AWAIT) head++;
      if (kinds[head] !== LPAREN) {
        this.failed = true;
        return to;
      }
      const close = match[head];
      // The head: its two `;` tell a counting for from for-in and for-of.
      let semicolons = 0;
      let r = head + 1;
      while (r < close) {
        const k = kinds[r];
        if (k === SEMI) {
          if (++semicolons === 2 && w === K_FOR) {
            this.loops.update[n] = ends[r];
            this.loops.emptyUpdate[n] = r + 1 === close ? 1 : 0;
          }
        } else if (opensRun(k)) {
          r = this.across(r);
        }
        r++;
      }
      if (semicolons !== 0 && semicolons !== 2) this.loops.update[n] = -1;
      const body = close + 1;
      const block = kinds[body] === LBRACE;
      this.loops.bodyStart[n] = body < count ? starts[body] : text.length;
      this.loops.bodyBlock[n] = block ? 1 : 0;
      this.endedAtLineBreak = false;
      after = this.statement(body, to, -1);
      if (!block && this.endedAtLineBreak) this.guessed = true;
      this.loopDepth--;
    }
    this.loops.end[n] = ends[after - 1];
    return after;
  }

  // Walks the bracketed run that token `q` opens (a `(`, `[`, `{` or a
  // template's head), into the function bodies inside it; gives the index of
  // the token that closes it.
  /** @param {number} q */
  across(q) {
    const { kinds, match } = this;
    if (kinds[q] === LBRACE) this.brace(q);
    else this.group(q + 1, match[q]);
    return match[q];
  }

  // A `{` met inside an expression: a function's body or a class's static
  // block holds statements with loops of their own; an object or a class
  // body holds expressions.
  /** @param {number} q */
  brace(q) {
    const { kinds, keywords, match } = this;
    const before = q > 0 ? kinds[q - 1] : 0;
    if (before === RPAREN || before === ARROW || (before === NAME && keywords[q - 1] === K_STATIC)) {
      this.functionBody(q);
    } else {
      this.group(q + 1, match[q]);
    }
  }

  /** @param {number} q at the body's `{` */
  functionBody(q) {
    const { match } = this;
    const outer = this.loopDepth;
    this.loopDepth = 0;
    if (++this.nesting > MAX_DEPTH) this.failed = true;
    else this.statements(q + 1, match[q]);
    this.nesting--;
    this.loopDepth = outer;
  }

  // The tokens of a bracketed expression, from `from` to the closing token
  // `to`: only the function bodies inside matter.
  /**
   * @param {number} from
   * @param {number} to
   */
  group(from, to) {
    const { kinds } = this;
    if (++this.nesting > MAX_DEPTH) {
      this.failed = true;
      this.nesting--;
      return;
    }
    for (let q = from; q < to; q++) {
      if (opensRun(kinds[q])) q = this.across(q);
    }
    this.nesting--;
  }

  /**
   * An expression statement (or a declaration, return, throw, break,
   * continue, import or export) from `q`: it ends after its `;`, before the
   * `}` of the block it is in, or at a line break where the next token
   * cannot go on with it.
   * @param {number} q
   * @param {number} to
   * @returns {number}
   */
  expressionStatement(q, to) {
    const { kinds, keywords, newlines, match } = this;
    let r = q;
    // Whether the last token ends an operand, and whether it was a postfix
    // or an arrow function's body, after which a call or member cannot come.
    let ended = false;
    let closed = false;
    let restricted = false;
    while (r < to) {
      const k = kinds[r];
      if (r > q && newlines[r]) {
        if (restricted || (ended && (closed ? !this.continuesClosed(r) : this.breaksAfterOperand(r)))) {
          this.endedAtLineBreak = true;
          return r;
        }
      }
      if (k === SEMI) return r + 1;
      if (k === RBRACE) return r;
      restricted = false;
      closed = false;
      if (k === LPAREN || k === LBRACKET || k === TPL_HEAD) {
        this.group(r + 1, match[r]);
        r = match[r] + 1;
        ended = true;
        continue;
      }
      if (k === LBRACE) {
        const arrowBody = r > 0 && kinds[r - 1] === ARROW;
        this.brace(r);
        r = match[r] + 1;
        ended = true;
        closed = arrowBody;
        continue;
      }
      if (k === NAME) {
        const w = keywords[r];
        if (w === K_RETURN || w === K_BREAK || w === K_CONTINUE) {
          restricted = true;
          ended = false;
        } else {
          ended = w === 0 || w === K_VALUE || w === K_ASYNC || w === K_STATIC;
        }
      } else if (k === INCDEC) {
        // Postfix when it follows an operand on its line.
        if (ended && !newlines[r]) closed = true;
        else ended = false;
      } else {
        ended = k === NUM || k === STR || k === REGEX || k === TPL || k === PRIVATE;
      }
      r++;
    }
    this.endedAtLineBreak = true;
    return r;
  }

  // Whether a line that starts with token `r` ends the statement before it,
  // which ended with an operand: only an operator, a call, a member, a
  // template or a `,` `?` `:` goes on with it.
  /** @param {number} r */
  breaksAfterOperand(r) {
    const { kinds, keywords } = this;
    const k = kinds[r];
    if (k === LPAREN || k === LBRACKET || k === TPL || k === TPL_HEAD || k === DOT || k === OPERATOR || k === COMMA || k === QUESTION || k === COLON || k === ARROW) return false;
    if (k === NAME && keywords[r] === K_IN) return false;
    return true;
  }

  // After a postfix `++` or an arrow function's body only an operator, `,`,
  // `?` or `:` goes on.
  /** @param {number} r */
  continuesClosed(r) {
    const { kinds, keywords } = this;
    const k = kinds[r];
    if (k === OPERATOR || k === COMMA || k === QUESTION || k === COLON) return true;
    return k === NAME && keywords[r] === K_IN;
  }
}

// The walk, one for every scan in turn: a private cache for the engine's sake.
// The engine's optimized steps of the walk hold on to the walk, its text and
// its loops, and when a collection found the last scan's gone it threw those
// steps away, so that the next scan of a large script ran slowly again until
// they were made anew. What it keeps between two scans is one script's text,
// which the guard's own cache mostly keeps too, and its loops.
const walk = new LoopWalk('', kept);
