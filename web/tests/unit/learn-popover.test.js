// The popover's short description and its place beside the chosen part.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { popoverPosition } from '../../src/learn/popover-position.js';
import { DEFAULT_ELEMENT_DESCRIPTION, shortenElementDescription } from '../../src/learn/popover-text.js';

test('shortenElementDescription drops what find mode does not do and pointers to the list', () => {
  const cases = [
    [
      'lead up to the first comma',
      '코드 찾기에서는 요일이 바뀌지 않습니다. 대신 요일 버튼을 만든 HTML, 선택한 버튼의 색을 정한 CSS, 버튼 클릭을 요일 선택 함수와 연결한 JavaScript를 보여 줍니다.',
      '선택한 버튼의 색을 정한 CSS, 버튼 클릭을 요일 선택 함수와 연결한 JavaScript를 보여 줍니다.',
    ],
    [
      'bare lead without a comma',
      '코드 찾기에서는 번호를 뽑지 않습니다. 대신 번호 뽑기 버튼을 만든 HTML과 남은 번호 배열에서 한 번호를 무작위로 고르는 JavaScript를 보여 줍니다.',
      '번호를 뽑지 않습니다. 대신 번호 뽑기 버튼을 만든 HTML과 남은 번호 배열에서 한 번호를 무작위로 고르는 JavaScript를 보여 줍니다.',
    ],
    ['lead without a blank', '코드 찾기에서는버튼이 멈춥니다.', '버튼이 멈춥니다.'],
    ['pointer to the list is cut', 'HTML이 칸을 만듭니다. 아래 목록에서 코드를 고르세요.', 'HTML이 칸을 만듭니다.'],
    ['plain text stays', 'HTML 표가 요일과 교시의 관계를 만듭니다.', 'HTML 표가 요일과 교시의 관계를 만듭니다.'],
    ['lead later in the text stays', '화면은 코드 찾기에서는 멈춥니다, 그래도 보입니다.', '화면은 코드 찾기에서는 멈춥니다, 그래도 보입니다.'],
    ['surrounding blanks are trimmed', '  가운데 글  ', '가운데 글'],
    ['empty gives the general sentence', '', DEFAULT_ELEMENT_DESCRIPTION],
    ['nothing left gives the general sentence', '코드 찾기에서는 아래 목록에서 고르세요.', DEFAULT_ELEMENT_DESCRIPTION],
    ['missing gives the general sentence', undefined, DEFAULT_ELEMENT_DESCRIPTION],
  ];
  for (const [name, text, expected] of cases) {
    assert.equal(shortenElementDescription(text), expected, name);
  }
});

test('popoverPosition keeps to the right of the part when it fits, else to the left, inside the window', () => {
  const viewport = { width: 1400, height: 900 };
  const size = { width: 340, height: 240 };
  const cases = [
    ['right side fits', { left: 100, right: 300, top: 200 }, size, { left: 312, top: 200 }],
    ['right side exactly fits', { left: 900, right: 1034, top: 200 }, size, { left: 1046, top: 200 }],
    ['one pixel too wide goes left', { left: 900, right: 1035, top: 200 }, size, { left: 548, top: 200 }],
    ['left side stops 14 px from the edge', { left: 200, right: 1300, top: 200 }, size, { left: 14, top: 200 }],
    ['top stays 14 px below the window top', { left: 100, right: 300, top: -80 }, size, { left: 312, top: 14 }],
    ['a popover that would run off the bottom moves up', { left: 100, right: 300, top: 800 }, size, { left: 312, top: 646 }],
    ['taller than the window keeps 14 px at the top', { left: 100, right: 300, top: 300 }, { width: 340, height: 1000 }, { left: 312, top: 14 }],
    ['fractions are rounded', { left: 100.2, right: 300.4, top: 200.6 }, size, { left: 312, top: 201 }],
  ];
  for (const [name, anchor, popover, expected] of cases) {
    assert.deepEqual(popoverPosition(anchor, popover, viewport), expected, name);
  }
});
