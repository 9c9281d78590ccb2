// Reading the placeholder elements that the page partials replace at build
// time (partials.js, lab-panels.js): <x name="value" flag></x>.

// Attributes of a placeholder: name="value" pairs and bare names (true).
export function parseAttributes(text) {
  const attributes = {};
  for (const match of text.matchAll(/([\w-]+)(?:="([^"]*)")?/g)) attributes[match[1]] = match[2] ?? true;
  return attributes;
}

export function required(attributes, name, tag, page) {
  if (typeof attributes[name] !== 'string') throw new Error(`${page}: <${tag}> needs ${name}="..."`);
  return attributes[name];
}
