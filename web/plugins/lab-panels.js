// The lab panels of the lesson page (learn.html), put into the page when Vite
// reads it, before the shared head, header and footer (partials.js).
//
// The page names its labs in their order, each by its folder in src/learn/,
// whose panel.html holds the lab's section (heading, panel and demo page):
//   <lab-sections labs="bounce timetable …"></lab-sections>
// The pieces that the panels share are kept once here. Every id starts with
// the lab's key, as the lab engine (src/learn/engine.js) finds its parts by
// that prefix. A standard lab names its whole panel below its heading, with
// its demo page as the content:
//   <lab-panel lab="timetable" title-ko="우리 반 시간표" title-en="Our Class Timetable"
//     address="class-schedule">…the demo page…</lab-panel>
// A lab with a code panel of its own (the introduction lab) names the pieces:
//   <lab-structure-bar lab="lumita" single-ko="…" single-en="…"></lab-structure-bar>
//   <lab-code-scope></lab-code-scope>
//   <lab-explanation lab="lumita" heading-ko="…" heading-en="…"></lab-explanation>
//   <lab-preview-modes lab="lumita" start="run"></lab-preview-modes>
//   <lab-demo-bar lab="lumita" title-ko="…" title-en="…" address-slot></lab-demo-bar>
//   <lab-selected-element lab="lumita"></lab-selected-element>
// `address-slot` leaves the address to the lab's script (data-<lab>-address).
// The pieces keep the markup's white space between elements where it was, so
// the page shows as it did when it was written out by hand.
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { parseAttributes, required } from './placeholders.js';

const text = (ko, en) => `<span class="ko">${ko}</span><span class="en">${en}</span>`;

function pressed(active) {
  return active ? 'class="active" aria-pressed="true"' : 'aria-pressed="false"';
}

function structureBar(lab, singleKo = 'index.html 하나', singleEn = 'One index.html') {
  return `<div class="lumita-structure-bar">
              <div class="lumita-mode-switch" role="group" aria-label="코드 파일 구성">
                <button type="button" ${pressed(true)} data-${lab}-layout="single">
                  <strong>${text('코드를 한곳에', 'All code together')}</strong>
                  <small>${text(singleKo, singleEn)}</small>
                </button>
                <button type="button" ${pressed(false)} data-${lab}-layout="split">
                  <strong>${text('코드를 역할별로', 'Code by role')}</strong>
                  <small>${text('세 파일로 나누기', 'Split into three files')}</small>
                </button>
              </div>
              <div class="lumita-file-summary">
                <strong id="${lab}-structure-summary"></strong>
                <p id="${lab}-structure-description"></p>
              </div>
              <div id="${lab}-project-tree" class="lumita-project-tree project-file-tree" aria-label="프로젝트 파일 구조"></div>
            </div>`;
}

// The note's text is the focus scope's, until the first press (code-view.js).
const CODE_SCOPE = `<div class="learn-code-scope">
                  <p class="learn-code-scope-note" data-code-scope-note>${text(
                    '화면에서 고른 부분이나 위 메뉴에서 선택한 원리와 직접 관련된 코드만 표시합니다.',
                    'Shows only the code that makes the part you chose on the page or the step chosen above.',
                  )}</p>
                  <div class="learn-code-scope-buttons" role="group" aria-label="코드 보기 범위">
                    <button type="button" ${pressed(true)} data-code-scope="focus">${text('핵심 코드', 'Key code')}</button>
                    <button type="button" ${pressed(false)} data-code-scope="all">${text('전체 코드', 'Whole file')}</button>
                  </div>
                </div>`;

function explanation(lab, headingKo = '이 코드가 하는 일', headingEn = 'What this code does') {
  return `<section class="learn-code-explanation" aria-label="${headingKo}">
                  <p class="learn-explanation-heading">${text(headingKo, headingEn)}</p>
                  <p class="learn-explanation-meta"><code id="${lab}-explanation-file"></code><span id="${lab}-explanation-kind" class="learn-explanation-kind"></span></p>
                  <strong id="${lab}-explanation-title" class="learn-explanation-title"></strong>
                  <p id="${lab}-explanation-body" class="learn-explanation-body"></p>
                  <p id="${lab}-explanation-connection" class="learn-explanation-connection"></p>
                </section>`;
}

function codePanel(lab) {
  return `<section class="learn-code-panel" aria-label="예시 코드">
                <div id="${lab}-file-tabs" class="learn-file-tabs" role="tablist" aria-label="코드 파일"></div>
                <div class="learn-code-toolbar">
                  <code id="${lab}-current-file-name" class="learn-current-file"></code>
                  <label class="learn-section-picker" for="${lab}-section-select">${text('찾아볼 코드 단계', 'Code step to explore')}</label>
                  <select id="${lab}-section-select" class="learn-section-select"></select>
                </div>
                ${CODE_SCOPE}
                <div id="${lab}-code-lines" class="learn-code-lines"></div>
                ${explanation(lab)}
              </section>`;
}

function previewModes(lab, start = 'inspect') {
  return `<div class="learn-preview-mode-switch" role="group" aria-label="실행 화면 사용 방법">
                  <button type="button" ${pressed(start === 'inspect')} data-${lab}-preview-mode="inspect">
                    <strong>${text('코드 찾기', 'Find code')}</strong>
                    <small>${text('기능은 실행하지 않고 코드 보기', 'See the code, nothing runs')}</small>
                  </button>
                  <button type="button" ${pressed(start === 'run')} data-${lab}-preview-mode="run">
                    <strong>${text('기능 실행', 'Run')}</strong>
                    <small>${text('버튼을 직접 눌러 결과 보기', 'Press the buttons yourself')}</small>
                  </button>
                </div>`;
}

function demoBar(lab, titleKo, titleEn, address) {
  return `<div class="learn-demo-bar">
                    <span class="learn-demo-dots" aria-hidden="true"><span></span><span></span><span></span></span>
                    <span class="learn-demo-title">${text(titleKo, titleEn)} · ${address}</span>
                    <span id="${lab}-preview-target-label" class="learn-preview-target-label"></span>
                  </div>`;
}

function selectedElement(lab) {
  return `<div class="learn-selected-element">
                  <div class="learn-selected-heading">
                    <span id="${lab}-selection-label" class="learn-selection-label"></span>
                    <strong id="${lab}-selected-element-name"></strong>
                  </div>
                  <p id="${lab}-selected-element-description"></p>
                  <div id="${lab}-layer-list" class="learn-layer-list" aria-label="관련 코드"></div>
                </div>`;
}

function panel(lab, titleKo, titleEn, address, demoPage) {
  return `${structureBar(lab)}

            <div class="learn-lab-grid">
              ${codePanel(lab)}

              <section class="learn-result-panel" aria-label="실행 화면">
                ${previewModes(lab)}

                <div id="${lab}-demo-browser" class="learn-demo-browser inspect-mode">
                  ${demoBar(lab, titleKo, titleEn, address)}
                  <div class="learn-demo-viewport">${demoPage}</div>
                </div>

                ${selectedElement(lab)}
              </section>
            </div>`;
}

const PIECES = {
  'lab-structure-bar': (a, need) => structureBar(need('lab'), a['single-ko'], a['single-en']),
  'lab-code-scope': () => CODE_SCOPE,
  'lab-explanation': (a, need) => explanation(need('lab'), a['heading-ko'], a['heading-en']),
  'lab-preview-modes': (a, need) => previewModes(need('lab'), a.start),
  'lab-demo-bar': (a, need) =>
    demoBar(need('lab'), need('title-ko'), need('title-en'), a['address-slot'] === true ? `<span data-${a.lab}-address></span>` : need('address')),
  'lab-selected-element': (a, need) => selectedElement(need('lab')),
};

// Replaces the lab placeholders of one page; `page` is its file name and
// readSection(folder) gives the panel.html of a lab's folder.
/**
 * @param {string} html
 * @param {string} page
 * @param {(folder: string) => string} [readSection]
 */
export function expandLabPanels(html, page, readSection = () => {
  throw new Error(`${page}: no lab folder to read from`);
}) {
  const expanded = html
    .replace(/<lab-sections\b([^>]*)><\/lab-sections>/g, (_, attributeText) =>
      required(parseAttributes(attributeText), 'labs', 'lab-sections', page)
        .split(/\s+/)
        .filter(Boolean)
        .map((folder) => readSection(folder).trimEnd())
        .join('\n'),
    )
    .replace(/<lab-panel\b([^>]*)>([\s\S]*?)<\/lab-panel>/g, (_, attributeText, demoPage) => {
      const attributes = parseAttributes(attributeText);
      const need = (name) => required(attributes, name, 'lab-panel', page);
      return panel(need('lab'), need('title-ko'), need('title-en'), need('address'), demoPage);
    })
    .replace(/<(lab-[\w-]+)\b([^>]*)><\/\1>/g, (whole, tag, attributeText) => {
      if (!Object.hasOwn(PIECES, tag)) return whole;
      const attributes = parseAttributes(attributeText);
      return PIECES[tag](attributes, (name) => required(attributes, name, tag, page));
    });
  const left = expanded.match(/<\/?lab-[\w-]*/);
  if (left) {
    const known = ['lab-sections', 'lab-panel', ...Object.keys(PIECES)].join(', ');
    throw new Error(`${page}: ${left[0]}> is not a piece of a lab panel (${known})`);
  }
  return expanded;
}

// The panel.html of each lab folder below `learnFolder` (src/learn/).
/** @param {string} learnFolder */
export function labSectionReader(learnFolder) {
  return (/** @type {string} */ folder) => readFileSync(join(learnFolder, folder, 'panel.html'), 'utf8');
}
