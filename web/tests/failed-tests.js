// A node:test reporter that writes one line per failed top-level test:
// "<test file, relative to the working folder> TAB <test name>". A file that
// could not run at all is named by its path in both places. scripts/test.d/30-web
// uses it to re-run failed files and to keep the record of which tests needed it.
import { relative } from 'node:path';

export default async function* failedTests(source) {
  for await (const event of source) {
    if (event.type !== 'test:fail' || event.data.nesting !== 0) continue;
    // A todo test's failure is reported, but it fails nothing and runs no re-run.
    if (event.data.todo !== undefined && event.data.todo !== false) continue;
    const file = event.data.file ? relative(process.cwd(), event.data.file) : '?';
    const name = String(event.data.name).replace(/\s+/g, ' ');
    yield `${file}\t${name === event.data.file ? file : name}\n`;
  }
}
