// A temporary home for one run of the program: HOME with a Desktop folder, the XDG
// folders, and a recording xdg-open first on PATH (it writes each URL it is given to
// xdg-open.log, one call per line, and opens nothing).
import { chmodSync, existsSync, mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

const FAKE_XDG_OPEN = `#!/bin/sh
# Records its arguments, one call per line: <count> TAB <first argument>.
printf '%s\\t%s\\n' "$#" "$1" >> "$OVELIN_E2E_HOME/xdg-open.log"
`;

export function makeHome() {
  const root = mkdtempSync(join(tmpdir(), 'ovelin-e2e-'));
  const dirs = {
    root,
    home: join(root, 'home'),
    desktop: join(root, 'home', 'Desktop'),
    config: join(root, 'home', '.config'),
    data: join(root, 'home', '.local', 'share'),
    cache: join(root, 'home', '.cache'),
    runtime: join(root, 'runtime'),
    bin: join(root, 'bin'),
  };
  for (const dir of Object.values(dirs)) mkdirSync(dir, { recursive: true });
  chmodSync(dirs.runtime, 0o700);
  writeFileSync(join(dirs.bin, 'xdg-open'), FAKE_XDG_OPEN, { mode: 0o755 });

  const env = {
    ...process.env,
    HOME: dirs.home,
    XDG_CONFIG_HOME: dirs.config,
    XDG_DATA_HOME: dirs.data,
    XDG_CACHE_HOME: dirs.cache,
    XDG_RUNTIME_DIR: dirs.runtime,
    PATH: `${dirs.bin}:${process.env.PATH}`,
    OVELIN_E2E_HOME: root,
    LANG: 'C.UTF-8',
    NO_AT_BRIDGE: '1',
  };
  delete env.DBUS_SESSION_BUS_ADDRESS;
  delete env.WAYLAND_DISPLAY;

  return {
    ...dirs,
    env,
    // Every URL the program handed to the default browser, in order.
    openedUrls() {
      const log = join(root, 'xdg-open.log');
      if (!existsSync(log)) return [];
      return readFileSync(log, 'utf8')
        .split('\n')
        .filter(Boolean)
        .map((line) => {
          const [count, url] = line.split('\t');
          return { count: Number(count), url };
        });
    },
    // WebKit's helper processes may still be writing their caches for a moment after the
    // program has ended, so removal is tried again for a while.
    async remove() {
      for (let attempt = 0; ; attempt++) {
        try {
          rmSync(root, { recursive: true, force: true });
          return;
        } catch (error) {
          if (attempt >= 20) {
            console.warn(`could not remove ${root}: ${error.message}`);
            return;
          }
          await new Promise((r) => setTimeout(r, 250));
        }
      }
    },
  };
}
