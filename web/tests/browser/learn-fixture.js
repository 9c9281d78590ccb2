// The lesson page as the browser tests open and read it.

// Opens learn.html (with an optional hash) in a fresh context. `prepare(page)`
// runs before the page loads (e.g. to install a fake clock); `permissions`
// are granted to the context (e.g. the clipboard's).
export async function openLessonPage(site, { width = 1400, height = 900, hash = '', prepare, permissions = [] } = {}) {
  const page = await site.newPage({ viewport: { width, height }, timezoneId: 'Asia/Seoul', permissions });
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

// The lesson page with the check and AI disclosures opened (on the timetable
// unless a hash says otherwise).
export async function openCheckComponents(site, options) {
  const page = await openLessonPage(site, options);
  await page.click('#learn-check-details > summary');
  await page.click('#learn-ai-details > summary');
  return page;
}

// What the check quiz shows, read in one go; missing parts are null.
export async function checkView(page) {
  return page.evaluate(() => {
    const root = document.querySelector('#learn-example-check');
    const shown = (node) => (node && !node.classList.contains('hidden') ? node : null);
    const feedback = shown(root.querySelector('.learn-check-feedback'));
    const summary = root.querySelector('.learn-check-summary');
    return {
      intro: [...root.querySelectorAll('.learn-check-intro > *')].map((node) => node.textContent.trim()),
      progress: [...root.querySelectorAll('.learn-check-progress span')].map((node) => node.textContent.trim()),
      question: root.querySelector('.learn-check-question')?.textContent ?? null,
      choices: [...root.querySelectorAll('.learn-check-choice')].map((button) => ({
        text: `${button.querySelector('.learn-check-letter').textContent} ${button.querySelector('.learn-check-choice-text').textContent}`,
        disabled: button.disabled,
        correct: button.classList.contains('correct'),
        incorrect: button.classList.contains('incorrect'),
      })),
      feedback: feedback?.textContent ?? null,
      feedbackBold: feedback?.querySelector('strong')?.textContent ?? null,
      feedbackState: feedback?.dataset.state ?? null,
      tablesInCheck: root.querySelectorAll('table').length,
      next: shown(root.querySelector('[data-learn-check-next]'))?.textContent ?? null,
      summary: summary && {
        score: summary.querySelector('.learn-check-score').textContent,
        text: summary.querySelector('p').textContent,
        restart: summary.querySelector('[data-learn-check-restart]').textContent,
      },
    };
  });
}

// What the AI request builder shows, read in one go.
export async function builderView(page) {
  return page.evaluate(() => {
    const root = document.querySelector('#learn-ai-request');
    const active = (attribute) =>
      [...root.querySelectorAll(`[${attribute}].active[aria-pressed="true"]`)].map((button) => button.getAttribute(attribute));
    const prompt = root.querySelector('.learn-ai-prompt');
    const focused = document.activeElement;
    return {
      title: root.querySelector('.learn-ai-title').textContent,
      detail: active('data-learn-ai-prompt-mode'),
      layout: active('data-learn-ai-layout'),
      kind: root.querySelector('.learn-ai-kind').textContent,
      prompt: prompt.value,
      promptLabel: prompt.getAttribute('aria-label'),
      compact: prompt.classList.contains('compact'),
      selection: focused === prompt ? prompt.selectionEnd - prompt.selectionStart : null,
      links: [...root.querySelectorAll('.learn-ai-service-links a')].map((link) => [
        link.textContent,
        link.href,
        link.target,
        link.rel,
      ]),
      copyStatus: root.querySelector('[data-learn-ai-copy-status]').textContent,
      followUp: root.querySelector('[data-learn-ai-followup-text]').value,
      followUpStatus: root.querySelector('[data-learn-ai-followup-status]').textContent,
      focused: focused?.id || [...(focused?.classList ?? [])].find((name) => name.startsWith('learn-ai')) || null,
      imagesInBuilder: root.querySelectorAll('img').length,
    };
  });
}

// The lesson page with the example disclosure opened on one lab.
export async function openLab(site, key, options) {
  const hashes = { picker: '#random-picker-example', oxquiz: '#ox-quiz-example', timetable: '#timetable-example' };
  const page = await openLessonPage(site, { hash: hashes[key], ...options });
  await page.click('#learn-example-details > summary');
  return page;
}

// What a standard lab's engine shows for lab `key`, read in one go.
export async function labView(page, key) {
  return page.evaluate((key) => {
    const text = (selector) => document.querySelector(selector)?.textContent.trim() ?? null;
    const rows = [...document.querySelectorAll(`#${key}-code-lines .learn-code-line`)];
    const lineNumber = (row) => Number(row.querySelector('.learn-line-number').textContent);
    return {
      mode: document.querySelector(`#${key}-demo-browser`).classList.contains('run-mode') ? 'run' : 'inspect',
      layout: document.querySelector(`[data-${key}-layout].active`)?.getAttribute(`data-${key}-layout`) ?? null,
      targetLabel: text(`#${key}-preview-target-label`),
      selection: [text(`#${key}-selection-label`), text(`#${key}-selected-element-name`)],
      layers: [...document.querySelectorAll(`#${key}-layer-list .learn-code-layer`)].map((button) => [
        button.querySelector('.learn-layer-file').textContent,
        button.dataset.section,
      ]),
      targets: [...document.querySelectorAll(`#${key}-demo-browser .selected-code-target`)].map((node) =>
        node.getAttribute(`data-${key}-element`),
      ),
      fileTabs: [...document.querySelectorAll(`#${key}-file-tabs .learn-file-tab`)].map(
        (tab) => `${tab.textContent}${tab.classList.contains('active') ? '*' : ''}`,
      ),
      structure: [text(`#${key}-structure-summary`), text(`#${key}-structure-description`)],
      section: document.querySelector(`#${key}-section-select`).value,
      lines: rows.map(lineNumber),
    };
  }, key);
}

// A press on a demo part in find mode, then the popover it opens closed
// again, so that the next press finds the demo uncovered.
export async function choosePart(page, selector, clickOptions) {
  await page.click(selector, clickOptions);
  await popoverOpened(page);
  await page.keyboard.press('Escape');
  await page.waitForSelector('.learn-inspect-popover', { state: 'hidden' });
}
