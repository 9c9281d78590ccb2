// @ts-check
// The rules of the random picker, as the lesson script has them, apart from
// the page so they can be checked on their own.

export const DEFAULT_STUDENT_COUNT = 24;
export const MIN_STUDENT_COUNT = 1;
export const MAX_STUDENT_COUNT = 40;

// The count from the field's text: whole part, clamped to 1 ... 40; what is
// no finite number at all gives 24. An empty field reads as 0 and so gives 1.
/**
 * @param {string} typedValue
 * @returns {number}
 */
export function getStudentCount(typedValue) {
  const typedCount = Math.floor(Number(typedValue));
  if (!Number.isFinite(typedCount)) return DEFAULT_STUDENT_COUNT;
  return Math.min(MAX_STUDENT_COUNT, Math.max(MIN_STUDENT_COUNT, typedCount));
}

/**
 * @param {number} count
 * @returns {number[]}
 */
export function createNumbers(count) {
  return Array.from({ length: count }, (_, index) => index + 1);
}

// Takes one number out of `remainingNumbers` at a uniformly random place and
// returns it; `random` gives a fraction in [0, 1).
/**
 * @param {number[]} remainingNumbers
 * @param {() => number} [random]
 * @returns {number}
 */
export function takeRandomNumber(remainingNumbers, random = Math.random) {
  const randomIndex = Math.floor(random() * remainingNumbers.length);
  return remainingNumbers.splice(randomIndex, 1)[0];
}
