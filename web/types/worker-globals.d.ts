// The service worker's one global of the build's making (src/sw/worker.js is a classic
// script): the media-type table that plugins/service-worker.js puts in front of it.
declare const contentTypeFor: typeof import('../src/workspace/content-types.js').contentTypeFor;
