import assert from 'node:assert/strict';
import { test } from 'node:test';
import { detectMobileOperatingSystem } from '../../src/site/device.js';

const DESKTOP_CHROME = 'Mozilla/5.0 (X11; Linux x86_64) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/126.0 Safari/537.36';

test('phones and tablets are told apart from computers', () => {
  const cases = [
    ['Android phone', { userAgent: 'Mozilla/5.0 (Linux; Android 14; Pixel 8) Mobile', platform: 'Linux armv8l', maxTouchPoints: 5 }, true],
    ['iPhone', { userAgent: 'Mozilla/5.0 (iPhone; CPU iPhone OS 17_0 like Mac OS X)', platform: 'iPhone', maxTouchPoints: 5 }, true],
    ['old iPad', { userAgent: 'Mozilla/5.0 (iPad; CPU OS 12_0 like Mac OS X)', platform: 'iPad', maxTouchPoints: 5 }, true],
    ['iPod', { userAgent: 'Mozilla/5.0 (iPod touch; CPU iPhone OS 12_0)', platform: 'iPod', maxTouchPoints: 5 }, true],
    ['lower-case user agent', { userAgent: 'some android browser', platform: '', maxTouchPoints: 0 }, true],
    ['iPad that reports a Mac', { userAgent: 'Mozilla/5.0 (Macintosh; Intel Mac OS X 10_15_7) Safari/605.1.15', platform: 'MacIntel', maxTouchPoints: 5 }, true],
    ['Mac without touch', { userAgent: 'Mozilla/5.0 (Macintosh; Intel Mac OS X 10_15_7)', platform: 'MacIntel', maxTouchPoints: 0 }, false],
    ['Mac with one touch point', { userAgent: 'Mozilla/5.0 (Macintosh)', platform: 'MacIntel', maxTouchPoints: 1 }, false],
    ['Windows touch laptop', { userAgent: 'Mozilla/5.0 (Windows NT 10.0; Win64; x64)', platform: 'Win32', maxTouchPoints: 10 }, false],
    ['Linux desktop', { userAgent: DESKTOP_CHROME, platform: 'Linux x86_64', maxTouchPoints: 0 }, false],
    ['nothing known', {}, false],
  ];
  for (const [name, navigatorLike, expected] of cases) {
    assert.equal(detectMobileOperatingSystem(navigatorLike), expected, name);
  }
});
