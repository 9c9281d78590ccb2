// @ts-check
// One writer per browser project across the tabs of a browser: the tab that
// opens a browser project holds a Web Lock named after the project's id
// until the project closes. A tab that finds the lock held asks the pupil:
// take the project over (the lock is taken from the other tab, which is told
// and turns read-only) or look at it read-only. Where the browser has no
// Web Locks, every tab may write; the record's version (storage/database.js) still
// refuses a tab whose copy is older, so a write is never lost unsaid.
import { state } from '../state.js';

const LOCK_PREFIX = 'ovelin-browser-project:';

export const OPEN_ELSEWHERE = [
  '이 프로젝트는 다른 탭에서 열려 있습니다.',
  '',
  '확인을 누르면 이 탭에서 이어서 작업하고, 다른 탭은 읽기 전용이 됩니다. 다른 탭에서 아직 저장하지 않은 변경 사항은 저장되지 않습니다.',
  '취소를 누르면 이 탭에서는 읽기 전용으로 봅니다.',
].join('\n');

/**
 * @param {string} id
 * @param {LockOptions} options
 * @param {() => void} onTaken called when another tab takes the lock away
 * @returns {Promise<boolean>} whether the lock is held
 */
function hold(id, options, onTaken) {
  return new Promise((resolve) => {
    /** @type {() => void} */
    let release = () => {};
    const kept = new Promise((done) => {
      release = () => done(undefined);
    });
    navigator.locks
      .request(LOCK_PREFIX + id, options, (lock) => {
        if (!lock) {
          resolve(false);
          return undefined;
        }
        state.projectLock = { id, release };
        resolve(true);
        return kept;
      })
      .catch((error) => {
        // A steal by another tab rejects the holder's request; anything else
        // means the lock was never granted.
        if (state.projectLock?.release === release) {
          state.projectLock = null;
          onTaken();
        } else {
          console.warn('프로젝트 잠금 실패:', error);
          resolve(false);
        }
      });
  });
}

// Lets go of the lock this tab holds, if any.
export function releaseBrowserProject() {
  const held = state.projectLock;
  state.projectLock = null;
  held?.release();
}

// Claims the browser project `id` for this tab. Resolves true when the tab
// may write it (it holds the lock, or the browser has no locks), false when
// it is to be read-only: another tab holds it and `ask` (the question
// OPEN_ELSEWHERE) was answered no. `onTaken` is called when another tab
// takes the project over later.
/**
 * @param {string} id
 * @param {(question: string) => Promise<boolean>} ask
 * @param {() => void} onTaken
 * @returns {Promise<boolean>}
 */
export async function claimBrowserProject(id, ask, onTaken) {
  releaseBrowserProject();
  const locks = globalThis.navigator?.locks;
  if (!locks) return true;
  if (await hold(id, { ifAvailable: true }, onTaken)) return true;
  if (!(await ask(OPEN_ELSEWHERE))) return false;
  return hold(id, { steal: true }, onTaken);
}
