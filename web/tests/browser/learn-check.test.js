// The check quiz and the AI request builder under the labs: answering,
// scoring and starting over, both restarting with every example selection,
// the copy with a granted and with a refusing clipboard (read back from the
// real clipboard), and texts that stay text.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { CHECK_QUIZZES } from '../../src/learn/check/quizzes.js';
import { PROMPT_SUBJECTS } from '../../src/learn/check/subjects.js';
import { buildFollowUpMessage, buildPrompt } from '../../src/learn/check/prompts.js';
import { useSite } from './harness.js';
import { checkView, builderView, openCheckComponents } from './learn-fixture.js';

const site = useSite();

const CLIPBOARD = ['clipboard-read', 'clipboard-write'];
const TIMETABLE_QUIZ = CHECK_QUIZZES.timetable;
const RIGHT = TIMETABLE_QUIZ.questions.map((question) => question.correctIndex);

async function answer(page, index) {
  await page.click(`#learn-example-check [data-learn-check-answer="${index}"]`);
}

async function next(page) {
  await page.click('#learn-example-check [data-learn-check-next]');
}

test('all three right: feedback after each answer, the progress before it, and 3 / 3 at the end', async () => {
  const page = await openCheckComponents(site);
  let view = await checkView(page);
  assert.deepEqual(view.intro, ['기능 이해 점검', '우리 반 시간표 점검', '화면의 표와 요일 버튼이 어떤 일을 하는지 확인해요.']);
  assert.deepEqual(view.progress, ['1 / 3', '확인한 내용 0']);
  assert.deepEqual(view.choices.map((choice) => choice.text), ['A 행과 열이 있는 표', 'B 큰 이미지 한 장', 'C 제목 한 줄']);
  assert.equal(view.feedback, null);
  assert.equal(view.next, null);

  for (const [index, right] of RIGHT.entries()) {
    await answer(page, right);
    view = await checkView(page);
    assert.equal(view.progress[1], `확인한 내용 ${index}`, 'the score shown is the one before the answer');
    assert.equal(view.feedbackState, 'correct');
    assert.equal(view.feedback, `잘 찾았어요. ${TIMETABLE_QUIZ.questions[index].explanation}`);
    assert.equal(view.feedbackBold, '잘 찾았어요.');
    assert.deepEqual(
      view.choices.map((choice) => [choice.disabled, choice.correct, choice.incorrect]),
      [0, 1, 2].map((choice) => [true, choice === right, false]),
    );
    assert.equal(view.next, index === 2 ? '결과 보기' : '다음 문제');
    await next(page);
    if (index < 2) {
      view = await checkView(page);
      assert.deepEqual(view.progress, [`${index + 2} / 3`, `확인한 내용 ${index + 1}`]);
    }
  }
  view = await checkView(page);
  assert.deepEqual(view.intro, [
    '기능 이해 점검 완료',
    '우리 반 시간표 점검',
    '이번 예시의 화면 기능과 작동 원리를 3가지로 확인했습니다.',
  ]);
  assert.deepEqual(view.summary, {
    score: '3 / 3',
    text: '세 가지 핵심 원리를 모두 찾았어요. 이제 예시 코드에서 같은 부분을 다시 찾아보세요.',
    restart: '다시 풀기',
  });

  await page.click('#learn-example-check [data-learn-check-restart]');
  view = await checkView(page);
  assert.deepEqual(view.progress, ['1 / 3', '확인한 내용 0']);
  assert.equal(view.summary, null);
  assert.deepEqual(page.errors, []);
});

test('one wrong answer: the chosen choice is marked wrong, the right one right, and 2 / 3 at the end', async () => {
  const page = await openCheckComponents(site);
  await answer(page, 1);
  let view = await checkView(page);
  assert.equal(view.feedbackState, 'incorrect');
  assert.equal(view.feedbackBold, '다시 확인해 볼 부분이에요.');
  // The explanation names <table>: it shows as text, and no element came of it.
  assert.ok(view.feedback.includes('HTML에서는 <table>이라고 부릅니다.'), view.feedback);
  assert.equal(view.tablesInCheck, 0);
  assert.deepEqual(
    view.choices.map((choice) => [choice.correct, choice.incorrect]),
    [[true, false], [false, true], [false, false]],
  );

  // A second press on an answered question changes nothing.
  await page.$eval('#learn-example-check [data-learn-check-answer="0"]', (button) => {
    button.disabled = false;
    button.click();
  });
  assert.equal((await checkView(page)).feedbackState, 'incorrect');

  await next(page);
  assert.deepEqual((await checkView(page)).progress, ['2 / 3', '확인한 내용 0']);
  for (const right of RIGHT.slice(1)) {
    await answer(page, right);
    await next(page);
  }
  view = await checkView(page);
  assert.equal(view.summary.score, '2 / 3');
  assert.equal(view.summary.text, '해설을 다시 읽고 코드 찾기 화면에서 관련 부분을 살펴본 뒤 한 번 더 풀어 보세요.');
});

test('selecting an example, also the one already selected, restarts both components for it', async () => {
  const page = await openCheckComponents(site);
  const typeFollowUp = (text) => page.fill('#learn-ai-followup-text', text);
  const cases = [
    { select: () => page.click('#learn-example-tab-picker'), key: 'picker' },
    { select: () => page.click('#learn-example-tab-picker'), key: 'picker' },
    {
      select: () => page.evaluate(() => {
        location.hash = '#ox-quiz-example';
      }),
      key: 'oxquiz',
    },
  ];
  for (const { select, key } of cases) {
    await answer(page, 0);
    await page.click('#learn-ai-request [data-learn-ai-prompt-mode="detailed"]');
    await page.click('#learn-ai-request [data-learn-ai-layout="split"]');
    await typeFollowUp('제목을 바꿔 줘.');
    await select();
    await page.waitForFunction(
      (title) => document.querySelector('.learn-check-title')?.textContent === title,
      CHECK_QUIZZES[key].title,
    );
    const check = await checkView(page);
    assert.deepEqual(check.progress, ['1 / 3', '확인한 내용 0'], key);
    assert.equal(check.feedback, null, key);
    assert.equal(check.question, CHECK_QUIZZES[key].questions[0].prompt, key);
    const builder = await builderView(page);
    assert.deepEqual([builder.detail, builder.layout, builder.followUp], [['simple'], ['single'], ''], key);
    assert.equal(builder.prompt, buildPrompt(PROMPT_SUBJECTS[key], 'single', 'simple'), key);
    assert.equal(builder.title, `${PROMPT_SUBJECTS[key].title} 코드를 AI에게 부탁해 보세요`, key);
  }
});

test('the builder: options re-render it, the typed follow-up stays literal, suggestions fill the box', async () => {
  const page = await openCheckComponents(site);
  let view = await builderView(page);
  assert.deepEqual(view.detail, ['simple']);
  assert.deepEqual(view.layout, ['single']);
  assert.equal(view.kind, '간단한 요청문 · 맨 앞에 전문가 역할 포함');
  assert.equal(view.promptLabel, 'AI에게 보낼 간단한 요청문');
  assert.equal(view.compact, true);
  assert.equal(view.prompt.split('\n').length, 8);
  assert.deepEqual(view.links, [
    ['Gemini 열기', 'https://gemini.google.com/app', '_blank', 'noopener noreferrer'],
    ['ChatGPT 열기', 'https://chatgpt.com/', '_blank', 'noopener noreferrer'],
    ['Claude 열기', 'https://claude.ai/new', '_blank', 'noopener noreferrer'],
  ]);
  assert.equal(view.copyStatus, '복사한 뒤 원하는 AI 서비스에 붙여넣으세요.');
  assert.equal(view.followUpStatus, '짧은 문장 하나만 적어도 괜찮아요.');

  const typed = '\n</textarea><img src=x onerror="window.injected=1">';
  await page.fill('#learn-ai-followup-text', typed);
  const steps = [
    ['[data-learn-ai-prompt-mode="detailed"]', ['detailed'], ['single'], 22],
    ['[data-learn-ai-layout="split"]', ['detailed'], ['split'], 24],
    ['[data-learn-ai-prompt-mode="simple"]', ['simple'], ['split'], 8],
    ['[data-learn-ai-layout="single"]', ['simple'], ['single'], 8],
  ];
  for (const [button, detail, layout, lines] of steps) {
    await page.click(`#learn-ai-request ${button}`);
    view = await builderView(page);
    assert.deepEqual([view.detail, view.layout], [detail, layout], button);
    assert.equal(view.prompt, buildPrompt(PROMPT_SUBJECTS.timetable, layout[0], detail[0]), button);
    assert.equal(view.prompt.split('\n').length, lines, button);
    assert.equal(view.compact, detail[0] === 'simple', button);
    assert.equal(view.followUp, typed, button);
    assert.equal(view.imagesInBuilder, 0, button);
  }
  assert.equal(await page.evaluate(() => window.injected ?? null), null);

  await page.click('#learn-ai-request [data-learn-ai-followup-suggestion="1"]');
  view = await builderView(page);
  assert.equal(view.followUp, '6교시를 추가해 줘.');
  assert.equal(view.focused, 'learn-ai-followup-text');
  assert.equal(view.followUpStatus, '예시 문장을 넣었어요. 그대로 복사하거나 원하는 말로 바꿔도 됩니다.');
  // The suggestion is remembered as if typed.
  await page.click('#learn-ai-request [data-learn-ai-prompt-mode="detailed"]');
  view = await builderView(page);
  assert.equal(view.followUp, '6교시를 추가해 줘.');
  assert.equal(view.followUpStatus, '짧은 문장 하나만 적어도 괜찮아요.');
  assert.deepEqual(page.errors, []);
});

const readClipboard = (page) => page.evaluate(() => navigator.clipboard.readText());
const writeClipboard = (page, text) => page.evaluate((value) => navigator.clipboard.writeText(value), text);

test('with the clipboard granted the request and the follow-up reach it; an empty follow-up copies nothing', async () => {
  const page = await openCheckComponents(site, { permissions: CLIPBOARD });
  await page.click('#learn-ai-request [data-learn-ai-prompt-mode="detailed"]');
  await page.click('#learn-ai-request [data-learn-ai-copy]');
  await page.waitForFunction(() => document.querySelector('[data-learn-ai-copy-status]').textContent !== '복사한 뒤 원하는 AI 서비스에 붙여넣으세요.');
  let view = await builderView(page);
  assert.equal(view.copyStatus, '자세한 요청문을 복사했어요. AI 채팅창에 붙여넣으세요.');
  assert.equal(await readClipboard(page), buildPrompt(PROMPT_SUBJECTS.timetable, 'single', 'detailed'));

  await writeClipboard(page, 'before');
  await page.fill('#learn-ai-followup-text', '   ');
  await page.click('#learn-ai-request [data-learn-ai-followup-copy]');
  view = await builderView(page);
  assert.equal(view.followUpStatus, '먼저 바꾸거나 추가하고 싶은 내용을 한 문장으로 적어 주세요.');
  assert.equal(view.focused, 'learn-ai-followup-text');
  assert.equal(await readClipboard(page), 'before');

  await page.fill('#learn-ai-followup-text', ' 6교시를 추가해 줘. ');
  await page.click('#learn-ai-request [data-learn-ai-followup-copy]');
  await page.waitForFunction(() => document.querySelector('[data-learn-ai-followup-status]').textContent.startsWith('이어서'));
  view = await builderView(page);
  assert.equal(view.followUpStatus, '이어서 물어볼 말을 복사했어요. 같은 AI 대화창에 붙여넣으세요.');
  assert.equal(
    await readClipboard(page),
    '지금 만든 우리 반 시간표 웹페이지에서 6교시를 추가해 줘.\n기존에 잘 작동하는 부분은 유지하고, 바뀐 파일과 코드만 알려 주세요.',
  );
  assert.equal(await readClipboard(page), buildFollowUpMessage(PROMPT_SUBJECTS.timetable, '6교시를 추가해 줘.'));
});

test('when writeText rejects, the field is selected and the copy command copies what it shows', async () => {
  const page = await openCheckComponents(site, {
    permissions: CLIPBOARD,
    prepare: (page) =>
      page.addInitScript(() => {
        navigator.clipboard.writeText = () => Promise.reject(new DOMException('refused', 'NotAllowedError'));
      }),
  });
  await page.click('#learn-ai-request [data-learn-ai-copy]');
  await page.waitForFunction(() => !document.querySelector('[data-learn-ai-copy-status]').textContent.startsWith('복사한 뒤'));
  let view = await builderView(page);
  assert.equal(view.copyStatus, '간단한 요청문을 복사했어요. AI 채팅창에 붙여넣으세요.');
  assert.equal(view.focused, 'learn-ai-prompt');
  assert.equal(view.selection, view.prompt.length);
  assert.equal(await readClipboard(page), buildPrompt(PROMPT_SUBJECTS.timetable, 'single', 'simple'));

  // The follow-up box shows the pupil's sentence, so that is what the fallback copies.
  await page.fill('#learn-ai-followup-text', '6교시를 추가해 줘.');
  await page.click('#learn-ai-request [data-learn-ai-followup-copy]');
  await page.waitForFunction(() => document.querySelector('[data-learn-ai-followup-status]').textContent.startsWith('이어서'));
  view = await builderView(page);
  assert.equal(view.followUpStatus, '이어서 물어볼 말을 복사했어요. 같은 AI 대화창에 붙여넣으세요.');
  assert.equal(await readClipboard(page), '6교시를 추가해 줘.');
});

test('when the copy command fails as well, the status tells the pupil to copy by hand', async () => {
  const page = await openCheckComponents(site, {
    prepare: (page) =>
      page.addInitScript(() => {
        navigator.clipboard.writeText = () => Promise.reject(new DOMException('refused', 'NotAllowedError'));
        document.execCommand = () => false;
      }),
  });
  await page.click('#learn-ai-request [data-learn-ai-copy]');
  await page.waitForFunction(() => !document.querySelector('[data-learn-ai-copy-status]').textContent.startsWith('복사한 뒤'));
  assert.equal((await builderView(page)).copyStatus, '자동 복사가 안 되면 요청문 상자를 눌러 전체 선택한 뒤 복사하세요.');
  await page.fill('#learn-ai-followup-text', '6교시를 추가해 줘.');
  await page.click('#learn-ai-request [data-learn-ai-followup-copy]');
  await page.waitForFunction(() => document.querySelector('[data-learn-ai-followup-status]').textContent.startsWith('자동'));
  assert.equal((await builderView(page)).followUpStatus, '자동 복사가 안 되면 입력한 문장을 직접 선택해 복사하세요.');
});
