// @ts-check
// The home part (home/): what the home view shows besides its buttons, the
// recent projects (this file and recent-card.js), the device panel
// (device-panel.js) and the persistent-storage grant (persistence.js). It
// may use the layout, the storage and the shared helpers; the flows that its
// cards start sit above it.
//
// The recent-projects list of the home view: every remembered project, newest
// first. Removing a card forgets the record only; a folder on disk and the
// project's backups stay. Reopening a project is a flow (flows.js), which
// the page script wires to the cards' open buttons through
// recentRecordToOpen, so the list sits below the flows.
import { askConfirm } from '../asking.js';
import { isDesktopApp } from '../desktop.js';
import { forgetRecentProject, listRecentProjects } from '../storage/database.js';
import { recentCardHtml } from './recent-card.js';

const EMPTY_TEXT =
  '최근에 연 프로젝트가 아직 없어요. 위에서 새 프로젝트를 만들거나 기존 프로젝트 폴더를 열어 보세요.';

// The desktop app remembers no project here: its projects are folders on
// disk, opened again through the folder picker. A "recent" list that stays
// empty however many projects were opened would say what is not so.
const DESKTOP_TITLE = '프로젝트 폴더';
const DESKTOP_EMPTY_TEXT =
  '데스크톱 앱의 프로젝트는 컴퓨터의 폴더에 저장되어 이 목록에 나오지 않아요. 새로 만든 프로젝트는 바탕화면 > 오벨린 스쿨 프로젝트 폴더 안에 있으니, 위에서 [프로젝트 폴더 선택]을 눌러 이어서 작업하세요.';

function removeQuestion(record) {
  if (record.kind === 'browser') {
    return `"${record.name}" 프로젝트를 이 브라우저에서 삭제할까요?\n\n실제 폴더에 연결된 프로젝트가 아니므로 브라우저 저장 내용이 삭제됩니다. 필요한 경우 먼저 ZIP으로 내려받아 주세요.`;
  }
  return `"${record.name}" 프로젝트를 최근 프로젝트 목록에서 제거할까요? (실제 컴퓨터 폴더는 삭제되지 않습니다)`;
}

// The record each drawn card stands for; a card that is gone takes its
// entry with it.
const cardRecords = new WeakMap();

// Redraws can overlap (start-up and the home view both draw); only the
// latest one fills the list.
let drawGeneration = 0;

export async function renderRecentProjects() {
  const list = document.getElementById('recent-list');
  if (!list) return;
  const generation = ++drawGeneration;
  const desktop = isDesktopApp();
  const title = document.getElementById('recent-title');
  if (desktop && title) title.textContent = DESKTOP_TITLE;
  list.replaceChildren();
  const records = await listRecentProjects();
  if (generation !== drawGeneration) return;
  if (records.length === 0) {
    const empty = document.createElement('p');
    empty.className = 'recent-empty';
    empty.textContent = desktop ? DESKTOP_EMPTY_TEXT : EMPTY_TEXT;
    list.replaceChildren(empty);
    return;
  }
  list.replaceChildren(
    ...records.map((record) => {
      const card = document.createElement('article');
      card.className = 'recent-card';
      card.dataset.kind = record.kind;
      card.innerHTML = recentCardHtml(record);
      cardRecords.set(card, record);
      card.querySelector('.recent-remove').addEventListener('click', async (event) => {
        event.stopPropagation();
        if (!(await askConfirm(removeQuestion(record)))) return;
        forgetRecentProject(record.id);
        renderRecentProjects();
      });
      return card;
    }),
  );
}

// The record whose "이어 작업하기" a click inside the list pressed, or null.
/**
 * @param {Event} event
 * @returns {import('../storage/database.js').ProjectRecord | null}
 */
export function recentRecordToOpen(event) {
  const target = event.target instanceof Element ? event.target : null;
  const card = target?.closest('.recent-open') ? target.closest('.recent-card') : null;
  return (card && cardRecords.get(card)) || null;
}
