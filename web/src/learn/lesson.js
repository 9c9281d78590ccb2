// @ts-check
// The lesson-data model of the standard labs.
//
// A lab's code is a set of sections (LessonSection: id, role, title, summary,
// connection, lines). A file (LessonFile) is sections joined in order with no
// separator line; every line remembers its section and so its role. A layout
// (LessonLayout) is the files of one way of arranging the same code: `single`
// puts everything into index.html, `split` gives HTML, CSS and JavaScript a
// file each. Everything here is plain data; nothing touches the page.

/** @typedef {'html' | 'css' | 'js'} Role */
/**
 * @typedef {object} LessonSection
 * @property {string} id
 * @property {string} role
 * @property {string} title
 * @property {string} summary
 * @property {string} connection
 * @property {string[]} lines
 */
/**
 * @typedef {object} LessonFile
 * @property {string} name
 * @property {string} roleLabel
 * @property {string[]} lines
 * @property {string[]} lineRoles the role of each line
 * @property {LessonSection[]} lineSections the section of each line
 * @property {Map<string, number[]>} ranges each section's line numbers, by its id
 * @property {Map<string, LessonSection>} sectionsById
 */
/**
 * The framing sections of a standard lab (framing.js), both variants of each.
 * @typedef {object} LessonFraming
 * @property {LessonSection} setupSplit
 * @property {LessonSection} setupSingle
 * @property {LessonSection} bodyStart
 * @property {LessonSection} scriptStart
 * @property {LessonSection} finishSingle
 * @property {LessonSection} finishSplit
 */

/** @type {Role[]} */
export const ROLES = ['html', 'css', 'js'];

// The four framing sections come in two variants each; a file holds only one
// of them, so both variants share the id.
export const FRAMING_IDS = ['html-setup', 'html-body-start', 'html-script-start', 'html-finish'];

const SINGLE_ROLE_LABEL = 'HTML + CSS + JavaScript';

const LAYOUT_TEXTS = {
  single: {
    summary: '코드 파일 1개',
    description: 'HTML, CSS, JavaScript 코드를 index.html 안에 함께 넣습니다.',
    tree: [{ branch: '└─', name: 'index.html', detail: SINGLE_ROLE_LABEL }],
  },
  split: {
    summary: '코드 파일 3개',
    description: 'index.html, style.css, script.js가 내용, 꾸미기, 기능을 나누어 맡습니다.',
    tree: [
      { branch: '├─', name: 'index.html', detail: 'HTML' },
      { branch: '├─', name: 'style.css', detail: 'CSS' },
      { branch: '└─', name: 'script.js', detail: 'JavaScript' },
    ],
  },
};

const SPLIT_FILES = {
  html: { name: 'index.html', roleLabel: 'HTML' },
  css: { name: 'style.css', roleLabel: 'CSS' },
  js: { name: 'script.js', roleLabel: 'JavaScript' },
};

// "HTML · 내용과 표 구조" → "HTML": a role label is the language's short name,
// " · " and the topic.
/** @param {string} roleLabel */
export function roleShortName(roleLabel) {
  return String(roleLabel).split(' · ')[0];
}

// A copy of the section with four blanks in front of every non-empty line, for
// CSS and JavaScript that sit inside the style and script elements of a
// single index.html. Blank lines stay empty.
/**
 * @param {LessonSection} section
 * @returns {LessonSection}
 */
export function indentSection(section) {
  return { ...section, lines: section.lines.map((line) => (line === '' ? '' : `    ${line}`)) };
}

/**
 * @param {string} name
 * @param {string} roleLabel
 * @param {LessonSection[]} sections
 * @returns {LessonFile}
 */
export function buildLessonFile(name, roleLabel, sections) {
  /** @type {LessonFile} */
  const file = {
    name,
    roleLabel,
    lines: [],
    lineRoles: [],
    lineSections: [],
    ranges: new Map(),
    sectionsById: new Map(),
  };
  for (const section of sections) {
    if (!file.ranges.has(section.id)) file.ranges.set(section.id, []);
    const range = file.ranges.get(section.id);
    file.sectionsById.set(section.id, section);
    for (const line of section.lines) {
      range.push(file.lines.length);
      file.lines.push(line);
      file.lineRoles.push(section.role);
      file.lineSections.push(section);
    }
  }
  return file;
}

// Both layouts of a standard lab from its framing sections (framing.js) and
// its content sections in three ordered lists. `splitDescription` replaces
// the split layout's description where a lab words it its own way.
/**
 * @param {object} parts
 * @param {LessonFraming} parts.framing
 * @param {LessonSection[]} parts.html
 * @param {LessonSection[]} parts.css
 * @param {LessonSection[]} parts.js
 * @param {string} [parts.splitDescription]
 */
export function buildLessonLayouts({ framing, html, css, js, splitDescription }) {
  const single = buildLessonFile('index.html', SINGLE_ROLE_LABEL, [
    framing.setupSingle,
    ...css.map(indentSection),
    framing.bodyStart,
    ...html,
    framing.scriptStart,
    ...js.map(indentSection),
    framing.finishSingle,
  ]);
  const splitSections = {
    html: [framing.setupSplit, ...html, framing.finishSplit],
    css,
    js,
  };
  /** @type {Record<string, LessonFile>} */
  const splitFiles = {};
  for (const key of ROLES) {
    splitFiles[key] = buildLessonFile(SPLIT_FILES[key].name, SPLIT_FILES[key].roleLabel, splitSections[key]);
  }
  return {
    single: { ...LAYOUT_TEXTS.single, files: { html: single } },
    split: {
      ...LAYOUT_TEXTS.split,
      description: splitDescription ?? LAYOUT_TEXTS.split.description,
      files: splitFiles,
    },
  };
}

// A layer of a demo element: the section of one role that makes that part of
// the demo. The role is always the prefix of the section id.
/**
 * @param {string} sectionId
 * @param {string} label
 */
export function codeLayer(sectionId, label) {
  return { role: sectionId.split('-')[0], sectionId, label };
}

// The lines first..last (1-based, inclusive) of a lab's script, for sections
// cut from one text: const scriptLines = linesOf(SCRIPT_LINES).
/** @param {string[]} lines */
export function linesOf(lines) {
  return (/** @type {number} */ first, /** @type {number} */ last) => lines.slice(first - 1, last);
}
