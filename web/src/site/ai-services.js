// @ts-check
// The AI chat services that the pages link to (the lesson page's request
// builder, the workspace console's "AI 창 열기"): the public chat page of
// each, one setting per service. The links open in a new tab without opener
// or referrer; the desktop window hands such links to the default browser.
export const AI_SERVICES = [
  { name: 'Gemini', url: 'https://gemini.google.com/app' },
  { name: 'ChatGPT', url: 'https://chatgpt.com/' },
  { name: 'Claude', url: 'https://claude.ai/new' },
];
