// @ts-check
// Module-level state of the lesson page. One instance per page; every lesson
// module reads and writes it here instead of keeping state of its own.
export const learnState = {
  // Example key to the state of that lab as the lab engine drives it
  // (engine.js): for a standard lab (standard-lab.js) its layout, open file,
  // chosen element and section, active line and demo mode; for the
  // introduction lab its `intro` below. A lab whose panel is missing from the
  // page has no entry.
  labs: {},

  // The introduction lab (lumitaro/), which the engine drives with a model of
  // its own: its code model, a block view and a slider with a timer. Filled
  // when its panel exists (lumitaro/lab.js sets every field at start).
  intro: {
    layout: 'single', // `single` or `split`
    built: null, // the built layout of `layout` (lumitaro/layout.js)
    objects: null, // screen objects of `built` (lumitaro/objects.js)
    fileKey: '', // file shown in the code view, or of the chosen block
    line: 0, // chosen line of that file (0-based)
    options: null, // options of the last line selection (a layer's texts), or null
    objectKey: 'page', // chosen screen object
    layerIndex: 0, // chosen layer of that object
    element: null, // demo element that stands for the chosen object
    elementName: '', // display name of the chosen object for that element
    view: 'code', // `code` (real lines) or `block` (role blocks)
    mode: 'run', // `inspect` (find code) or `run`
    slide: 0, // slide shown (0-based)
    timer: 0, // handle of the one auto-advance interval; 0 while stopped
    paused: false, // the pupil paused the auto advance
    touchStartX: 0, // horizontal position where the last touch began
    swiped: false, // a swipe just moved the slider: the click that follows is swallowed
  },

  // Components below the labs that follow the selected example. Each answers
  // show(key); null while the page has none of them.
  checkQuiz: /** @type {{ show: (key: string) => void } | null} */ (null),
  promptBuilder: /** @type {{ show: (key: string) => void } | null} */ (null),

  // The check quiz's place: the example whose questions it shows ('' until
  // the first show), the 0-based question, the right answers so far and
  // whether the current question is answered. Every show(key) resets it.
  check: { key: '', index: 0, score: 0, answered: false },

  // The AI request builder's choices: the example, the file layout of the
  // request (its own choice, not the lab's), simple or detailed, and the
  // follow-up sentence typed so far. Every show(key) resets them.
  builder: { key: '', layout: 'single', detail: 'simple', followUpText: '' },

  // The random picker demo's draw, as the lesson script keeps it: the
  // numbers not drawn yet (ascending after a reset, then in their remaining
  // order) and the drawn ones, newest first. Set by every reset.
  pickerDraw: { remainingNumbers: [], pickedNumbers: [] },

  // The OX quiz demo's progress, as the lesson script keeps it: the current
  // question (0 to 4), the right answers so far, whether the current question
  // is scored and whether the result is shown. Reset only by "다시 풀기".
  oxquizProgress: { currentQuestionIndex: 0, score: 0, answered: false, finished: false },

  // The todo lab's board: its items ({id, text, done}, in the order of
  // adding), read from storage once when the lab starts and written through
  // on every change; the page's storage (null when the browser refuses it);
  // and whether the last attempt to store the board failed.
  todoBoard: { items: [], storage: null, storeFailed: false },

  // True while the weather lab's one request is on its way.
  weatherRequestRunning: false,

  // The bounce lab (bounce/lab.js): the chosen layout (`single` or `split`)
  // and ball style (`circle` or `image`), the open file's key and the chosen
  // role (`html`, `css` or `js`); the four set-ups, built once when the lab
  // starts; and what the game frame holds: '' (the markup's empty frame),
  // `game` or `paused`.
  bounce: /**
   * @type {{
   *   layout: import('./bounce/setups.js').BounceLayout,
   *   ballStyle: import('./bounce/game.js').BallStyle,
   *   fileKey: import('./bounce/explain.js').BounceRole,
   *   role: import('./bounce/explain.js').BounceRole,
   *   setups: Record<string, import('./bounce/setups.js').BounceSetup> | null,
   *   frameDocument: '' | 'game' | 'paused',
   * }}
   */ ({ layout: 'single', ballStyle: 'circle', fileKey: 'html', role: 'html', setups: null, frameDocument: '' }),

  // Rebuilds the bounce game's view and starts a fresh game; null while the
  // page has no bounce lab.
  restartBounce: /** @type {(() => void) | null} */ (null),

  // Ends a running bounce game (its frame gets the pause document); null
  // while the page has no bounce lab.
  pauseBounce: /** @type {(() => void) | null} */ (null),

  // The inspect popover: its element once created, the demo part it points
  // at, the result panel that part belongs to, the element that gets the focus
  // back on close, and the timer that ends the code panel's attention effect.
  popover: {
    element: null,
    anchor: null,
    panel: null,
    returnFocus: null,
    attentionTimer: 0,
  },
};
