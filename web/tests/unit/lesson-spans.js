// How the lesson tests read a built file: where each section sits, 1-based,
// as the lessons refer to lines, and how many lines each section has.
export function lineSpans(file) {
  return Object.fromEntries([...file.ranges].map(([id, range]) => [id, [range[0] + 1, range.at(-1) + 1]]));
}

export function sectionSizes(file) {
  return Object.fromEntries([...file.ranges].map(([id, range]) => [id, range.length]));
}
