// @ts-check
// The three media queries of the workspace page, created once when the page
// script loads and shared by every rule that reads them.
export const wideTablet = window.matchMedia('(max-width: 1080px)');
export const phoneWidth = window.matchMedia('(max-width: 720px)');
export const coarsePointer = window.matchMedia('(pointer: coarse)');
