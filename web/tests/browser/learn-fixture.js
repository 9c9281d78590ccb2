// The lesson page as the browser tests open and read it.

// Opens learn.html (with an optional hash) in a fresh context. `prepare(page)`
// runs before the page loads (e.g. to install a fake clock).
export async function openLessonPage(site, { width = 1400, height = 900, hash = '', prepare } = {}) {
  const page = await site.newPage({ viewport: { width, height }, timezoneId: 'Asia/Seoul' });
  if (prepare) await prepare(page);
  await page.goto(site.url(`learn.html${hash}`));
  await page.waitForSelector('#timetable-code-lines .learn-code-line', { state: 'attached' });
  return page;
}

// The lesson page with the example disclosure opened on the timetable lab.
export async function openTimetableLab(site, options) {
  const page = await openLessonPage(site, options);
  await page.click('#learn-example-details > summary');
  return page;
}

// Everything the timetable lab shows, read in one go.
export async function timetableView(page) {
  return page.evaluate(() => {
    const text = (selector) => document.querySelector(selector)?.textContent.trim() ?? null;
    const lineNumber = (row) => Number(row.querySelector('.learn-line-number').textContent);
    const rows = [...document.querySelectorAll('#timetable-code-lines .learn-code-line')];
    const demo = document.querySelector('#timetable-demo-page');
    const days = (selector) => [...demo.querySelectorAll(selector)].map((node) => Number(node.dataset.day));
    const popover = document.querySelector('.learn-inspect-popover');
    return {
      mode: document.querySelector('#timetable-demo-browser').classList.contains('run-mode') ? 'run' : 'inspect',
      targetLabel: text('#timetable-preview-target-label'),
      selection: {
        label: text('#timetable-selection-label'),
        name: text('#timetable-selected-element-name'),
        description: text('#timetable-selected-element-description'),
      },
      layersShown: !document.querySelector('#timetable-layer-list').classList.contains('hidden'),
      layers: [...document.querySelectorAll('#timetable-layer-list .learn-code-layer')].map((button) => ({
        badge: button.querySelector('.learn-layer-file').textContent,
        label: button.querySelector('.learn-layer-label').textContent,
        section: button.dataset.section,
        active: button.classList.contains('active'),
      })),
      targets: [...demo.querySelectorAll('.selected-code-target')].map((node) => node.dataset.timetableElement),
      structure: [text('#timetable-structure-summary'), text('#timetable-structure-description')],
      tree: [...document.querySelectorAll('#timetable-project-tree > div')].map((row) => row.textContent),
      fileTabs: [...document.querySelectorAll('#timetable-file-tabs .learn-file-tab')].map(
        (tab) => `${tab.textContent}${tab.classList.contains('active') ? '*' : ''}`,
      ),
      currentFile: text('#timetable-current-file-name'),
      section: document.querySelector('#timetable-section-select').value,
      lines: rows.map(lineNumber),
      related: rows.filter((row) => row.classList.contains('related')).map(lineNumber),
      active: rows.filter((row) => row.classList.contains('active')).map(lineNumber),
      hiddenNote: Boolean(document.querySelector('#timetable-code-lines .learn-code-omission')),
      explanation: {
        file: text('#timetable-explanation-file'),
        kind: text('#timetable-explanation-kind'),
        title: text('#timetable-explanation-title'),
      },
      day: {
        pressed: days('.day-buttons [aria-pressed="true"]'),
        buttons: days('.day-buttons .selected'),
        headCells: days('thead .selected'),
        bodyCells: days('tbody .selected'),
        name: text('#selected-day'),
        subjects: text('#selected-subjects'),
        message: text('#schedule-message'),
      },
      popover: popover && {
        open: !popover.hidden,
        narrow: popover.classList.contains('is-narrow'),
        title: popover.querySelector('#learn-inspect-popover-title')?.textContent ?? null,
        description: popover.querySelector('.learn-inspect-description')?.textContent ?? null,
        chips: [...popover.querySelectorAll('.learn-inspect-role')].map((chip) => chip.textContent),
      },
    };
  });
}

// Waits until the popover (opened on the frame after a press) shows.
// Shown and settled: the bottom sheet slides in, so its place is measured only once
// no transition is running any more (a loaded machine stretches them).
export async function popoverOpened(page) {
  await page.waitForSelector('.learn-inspect-popover:not([hidden])');
  await page.waitForFunction(() => document.getAnimations().every((a) => a.playState !== 'running'));
}
