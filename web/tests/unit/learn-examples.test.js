import assert from 'node:assert/strict';
import { test } from 'node:test';
import { escapeHtml } from '../../src/site/escape.js';
import { EXAMPLE_HASHES, EXAMPLE_KEYS, EXAMPLE_TITLES, exampleForHash } from '../../src/learn/examples.js';

test('every address hash leads to its example; aliases and unknown hashes too', () => {
  const cases = [
    ['#timetable-example', 'timetable'],
    ['#random-picker-example', 'picker'],
    ['#ox-quiz-example', 'oxquiz'],
    ['#lumitaro-example', 'lumita'],
    ['#todo-board-example', 'todo'],
    ['#weather-api-example', 'weather'],
    ['#bounce-example', 'bounce'],
    ['#lumita-example', 'lumita'],
    ['#profile-example', 'lumita'],
    ['', 'timetable'],
    ['#', 'timetable'],
    ['#nothing-here', 'timetable'],
    ['#OX-QUIZ-EXAMPLE', 'timetable'],
    ['#toString', 'timetable'],
    ['#constructor', 'timetable'],
  ];
  for (const [hash, key] of cases) assert.equal(exampleForHash(hash), key, hash || '(no hash)');
});

test('each of the seven examples has a hash and a title of its own', () => {
  assert.deepEqual(EXAMPLE_KEYS, ['timetable', 'picker', 'oxquiz', 'lumita', 'todo', 'weather', 'bounce']);
  for (const key of EXAMPLE_KEYS) {
    assert.equal(exampleForHash(EXAMPLE_HASHES[key]), key);
    assert.match(EXAMPLE_TITLES[key], / 자세히 살펴보기$/);
  }
  assert.equal(new Set(Object.values(EXAMPLE_HASHES)).size, 7);
});

test('escapeHtml replaces the five markup characters, the ampersand first', () => {
  assert.equal(escapeHtml(`<a href="x" title='y'>&</a>`), '&lt;a href=&quot;x&quot; title=&#039;y&#039;&gt;&amp;&lt;/a&gt;');
  assert.equal(escapeHtml('&lt;'), '&amp;lt;');
  assert.equal(escapeHtml('이런 표를 <table>이라고'), '이런 표를 &lt;table&gt;이라고');
  assert.equal(escapeHtml(42), '42');
});
