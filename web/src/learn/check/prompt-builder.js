// @ts-check
// The AI request builder under the labs: it writes a request for the selected
// example (short or detailed, one file or three), copies it, links to three
// AI chat services and helps the pupil send short follow-ups in the same chat.
//
// Every render replaces the whole builder; only the follow-up sentence that
// the pupil typed lives on (in the state, written back into its box). Data
// texts reach the markup escaped and the two boxes are filled as values, so
// everything stays text even when it reads like markup.
import { AI_SERVICES } from '../../site/ai-services.js';
import { copyText } from '../../site/clipboard.js';
import { escapeHtml } from '../../site/escape.js';
import { learnState } from '../state.js';
import { buildFollowUpMessage, buildPrompt } from './prompts.js';
import { PROMPT_SUBJECTS } from './subjects.js';

const KIND_NAMES = { simple: '간단한 요청문', detailed: '자세한 요청문' };
const COPY_HINT = '복사한 뒤 원하는 AI 서비스에 붙여넣으세요.';
const FOLLOW_UP_HINT = '짧은 문장 하나만 적어도 괜찮아요.';

const state = learnState.builder;

function optionButton(attribute, value, current, title, hint) {
  const active = value === current;
  return `
          <button type="button" class="learn-ai-option${active ? ' active' : ''}" aria-pressed="${active}" ${attribute}="${value}">
            <strong>${title}</strong>
            <small>${hint}</small>
          </button>`;
}

function builderMarkup(subject) {
  const kind = KIND_NAMES[state.detail];
  const links = AI_SERVICES.map(
    (service) =>
      `<a class="learn-ai-service-link" href="${escapeHtml(service.url)}" target="_blank" rel="noopener noreferrer">${escapeHtml(service.name)} 열기</a>`,
  );
  const suggestions = subject.followUps.map(
    (text, index) =>
      `<button type="button" class="learn-ai-followup-suggestion" data-learn-ai-followup-suggestion="${index}">${escapeHtml(text)}</button>`,
  );
  return `
    <div class="learn-ai-request-intro">
      <span class="learn-ai-label">AI와 함께 만들어 보기</span>
      <h3 class="learn-ai-title">${escapeHtml(subject.title)} 코드를 AI에게 부탁해 보세요</h3>
      <p>처음에는 간단하게 부탁해도 됩니다. 결과를 실행해 보고 아쉬운 점을 한 가지씩 다시 말하며 완성해 가세요.</p>
      <div class="learn-ai-service-links" aria-label="AI 서비스 열기">${links.join('')}</div>
    </div>
    <div class="learn-ai-request-steps">
      <p><strong>한 번에 완성하지 않아도 됩니다.</strong> 짧게 부탁하고 직접 확인한 뒤, 같은 대화창에서 계속 고쳐 나가는 것도 바이브 코딩입니다.</p>
      <ol>
        <li>간단한 요청이나 자세한 요청 중 하나를 고릅니다.</li>
        <li>AI가 준 코드를 파일 이름에 맞춰 넣고 실행합니다.</li>
        <li>화면에서 아쉬운 점 한 가지를 찾습니다.</li>
        <li>같은 AI 대화창에 짧게 다시 부탁하고 반복합니다.</li>
      </ol>
    </div>
    <div class="learn-ai-options">
      <div class="learn-ai-option-group">
        <span class="learn-ai-option-label">1. 얼마나 자세히 부탁할까요?</span>
        <div class="learn-ai-switch" role="group" aria-label="AI 요청문 자세함 선택">${optionButton(
          'data-learn-ai-prompt-mode',
          'simple',
          state.detail,
          '간단한 요청문',
          '가볍게 시작하고 대화하며 고쳐요',
        )}${optionButton('data-learn-ai-prompt-mode', 'detailed', state.detail, '자세한 요청문', '기능과 조건을 처음부터 구체적으로 말해요')}
        </div>
      </div>
      <div class="learn-ai-option-group">
        <span class="learn-ai-option-label">2. 코드를 어떤 파일에 받을까요?</span>
        <div class="learn-ai-switch" role="group" aria-label="AI에게 요청할 파일 구성">${optionButton(
          'data-learn-ai-layout',
          'single',
          state.layout,
          'index.html 하나',
          '처음 만들 때 간단해요',
        )}${optionButton('data-learn-ai-layout', 'split', state.layout, '세 파일로 나누기', '코드가 길어질 때 좋아요')}
        </div>
      </div>
    </div>
    <div class="learn-ai-toolbar">
      <span class="learn-ai-kind">${kind} · 맨 앞에 전문가 역할 포함</span>
      <button type="button" class="btn btn-primary learn-ai-copy" data-learn-ai-copy>요청문 복사</button>
    </div>
    <textarea class="learn-ai-prompt${state.detail === 'simple' ? ' compact' : ''}" readonly spellcheck="false" aria-label="AI에게 보낼 ${kind}"></textarea>
    <p class="learn-ai-copy-status" data-learn-ai-copy-status aria-live="polite">${COPY_HINT}</p>
    <p class="learn-ai-note"><strong>주의:</strong> AI 서비스의 로그인·나이·학교 사용 규칙은 선생님이나 보호자와 먼저 확인하세요. 개인정보, 비밀번호, API 키는 보내지 마세요. 이미지 파일을 쓰는 코드라면 <code>images</code> 폴더와 이미지 파일도 프로젝트에 직접 넣어야 합니다.</p>
    <section class="learn-ai-followup" aria-labelledby="learn-ai-followup-title">
      <span class="learn-ai-label">계속 대화하며 완성하기</span>
      <h4 id="learn-ai-followup-title">실행해 본 뒤, 아쉬운 점을 짧게 다시 말해 보세요</h4>
      <p>같은 AI 대화창에서는 전문가 역할과 처음 요청을 다시 붙여넣지 않아도 됩니다. 바꾸고 싶은 것 한 가지를 구체적으로 말하면 됩니다.</p>
      <div class="learn-ai-loop" aria-label="AI와 웹페이지를 고치는 반복 순서">
        <span>처음 부탁</span><span aria-hidden="true">→</span><span>오벨린에서 실행</span><span aria-hidden="true">→</span><span>짧게 다시 부탁</span><span aria-hidden="true">↺</span>
      </div>
      <div class="learn-ai-followup-suggestions">
        <span class="learn-ai-option-label">눌러서 예시 문장 넣기</span>
        <div class="learn-ai-followup-suggestion-list">${suggestions.join('')}</div>
      </div>
      <div class="learn-ai-followup-compose">
        <label for="learn-ai-followup-text">이어서 물어볼 내용</label>
        <textarea id="learn-ai-followup-text" data-learn-ai-followup-text rows="3" placeholder="예: 시간표의 제목을 더 크게 바꿔 줘."></textarea>
        <p class="learn-ai-followup-status" data-learn-ai-followup-status aria-live="polite">${FOLLOW_UP_HINT}</p>
        <button type="button" class="btn btn-primary learn-ai-followup-copy" data-learn-ai-followup-copy>이어서 물어볼 말 복사</button>
      </div>
    </section>`;
}

// The builder drawn into `container`; it shows nothing until the first show(key).
/**
 * @param {HTMLElement} container
 * @returns {{ show: (key: string) => void }}
 */
export function createPromptBuilder(container) {
  // Every part is drawn by builderMarkup; the request and the follow-up are text areas.
  const part = (selector) => /** @type {HTMLElement} */ (container.querySelector(selector));
  const box = (selector) => /** @type {HTMLTextAreaElement} */ (container.querySelector(selector));

  function currentSubject() {
    return PROMPT_SUBJECTS[state.key];
  }

  // The two boxes get their texts as values, not as markup: the parser would
  // drop a typed sentence's leading line end.
  function render() {
    const subject = currentSubject();
    container.innerHTML = builderMarkup(subject);
    box('.learn-ai-prompt').value = buildPrompt(subject, state.layout, state.detail);
    box('[data-learn-ai-followup-text]').value = state.followUpText;
  }

  // The status node is taken before the copy: a render while the copy is
  // under way replaces it, and the late answer then lands nowhere.
  async function copyRequest() {
    const status = part('[data-learn-ai-copy-status]');
    const field = box('.learn-ai-prompt');
    const kind = KIND_NAMES[state.detail];
    const copied = await copyText(buildPrompt(currentSubject(), state.layout, state.detail), field);
    status.textContent = copied
      ? `${kind}을 복사했어요. AI 채팅창에 붙여넣으세요.`
      : '자동 복사가 안 되면 요청문 상자를 눌러 전체 선택한 뒤 복사하세요.';
  }

  async function copyFollowUp() {
    const status = part('[data-learn-ai-followup-status]');
    const field = box('[data-learn-ai-followup-text]');
    const text = field.value.trim();
    if (text === '') {
      status.textContent = '먼저 바꾸거나 추가하고 싶은 내용을 한 문장으로 적어 주세요.';
      field.focus();
      return;
    }
    const copied = await copyText(buildFollowUpMessage(currentSubject(), text), field);
    status.textContent = copied
      ? '이어서 물어볼 말을 복사했어요. 같은 AI 대화창에 붙여넣으세요.'
      : '자동 복사가 안 되면 입력한 문장을 직접 선택해 복사하세요.';
  }

  function putSuggestion(index) {
    state.followUpText = currentSubject().followUps[index] ?? '';
    const field = box('[data-learn-ai-followup-text]');
    field.value = state.followUpText;
    field.focus();
    part('[data-learn-ai-followup-status]').textContent =
      '예시 문장을 넣었어요. 그대로 복사하거나 원하는 말로 바꿔도 됩니다.';
  }

  // Listeners on the container outlive every render of its content.
  container.addEventListener('click', (event) => {
    if (!currentSubject() || !(event.target instanceof Element)) return;
    const target = event.target;
    const closest = (selector) => /** @type {HTMLElement | null} */ (target.closest(selector));
    const detail = closest('[data-learn-ai-prompt-mode]');
    const layout = closest('[data-learn-ai-layout]');
    const suggestion = closest('[data-learn-ai-followup-suggestion]');
    if (detail) {
      state.detail = detail.dataset.learnAiPromptMode === 'detailed' ? 'detailed' : 'simple';
      render();
    } else if (layout) {
      state.layout = layout.dataset.learnAiLayout === 'split' ? 'split' : 'single';
      render();
    } else if (suggestion) {
      putSuggestion(Number(suggestion.dataset.learnAiFollowupSuggestion));
    } else if (target.closest('[data-learn-ai-copy]')) {
      copyRequest();
    } else if (target.closest('[data-learn-ai-followup-copy]')) {
      copyFollowUp();
    }
  });
  container.addEventListener('input', (event) => {
    if (event.target instanceof HTMLTextAreaElement && event.target.matches('[data-learn-ai-followup-text]')) {
      state.followUpText = event.target.value;
    }
  });

  return {
    // An example without request data leaves the builder as it is.
    show(key) {
      if (!Object.hasOwn(PROMPT_SUBJECTS, key)) return;
      state.key = key;
      state.layout = 'single';
      state.detail = 'simple';
      state.followUpText = '';
      render();
    },
  };
}
