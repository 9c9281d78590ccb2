// @ts-check
// The introduction example's code files in each layout. Its model differs
// from the standard labs' (lesson.js): every line is a record that carries
// its section's texts, a blank separator line stands between two sections,
// and nothing is indented, in either layout.
//
// A built layout is { layout, files, order, locations }:
//   files      file key to { key, name, roleLabel, lines }, each line
//              { code, role, target, kind, title, body, connection }
//   order      the file keys in tab order
//   locations  "<role>:<section id>" to { fileKey, lines } (0-based indices)
import { CSS_SECTIONS, HTML_SECTIONS, JS_SECTIONS } from './sections.js';

// The blank line between two sections takes the role and target of the
// section that follows it, so a click on it points at that section's part.
export const SEPARATOR_TEXTS = {
  kind: '코드 구분',
  title: '역할이 다른 코드 묶음을 구분해요',
  body: '빈 줄은 실행 결과를 바꾸지 않지만 코드 묶음을 읽기 쉽게 나눕니다.',
  connection: '코드가 길어질수록 역할별 간격이 내용을 찾는 데 도움이 됩니다.',
};

export const SINGLE_ROLE_LABEL = 'HTML + CSS + JavaScript';

export function locationKey(role, id) {
  return `${role}:${id}`;
}

function lineRecord(section, code) {
  return {
    code,
    role: section.role,
    target: section.target,
    kind: section.kind,
    title: section.title,
    body: section.summary,
    connection: section.connection,
  };
}

// fileSpecs: [{ key, name, roleLabel, sections }] in tab order.
export function assembleLayout(layout, fileSpecs) {
  const built = { layout, files: {}, order: [], locations: {} };
  for (const { key, name, roleLabel, sections } of fileSpecs) {
    const lines = [];
    for (const section of sections) {
      if (lines.length > 0 && lines.at(-1).code !== '') {
        lines.push({ ...lineRecord(section, ''), ...SEPARATOR_TEXTS });
      }
      const first = lines.length;
      for (const code of section.code) lines.push(lineRecord(section, code));
      built.locations[locationKey(section.role, section.id)] = {
        fileKey: key,
        lines: Array.from({ length: section.code.length }, (_, index) => first + index),
      };
    }
    built.files[key] = { key, name, roleLabel, lines };
    built.order.push(key);
  }
  return built;
}

const { setupSplit, setupSingle, bodyStart, intro, slider, modal, closingContent, finishSplit, scriptStart, finishSingle } =
  HTML_SECTIONS;
const CONTENT_HTML = [intro, slider, modal, closingContent];

const FILE_SPECS = {
  single: [
    {
      key: 'index',
      name: 'index.html',
      roleLabel: SINGLE_ROLE_LABEL,
      sections: [setupSingle, ...CSS_SECTIONS, bodyStart, ...CONTENT_HTML, scriptStart, ...JS_SECTIONS, finishSingle],
    },
  ],
  split: [
    { key: 'html', name: 'index.html', roleLabel: 'HTML', sections: [setupSplit, ...CONTENT_HTML, finishSplit] },
    { key: 'css', name: 'style.css', roleLabel: 'CSS', sections: CSS_SECTIONS },
    { key: 'js', name: 'script.js', roleLabel: 'JavaScript', sections: JS_SECTIONS },
  ],
};

// `split` for the value split, else `single`.
export function buildIntroLayout(layout) {
  const key = layout === 'split' ? 'split' : 'single';
  return assembleLayout(key, FILE_SPECS[key]);
}
