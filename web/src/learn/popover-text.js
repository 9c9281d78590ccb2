// @ts-check
// The popover's short form of a demo element's description. Descriptions that
// begin "코드 찾기에서는" first say what find mode does not do; the popover
// leaves that, and any pointer to the list below, out.
const FIND_MODE_LEAD = '코드 찾기에서는';
const LIST_POINTER = '아래 목록에서';

export const DEFAULT_ELEMENT_DESCRIPTION =
  '선택한 화면 요소를 만드는 HTML, 꾸미는 CSS, 작동시키는 JavaScript 코드를 살펴볼 수 있어요.';

/**
 * @param {string} text
 * @returns {string}
 */
export function shortenElementDescription(text) {
  let short = String(text ?? '');
  const leadToComma = new RegExp(`^${FIND_MODE_LEAD} [^,]*,\\s*`);
  if (leadToComma.test(short)) {
    short = short.replace(leadToComma, '');
  } else if (short.startsWith(FIND_MODE_LEAD)) {
    short = short.slice(FIND_MODE_LEAD.length).trimStart();
  }
  const pointer = short.indexOf(LIST_POINTER);
  if (pointer >= 0) short = short.slice(0, pointer);
  short = short.trim();
  return short === '' ? DEFAULT_ELEMENT_DESCRIPTION : short;
}
