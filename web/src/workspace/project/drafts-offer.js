// @ts-check
// Offering a desktop project's drafts back when the project opens: the text
// the pupil typed and never saved, kept by the program through a reload, a
// crash or a restart. Restored files show as unsaved; nothing on disk changes
// until the pupil saves. A draft equal to its file is passed over in silence.
import { askConfirm } from '../asking.js';
import { discardQuestion, draftsQuestion, sortDrafts } from './drafts-question.js';
import { noteEdited } from '../storage/file-bytes.js';
import { refreshEditButtons } from '../editor/edit-buttons.js';
import { openFile } from '../editor/editor.js';
import { renderPreview } from '../preview/preview.js';
import { state } from '../state.js';
import { projectStorage } from '../storage/storage.js';
import { setSyncBadge } from '../sync-badge.js';

// Called once the opened project's files are read and its first file shows.
/** @returns {Promise<void>} */
export async function offerDrafts() {
  const storage = projectStorage();
  if (!storage) return;
  let drafts;
  try {
    drafts = await storage.drafts();
  } catch (error) {
    console.warn('저장하지 않은 내용 확인 실패:', error);
    return;
  }
  const { offered, equal } = sortDrafts(drafts, state.projectFiles);
  storage.forgetDrafts(equal);
  if (offered.length === 0) return;
  if (!(await askConfirm(draftsQuestion(offered)))) {
    // A confirm gives the same false for 취소 as for Escape or the window's
    // close, and a pupil who closes the question to decide later must not
    // lose the text: only a yes to the second question throws it away, and
    // otherwise the drafts stay for the next opening of the project.
    if (await askConfirm(discardQuestion(offered))) storage.forgetDrafts(offered.map(({ path }) => path));
    return;
  }
  for (const { path, text } of offered) {
    state.projectFiles[path] = text;
    // The draft is an edit: a save writes its text, never the file's old bytes.
    noteEdited(state.fileOriginals, path);
    state.draftTexts.set(path, text);
  }
  const open = offered.find(({ path }) => path === state.openFilePath) ?? offered[0];
  await openFile(open.path);
  refreshEditButtons();
  setSyncBadge('unsaved');
  await renderPreview();
}
