// The AI chat services that the request builder links to: the public chat
// page of each. The links open in a new tab; the desktop window hands such
// links to the default browser.
export const AI_SERVICES = [
  { label: 'Gemini 열기', url: 'https://gemini.google.com/app' },
  { label: 'ChatGPT 열기', url: 'https://chatgpt.com/' },
  { label: 'Claude 열기', url: 'https://claude.ai/new' },
];
