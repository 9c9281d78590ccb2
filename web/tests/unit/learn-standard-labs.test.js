// What every standard lab's lesson data must hold for the engine: each line
// knows its section and role, every section has its texts, and every demo
// part points at sections that both layouts hold, starting where the lab
// starts.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { OXQUIZ_LESSON } from '../../src/learn/oxquiz/lesson.js';
import { PICKER_LESSON } from '../../src/learn/picker/lesson.js';

const LABS = [
  { lesson: PICKER_LESSON, elements: ['page', 'heading', 'studentCount', 'drawButton', 'resetButton', 'result', 'history'] },
  { lesson: OXQUIZ_LESSON, elements: ['page', 'heading', 'progress', 'question', 'answers', 'feedback', 'nextButton'] },
];

test('every line knows its section and role, and the single file holds all three roles', () => {
  for (const { lesson } of LABS) {
    const { single, split } = lesson.layouts;
    const roles = (file) => [...new Set(file.lineRoles)];
    assert.deepEqual(roles(single.files.html), ['html', 'css', 'js'], lesson.key);
    for (const role of ['html', 'css', 'js']) assert.deepEqual(roles(split.files[role]), [role], `${lesson.key} ${role}`);
    for (const file of [single.files.html, ...Object.values(split.files)]) {
      for (const [index, section] of file.lineSections.entries()) {
        const where = `${lesson.key} ${file.name} line ${index + 1}`;
        assert.equal(file.lineRoles[index], section.role, where);
        assert.ok(section.id.startsWith(`${section.role}-`), where);
        assert.ok(section.title && section.summary && section.connection, `${where}: ${section.id} has its texts`);
      }
    }
  }
});

test('every demo part points at sections of both layouts; the lab starts on its first layer', () => {
  for (const { lesson, elements } of LABS) {
    const { single, split } = lesson.layouts;
    assert.deepEqual(Object.keys(lesson.elements), elements, lesson.key);
    assert.equal(lesson.elements[lesson.initialElement].layers[0].sectionId, lesson.initialSection, lesson.key);
    for (const [key, element] of Object.entries(lesson.elements)) {
      assert.ok(element.name && element.description && element.layers.length > 0, `${lesson.key} ${key}`);
      for (const layer of element.layers) {
        const where = `${lesson.key} ${key}: ${layer.sectionId}`;
        assert.ok(single.files.html.ranges.has(layer.sectionId), `${where} in index.html`);
        assert.ok(split.files[layer.role].ranges.has(layer.sectionId), `${where} in the ${layer.role} file`);
      }
    }
    assert.deepEqual(
      Object.values(lesson.roleLabels).map((label) => label.split(' · ')[0]),
      ['HTML', 'CSS', 'JavaScript'],
      lesson.key,
    );
  }
});
