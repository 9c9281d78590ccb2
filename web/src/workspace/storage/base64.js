// @ts-check
// Bytes as base64 text (the standard alphabet, padded): how bytes that are
// not UTF-8 text travel inside a native command's JSON arguments. Free of
// the page, so that tests run it alone.

// Characters handed to String.fromCharCode at once: a spread of a whole
// file's bytes would pass the engine's limit on a call's arguments.
export const BASE64_CHUNK_BYTES = 0x8000;

/**
 * @param {Uint8Array} bytes
 * @param {number} [chunkBytes]
 * @returns {string}
 */
export function base64Of(bytes, chunkBytes = BASE64_CHUNK_BYTES) {
  let binary = '';
  for (let at = 0; at < bytes.length; at += chunkBytes) {
    binary += String.fromCharCode(...bytes.subarray(at, at + chunkBytes));
  }
  return btoa(binary);
}
