// Copying a text for the pupil to paste elsewhere.
//
// writeText is called first thing, in the same task as the pupil's click:
// the desktop window grants the clipboard only while that click's user
// activation lasts, so no await may come before it. When the clipboard
// refuses (no permission, no secure context, no clipboard at all), the field
// that shows the text is selected and the legacy copy command copies what it
// shows; its answer is the result.
export async function copyText(text, fallbackField, clipboard = globalThis.navigator?.clipboard) {
  try {
    await clipboard.writeText(text);
    return true;
  } catch {
    fallbackField.focus();
    fallbackField.select();
    try {
      return document.execCommand('copy');
    } catch {
      return false;
    }
  }
}
