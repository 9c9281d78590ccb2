// An Xvfb display of the run's own: the server picks a free display number and tells it
// through -displayfd.
import { start, end, withTimeout } from './processes.js';

export async function startDisplay() {
  const xvfb = start('Xvfb', ['-displayfd', '3', '-screen', '0', '1280x1024x24', '-nolisten', 'tcp', '-noreset'], {
    stdio: ['ignore', 'pipe', 'pipe', 'pipe'],
  });
  const number = await withTimeout(
    new Promise((resolve, reject) => {
      let text = '';
      xvfb.stdio[3].on('data', (d) => {
        text += d;
        if (text.includes('\n')) resolve(text.trim());
      });
      xvfb.exited.then(() => reject(new Error(`Xvfb ended early:\n${xvfb.output()}`)));
    }),
    15000,
    'Xvfb to start',
  );
  return { display: `:${number}`, pid: xvfb.pid, stop: () => end(xvfb.pid) };
}
