// @ts-check
// The drafts of a project set against its files as just read, and the
// questions that offer them back and that throw them away (project/drafts-offer.js
// asks them).
import { textFingerprint } from '../storage/drafts.js';

/**
 * @typedef {{ path: string, text: string, disk: 'same' | 'changed' | 'gone' }} OfferedDraft
 */

// Sorts the program's drafts against the files just read: the ones to offer,
// each with what became of its file on disk since the draft was typed over
// it, and the ones the file already holds.
/**
 * @param {Array<{ filePath: string, content: string, base: string }>} drafts
 * @param {Record<string, string | Blob>} files
 * @returns {{ offered: OfferedDraft[], equal: string[] }}
 */
export function sortDrafts(drafts, files) {
  /** @type {OfferedDraft[]} */
  const offered = [];
  /** @type {string[]} */
  const equal = [];
  for (const { filePath, content, base } of drafts) {
    const onDisk = Object.prototype.hasOwnProperty.call(files, filePath) ? files[filePath] : undefined;
    if (onDisk === content) {
      equal.push(filePath);
      continue;
    }
    /** @type {OfferedDraft['disk']} */
    let disk = 'same';
    if (onDisk === undefined) disk = 'gone';
    // A draft without a base cannot tell; it is offered without a word on it.
    else if (typeof onDisk !== 'string' || (base && textFingerprint(onDisk) !== base)) disk = 'changed';
    offered.push({ path: filePath, text: content, disk });
  }
  return { offered, equal };
}

/** @param {OfferedDraft[]} offered */
export function draftsQuestion(offered) {
  const lines = offered.map(({ path, disk }) => {
    if (disk === 'changed') return `- ${path} (그 사이 컴퓨터의 파일이 바뀌었습니다. 되살리면 바뀐 내용 대신 저장하지 않은 내용이 보입니다.)`;
    if (disk === 'gone') return `- ${path} (그 사이 컴퓨터에서 파일이 없어졌습니다. 저장하면 다시 만들어집니다.)`;
    return `- ${path}`;
  });
  return [
    '저장하지 않은 변경 사항이 남아 있습니다. 되살릴까요?',
    '',
    ...lines,
    '',
    '되살린 파일은 저장하기 전까지 컴퓨터의 파일을 바꾸지 않습니다.',
    '취소하면 버릴지 한 번 더 묻습니다.',
  ].join('\n');
}

// Asked when the pupil did not take the drafts back.
/** @param {OfferedDraft[]} offered */
export function discardQuestion(offered) {
  return [
    '남아 있던 변경 사항을 버릴까요?',
    '',
    ...offered.map(({ path }) => `- ${path}`),
    '',
    '확인을 누르면 버립니다. 버린 내용은 되살릴 수 없습니다.',
    '취소하면 그대로 두고, 다음에 이 프로젝트를 열 때 다시 묻습니다. 그 사이 위 파일을 고치면 남아 있던 내용 대신 새로 고친 내용이 보관됩니다.',
  ].join('\n');
}
