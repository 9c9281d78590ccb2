// @ts-check
// The drafts of a project set against its files as just read, and the
// question that offers them back (project/drafts-offer.js asks it).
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
    '취소를 누르면 남아 있던 변경 사항을 버립니다.',
  ].join('\n');
}
