// A temporary home for one run of the program: HOME with a Desktop folder, the XDG
// folders, a recording xdg-open first on PATH (it writes each URL it is given to
// xdg-open.log, one call per line, and opens nothing), and a session bus of its own.
import { chmodSync, existsSync, mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { alive, end, start, waitUntil } from './processes.js';

// A bare session bus: it carries messages and owns names, and starts no service, so
// nothing else runs in a test's session than what the test starts.
const busConfig = (socket) => `<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:path=${socket}</listen>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
`;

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
  // The home's own bus is found at $XDG_RUNTIME_DIR/bus, where GLib looks without an
  // address, as on a desktop; the machine's bus, if any, is never reached.
  delete env.DBUS_SESSION_BUS_ADDRESS;
  delete env.WAYLAND_DISPLAY;

  const busSocket = join(dirs.runtime, 'bus');
  let bus = null;

  return {
    ...dirs,
    env,
    // Starts the home's session bus unless it runs: the program is one per session, so
    // each run started on this home finds the one still running, and no other home's.
    async sessionBus() {
      if (bus && alive(bus.pid)) return;
      const config = join(root, 'session-bus.conf');
      writeFileSync(config, busConfig(busSocket));
      rmSync(busSocket, { force: true });
      bus = start('dbus-daemon', [`--config-file=${config}`, '--nofork', '--nopidfile', '--print-address=1'], { env });
      await waitUntil(() => bus.output().includes('unix:') || !alive(bus.pid), 10000, 50, 'the session bus to start');
      if (!alive(bus.pid)) throw new Error(`the session bus did not start:\n${bus.output()}`);
    },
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
      if (bus) await end(bus.pid);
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
