// @ts-check
// The card of one remembered project on the home view's recent list.
import { escapeHtml } from '../../site/escape.js';

export const CARD_COLOURS = Object.freeze(['#0284c7', '#ea580c', '#0d9488', '#8b5cf6', '#db2777']);

// Chosen by the first UTF-16 code unit of the name, so a project keeps its
// colour for as long as it keeps its name.
/**
 * @param {string} name
 * @returns {string}
 */
export function cardColour(name) {
  const code = String(name ?? '').charCodeAt(0);
  return CARD_COLOURS[(Number.isNaN(code) ? 0 : code) % CARD_COLOURS.length];
}

/**
 * @param {import('../storage/database.js').ProjectRecord} record
 * @returns {string}
 */
export function recentKindText(record) {
  return record.kind === 'browser' ? '브라우저 저장 프로젝트' : '컴퓨터 폴더';
}

// The day of the last work, in Korean as the rest of the page is, whatever
// the browser's own language, and in the same short form as the backup times.
/**
 * @param {number} time milliseconds since the epoch
 * @returns {string}
 */
export function recentDateText(time) {
  return new Date(time).toLocaleDateString('ko-KR', { dateStyle: 'short' });
}

// The markup of the card's content; the name is escaped in text and tooltip.
/**
 * @param {import('../storage/database.js').ProjectRecord} record
 * @param {(time: number) => string} [formatDate]
 * @returns {string}
 */
export function recentCardHtml(record, formatDate = recentDateText) {
  const name = escapeHtml(record.name ?? '');
  const browser = record.kind === 'browser';
  const removeLabel = browser ? '브라우저에서 지우기' : '목록에서 지우기';
  const removeTitle = browser ? '브라우저에 저장된 프로젝트가 삭제됩니다' : '프로젝트 폴더는 삭제하지 않습니다';
  return `
    <div class="recent-card-head">
      <span class="recent-card-mark" style="color: ${cardColour(record.name)}">DIR</span>
      <strong class="recent-card-name" title="${name}">${name}</strong>
    </div>
    <p class="recent-card-meta">${recentKindText(record)} · 최종 작업: ${escapeHtml(formatDate(record.updatedAt))}</p>
    <div class="recent-card-actions">
      <button type="button" class="btn btn-primary btn-sm recent-open">이어 작업하기</button>
      <button type="button" class="btn btn-secondary btn-sm recent-remove" title="${removeTitle}">${removeLabel}</button>
    </div>`;
}
