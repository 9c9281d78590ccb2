// The bounce game's script run in a stand-in page: just the elements, events
// and clocks it uses, in a context of its own, so the physics step can be
// driven one call at a time. `run(code)` evaluates code among the script's
// own top-level names (ballState, moveBall, ...).
import vm from 'node:vm';
import { GAME_SCRIPT } from '../../src/learn/bounce/game.js';

function standInElement(tag, attributes = {}) {
  const classes = new Set();
  return {
    tag,
    style: {},
    dataset: {},
    hidden: false,
    textContent: '',
    className: '',
    children: [],
    listeners: {},
    ...attributes,
    classList: {
      toggle: (name, on) => (on ? classes.add(name) : classes.delete(name)),
      contains: (name) => classes.has(name),
    },
    addEventListener(type, listener) {
      (this.listeners[type] ??= []).push(listener);
    },
    dispatch(type, event = {}) {
      for (const listener of this.listeners[type] ?? []) listener({ preventDefault() {}, pointerId: 1, ...event });
    },
    replaceChildren(...children) {
      this.children = children;
    },
    appendChild(child) {
      this.children.push(child);
    },
    focus() {},
    setPointerCapture() {},
  };
}

export function createGameWorld() {
  const ids = ['ball', 'game-world', 'platform-layer', 'goal', 'stage-number', 'game-status', 'fall-count'];
  const elements = Object.fromEntries(ids.map((id) => [id, standInElement('div')]));
  for (const id of ['restart-stage', 'finish-button', 'finish-title']) elements[id] = standInElement('button');
  elements['finish-panel'] = standInElement('div', { hidden: true });
  const moveButtons = ['left', 'right'].map((direction) => standInElement('button', { dataset: { direction } }));
  const document = standInElement('document', {
    getElementById: (id) => elements[id] ?? null,
    querySelectorAll: (selector) => (selector === '[data-direction]' ? moveButtons : []),
    createElement: (tag) => standInElement(tag),
  });
  const window = standInElement('window');

  let now = 0;
  let frames = [];
  let timers = [];
  let nextTimer = 1;
  const context = vm.createContext({
    document,
    window,
    performance: { now: () => now },
    requestAnimationFrame: (callback) => frames.push(callback),
    setTimeout: (callback, ms) => {
      timers.push({ id: nextTimer, due: now + ms, callback });
      return nextTimer++;
    },
    clearTimeout: (id) => {
      timers = timers.filter((timer) => timer.id !== id);
    },
  });
  vm.runInContext(GAME_SCRIPT, context);

  return {
    elements,
    moveButtons,
    document,
    window,
    run: (code) => vm.runInContext(code, context),
    // Time moves on by `ms`; the timers that fall due run.
    tick(ms) {
      now += ms;
      const due = timers.filter((timer) => timer.due <= now).sort((a, b) => a.due - b.due);
      timers = timers.filter((timer) => timer.due > now);
      for (const timer of due) timer.callback();
    },
    // One animation frame `ms` after the last: due timers first, then the
    // frame callbacks with the new time stamp (or `stamp` when given).
    frame(ms = 16.67, stamp = undefined) {
      this.tick(ms);
      const callbacks = frames;
      frames = [];
      for (const callback of callbacks) callback(stamp ?? now);
    },
    pendingTimers: () => timers.length,
    // A value of the script's own, as plain data of this realm.
    value: (code) => JSON.parse(vm.runInContext(`JSON.stringify(${code})`, context)),
    ball: () => JSON.parse(vm.runInContext('JSON.stringify(ballState)', context)),
  };
}
