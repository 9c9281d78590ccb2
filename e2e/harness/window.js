// The main window as the window manager sees it: found by its title on the display, and
// closed the way a window manager's close button does (WM_DELETE_WINDOW, sent by
// build/tests/programs/wm_close, as a bare Xvfb has no window manager to send it).
import { execFileSync } from 'node:child_process';
import { join } from 'node:path';
import { REPO } from './app.js';
import { waitUntil } from './processes.js';

export const WINDOW_TITLE = '오벨린 스쿨 로컬 실행기';
const WM_CLOSE = join(REPO, 'build', 'tests', 'programs', 'wm_close');

export function xdotool(display, ...args) {
  return execFileSync('xdotool', args, { env: { ...process.env, DISPLAY: display }, encoding: 'utf8', timeout: 10000 });
}

// The ids of the visible windows whose title matches the pattern, oldest first.
function windowsNamed(display, pattern) {
  try {
    return xdotool(display, 'search', '--onlyvisible', '--name', pattern).split('\n').filter(Boolean);
  } catch {
    return []; // xdotool exits 1 when nothing matches
  }
}

// The role the program gives the windows of the page's dialogs (src/shell/script_dialogs.h).
const PAGE_DIALOG_ROLE = 'page-dialog';

// A window's WM_WINDOW_ROLE, or '' when it has none (or is gone).
function roleOf(display, id) {
  try {
    const said = execFileSync('xprop', ['-id', id, 'WM_WINDOW_ROLE'], { env: { ...process.env, DISPLAY: display }, encoding: 'utf8', timeout: 10000 });
    return /"(.*)"/.exec(said)?.[1] ?? '';
  } catch {
    return '';
  }
}

// The id of the main window, or null while it does not show. The editor's own dialogs
// carry the same title.
export function mainWindow(display) {
  return windowsNamed(display, `^${WINDOW_TITLE}$`).find((id) => roleOf(display, id) !== PAGE_DIALOG_ROLE) ?? null;
}

// The id and title of the page's dialog that shows (alert, confirm or prompt, as the
// program draws it), or null while none does.
export function pageDialog(display) {
  for (const id of windowsNamed(display, '.')) {
    if (roleOf(display, id) !== PAGE_DIALOG_ROLE) continue;
    try {
      return { id, title: xdotool(display, 'getwindowname', id).replace(/\n$/, '') };
    } catch {
      return null; // gone meanwhile
    }
  }
  return null;
}

// Whether the window is still mapped.
export function windowShows(display, id) {
  return windowsNamed(display, '.').includes(id);
}

export function closeByWindowManager(display) {
  const id = mainWindow(display);
  if (!id) throw new Error('the main window does not show');
  execFileSync(WM_CLOSE, [id], { env: { ...process.env, DISPLAY: display }, timeout: 10000 });
}

// How often a folder dialog is typed into before pickFolder gives up, and how long it
// may take to close after the path's Return.
const PICK_TRIES = 3;
const PICK_CLOSE_MS = 15000;

// Answers a GTK file dialog titled `title` with the path typed into its location
// field (alt+Home first, so the field starts from the home folder's view). On a busy
// machine a dialog that has just shown can miss the keys (it is still filling its
// view), and then stays open: the path is typed again, only while it still shows, so
// no key reaches the window behind it.
export async function pickFolder(display, title, folder) {
  let id = await waitUntil(() => windowTitled(display, title), 15000, 200, 'the folder dialog to show');
  for (let attempt = 1; id; attempt++) {
    if (attempt > PICK_TRIES) throw new Error(`the folder dialog "${title}" stayed open after ${PICK_TRIES} tries to type ${folder}`);
    if (attempt > 1) console.log(`the folder dialog "${title}" is still open: the path typed again (try ${attempt} of ${PICK_TRIES})`);
    xdotool(display, 'windowfocus', '--sync', id);
    xdotool(display, 'key', 'alt+Home');
    xdotool(display, 'key', 'ctrl+l');
    // The field may hold text already (an earlier try's, or the rest of a name the field
    // completed by itself while the path was typed): what is typed replaces all of it.
    xdotool(display, 'key', 'ctrl+a');
    xdotool(display, 'type', '--delay', '15', folder);
    xdotool(display, 'key', 'Return');
    const deadline = Date.now() + PICK_CLOSE_MS;
    while ((id = windowTitled(display, title)) && Date.now() < deadline) await new Promise((resolve) => setTimeout(resolve, 200));
  }
}

// The text on the display's clipboard (what a paste would give), or '' when it holds none.
export function clipboardText(display) {
  try {
    return execFileSync('xclip', ['-o', '-selection', 'clipboard'], { env: { ...process.env, DISPLAY: display }, encoding: 'utf8', timeout: 10000 });
  } catch {
    return ''; // xclip exits 1 while nothing owns the clipboard
  }
}

// Presses the primary mouse button at (x, y) of the main window's page, as the pupil's
// own mouse does: through the X server, so the shell sees the press. WebDriver's clicks
// reach the page past GTK's event signals, where the shell notes a pupil's presses.
export function pressInWindow(display, x, y) {
  const id = mainWindow(display);
  if (!id) throw new Error('the main window does not show');
  // One xdotool run, so the move reaches the server before the click; no --sync, which
  // waits for the pointer to move and so never ends when it is already there.
  xdotool(display, 'mousemove', '--window', id, String(Math.round(x)), String(Math.round(y)), 'click', '1');
}

// The id of the visible window titled exactly `title` (a dialog of the program's), or
// null while none shows.
export function windowTitled(display, title) {
  try {
    return xdotool(display, 'search', '--onlyvisible', '--name', `^${title}$`).split('\n').filter(Boolean)[0] ?? null;
  } catch {
    return null; // xdotool exits 1 when nothing matches
  }
}

// Waits for the program's dialog titled `title` and answers it with one key: Return
// chooses its default answer, Escape dismisses it.
export async function answerWindowDialog(display, title, key) {
  const id = await waitUntil(() => windowTitled(display, title), 20000, 100, `the dialog "${title}" to show`);
  xdotool(display, 'windowfocus', '--sync', id);
  xdotool(display, 'key', key);
  await waitUntil(() => !windowTitled(display, title), 10000, 100, `the dialog "${title}" to go`);
}

// The ids of the display's top-level windows that show, the topmost first (xwininfo
// lists the root's children from the top of the stack down).
export function shownFromTop(display) {
  const tree = execFileSync('xwininfo', ['-root', '-children'], { env: { ...process.env, DISPLAY: display }, encoding: 'utf8', timeout: 10000 });
  return [...tree.matchAll(/^\s+(0x[0-9a-f]+) /gm)].map((m) => String(Number.parseInt(m[1], 16)));
}

// Which of the windows with these ids shows on top of the others.
export function topmostOf(display, ...ids) {
  return shownFromTop(display).find((id) => ids.includes(id)) ?? null;
}
