// @ts-check
// Copying a text for the pupil to paste elsewhere (the lesson page's AI
// requests, the workspace console's error questions).
//
// writeText is called first thing, in the same task as the pupil's click:
// the desktop window grants the clipboard only while that click's user
// activation lasts, so no await may come before it. When the clipboard
// refuses (no permission, no secure context, no clipboard at all), the
// legacy copy command copies a selection instead, and its answer is the
// result: the selection of the field that shows the text when there is one,
// else of a read-only field put on the page for the moment of the copy.
export async function copyText(text, fallbackField = null, clipboard = globalThis.navigator?.clipboard) {
  try {
    await clipboard.writeText(text);
    return true;
  } catch {
    return fallbackField ? copySelection(fallbackField) : copyThroughHiddenField(text);
  }
}

function copySelection(field) {
  field.focus();
  field.select();
  try {
    return document.execCommand('copy');
  } catch {
    return false;
  }
}

// Fixed and transparent, so that neither the layout nor the scroll moves.
function copyThroughHiddenField(text) {
  const field = document.createElement('textarea');
  field.value = text;
  field.readOnly = true;
  field.setAttribute('aria-hidden', 'true');
  field.style.position = 'fixed';
  field.style.top = '0';
  field.style.left = '0';
  field.style.opacity = '0';
  document.body.append(field);
  try {
    return copySelection(field);
  } finally {
    field.remove();
  }
}
