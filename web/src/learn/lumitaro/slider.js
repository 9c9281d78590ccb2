// @ts-check
// The live slider of the introduction demo: four slides that move on every
// 4 s in run mode, arrow and pause buttons, position dots, swipes and the
// enlarged-image popup.
//
// Timer rule: at most one interval exists (every start clears the last one),
// and it runs only while canAutoAdvance() holds: run mode, not paused, popup
// closed, the lab's panel shown and the document visible. Each change of one
// of those conditions stops it or restarts the count from zero.
import { learnState } from '../state.js';

export const SLIDE_INTERVAL_MS = 4000;

// A horizontal finger move of at least this many pixels, either way, is a swipe.
export const SWIPE_THRESHOLD_PX = 40;

const NOTES = {
  inspect: '코드 찾기에서는 이미지나 버튼의 기능을 실행하지 않습니다. 누른 부분과 관련된 코드만 보여 줍니다.',
  paused: '자동 전환을 멈췄습니다. 재생 버튼을 누르면 다시 4초마다 바뀝니다.',
  running: '4초마다 자동으로 바뀌는 중입니다. 이미지를 누르면 크게 볼 수 있습니다.',
};

// view: the slider's elements (lab.js); panel: the lab's panel; lab: the
// lab's operations that the slider's actions report to:
//   chooseSliderLayer(layerKey)   choose `slider` at that layer, no outline
//   showRunNote(name, description, targetLabel)
//   choosePage()                  choose the `page` object (find mode)
export function createSlider({ view, panel, lab }) {
  const state = learnState.intro;
  const slides = [...view.track.querySelectorAll('.lumita-demo-slide')];
  const dots = [...view.dots.children];
  const count = slides.length;
  const isRunning = () => state.mode === 'run';

  function moveDemoSlide(index) {
    state.slide = (((index % count) + count) % count);
    view.track.style.transform = `translateX(-${state.slide * 100}%)`;
    view.status.textContent = `${state.slide + 1} / ${count}`;
    slides.forEach((slide, position) => {
      const current = position === state.slide;
      slide.setAttribute('aria-hidden', String(!current));
      slide.tabIndex = current ? 0 : -1;
    });
    dots.forEach((dot, position) => dot.classList.toggle('active', position === state.slide));
  }

  function canAutoAdvance() {
    return isRunning() && !state.paused && view.modal.hidden && !panel.hidden && document.visibilityState === 'visible';
  }

  function stopAutoAdvance() {
    window.clearInterval(state.timer);
    state.timer = 0;
  }

  function updatePauseButton() {
    const running = canAutoAdvance() && state.timer !== 0;
    const label = running ? '자동 전환 일시정지' : '자동 전환 시작';
    view.toggle.textContent = running ? 'Ⅱ' : '▶';
    view.toggle.title = label;
    view.toggle.setAttribute('aria-label', label);
  }

  function updateSliderNote() {
    view.note.textContent = !isRunning() ? NOTES.inspect : state.paused ? NOTES.paused : NOTES.running;
  }

  function restartAutoAdvance() {
    stopAutoAdvance();
    if (canAutoAdvance()) {
      state.timer = window.setInterval(() => moveDemoSlide(state.slide + 1), SLIDE_INTERVAL_MS);
    }
    updatePauseButton();
  }

  function openSlidePopup(slide) {
    if (state.swiped) {
      state.swiped = false;
      return;
    }
    const index = Number(slide.dataset.slideIndex);
    if (Number.isInteger(index)) moveDemoSlide(index);
    stopAutoAdvance();
    const image = slide.querySelector('img');
    view.modalImage.src = image.src;
    view.modalImage.alt = `${image.alt} 확대 이미지`;
    view.modalTitle.textContent = slide.dataset.slideTitle ?? '';
    view.modal.hidden = false;
    lab.chooseSliderLayer('controls');
    lab.showRunNote(
      `${slide.dataset.slideTitle ?? ''} 확대 화면`,
      'JavaScript가 누른 이미지의 주소와 제목을 확대 화면에 넣었습니다.',
      '실행: 선택한 이미지 확대',
    );
    updatePauseButton();
    view.close.focus();
  }

  function closeSlidePopup(restoreFocus) {
    const wasOpen = !view.modal.hidden;
    view.modal.hidden = true;
    if (restoreFocus && isRunning()) slides[state.slide].focus();
    if (wasOpen && isRunning()) {
      lab.showRunNote(
        '자동 이미지 슬라이드',
        '확대 화면을 닫았습니다. 일시정지하지 않았다면 다시 4초마다 바뀝니다.',
        '실행: 4초 자동 전환',
      );
      restartAutoAdvance();
    }
  }

  // A move by the pupil (arrows, swipe): the next automatic change comes a
  // whole interval later.
  function moveByPupil(step) {
    moveDemoSlide(state.slide + step);
    restartAutoAdvance();
    lab.chooseSliderLayer('controls');
  }

  function togglePause() {
    state.paused = !state.paused;
    if (state.paused) stopAutoAdvance();
    else restartAutoAdvance();
    updatePauseButton();
    updateSliderNote();
    lab.chooseSliderLayer('timer');
    lab.showRunNote(
      state.paused ? '자동 전환을 멈췄어요' : '자동 전환을 시작했어요',
      state.paused ? '현재 이미지에서 멈춰 있습니다. 재생 버튼을 누르면 다시 4초마다 바뀝니다.' : '지금부터 4초마다 다음 이미지로 바뀝니다.',
      state.paused ? '실행: 자동 전환 멈춤' : '실행: 4초 자동 전환',
    );
  }

  function reset() {
    stopAutoAdvance();
    view.modal.hidden = true;
    state.paused = false;
    moveDemoSlide(0);
    if (isRunning()) {
      lab.showRunNote('첫 번째 이미지로 돌아왔어요', '별똥별 낚시부터 다시 4초마다 자동으로 바뀝니다.', '실행: 4초 자동 전환');
      restartAutoAdvance();
    } else {
      lab.choosePage();
      updatePauseButton();
    }
    updateSliderNote();
  }

  // The demo's own handlers act in run mode only; find mode stops presses
  // before they arrive (lab.js), and these checks hold however a control is reached.
  view.prev.addEventListener('click', () => isRunning() && moveByPupil(-1));
  view.next.addEventListener('click', () => isRunning() && moveByPupil(1));
  view.toggle.addEventListener('click', () => isRunning() && togglePause());
  for (const slide of slides) {
    slide.addEventListener('click', () => isRunning() && openSlidePopup(slide));
  }
  view.close.addEventListener('click', () => closeSlidePopup(true));
  view.reset.addEventListener('click', reset);
  document.addEventListener('keydown', (event) => {
    if (event.key === 'Escape' && !view.modal.hidden) closeSlidePopup(true);
  });

  view.slider.addEventListener(
    'touchstart',
    (event) => {
      state.touchStartX = event.touches[0]?.clientX ?? 0;
      state.swiped = false;
    },
    { passive: true },
  );
  view.slider.addEventListener(
    'touchend',
    (event) => {
      const touch = event.changedTouches[0];
      if (!isRunning() || !touch) return;
      const change = touch.clientX - state.touchStartX;
      if (Math.abs(change) < SWIPE_THRESHOLD_PX) return;
      state.swiped = true;
      moveByPupil(change < 0 ? 1 : -1);
    },
    { passive: true },
  );

  document.addEventListener('visibilitychange', () => {
    if (document.visibilityState === 'visible') restartAutoAdvance();
    else stopAutoAdvance();
  });
  new MutationObserver(() => {
    if (panel.hidden) stopAutoAdvance();
    else restartAutoAdvance();
  }).observe(panel, { attributes: true, attributeFilter: ['hidden'] });

  return {
    moveDemoSlide,
    restartAutoAdvance,
    stopAutoAdvance,
    canAutoAdvance,
    openSlidePopup,
    closeSlidePopup,
    updatePauseButton,
    updateSliderNote,
  };
}
