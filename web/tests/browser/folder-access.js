// A browser with folder access, in a test: the directory picker answered
// with directories of the origin-private file system, which the test reads
// and writes as the pupil's disk.

// Runs before the page's scripts. window.__picks is the queue of answers of
// the directory picker: { path } of a directory below the private root
// (created when missing), { path, caseInsensitive: true }, { dropped: true }
// for the folder of the computer last dropped on the page (dropFolder), or
// nothing, which answers like a pupil's cancel. window.__disk reads and writes
// that root.
export function folderAccess() {
  const root = () => navigator.storage.getDirectory();
  async function dirAt(path, create = true) {
    let dir = await root();
    for (const segment of path.split('/').filter(Boolean)) dir = await dir.getDirectoryHandle(segment, { create });
    return dir;
  }
  function split(path) {
    const segments = path.split('/');
    return [segments.slice(0, -1).join('/'), segments.at(-1)];
  }
  async function findEntry(dir, name) {
    for await (const entry of dir.values()) if (entry.name.toLowerCase() === name.toLowerCase()) return entry;
    return null;
  }
  // A directory that finds entries whatever their letter case, like NTFS or APFS.
  function ignoringCase(dir) {
    const notFound = () => new DOMException('A requested file or directory could not be found.', 'NotFoundError');
    const mismatch = () => new DOMException('The path supplied exists, but was not an entry of requested type.', 'TypeMismatchError');
    return {
      kind: 'directory',
      name: dir.name,
      raw: dir,
      async getFileHandle(name, options = {}) {
        const entry = await findEntry(dir, name);
        if (entry) {
          if (entry.kind !== 'file') throw mismatch();
          return entry;
        }
        if (!options.create) throw notFound();
        return dir.getFileHandle(name, { create: true });
      },
      async getDirectoryHandle(name, options = {}) {
        const entry = await findEntry(dir, name);
        if (entry) {
          if (entry.kind !== 'directory') throw mismatch();
          return ignoringCase(entry);
        }
        if (!options.create) throw notFound();
        return ignoringCase(await dir.getDirectoryHandle(name, { create: true }));
      },
      async removeEntry(name, options) {
        const entry = await findEntry(dir, name);
        if (!entry) throw notFound();
        return dir.removeEntry(entry.name, options);
      },
      values: () => dir.values(),
      isSameEntry: (other) => dir.isSameEntry(other.raw || other),
      queryPermission: async () => 'granted',
      requestPermission: async () => 'granted',
    };
  }
  // The browser's folder observer, as the page uses it: each observation of a
  // directory below the private root, once it runs, joins window.__observations
  // with the paths reported to it, so that a write of "another program" waits
  // until the page has heard of it, as a pupil's switch comes long after (the
  // browser reports within milliseconds). A test may keep the reports from the
  // page (`muted`) and hand it a record of its own (`report`).
  const BrowserObserver = window.FileSystemObserver;
  window.__observations = [];
  if (BrowserObserver) {
    window.FileSystemObserver = class FileSystemObserver extends BrowserObserver {
      constructor(callback) {
        const observation = { path: null, heard: [], muted: false };
        super((records, observer) => {
          if (!observation.muted) callback(records, observer);
          for (const record of records) {
            observation.heard.push(record.relativePathComponents.join('/'));
            if (record.relativePathMovedFrom) observation.heard.push(record.relativePathMovedFrom.join('/'));
          }
        });
        observation.report = (record) => callback([{ relativePathComponents: [], relativePathMovedFrom: null, changedHandle: null, ...record }], this);
        this.observation = observation;
      }
      async observe(handle, options) {
        await super.observe(handle, options);
        this.observation.path = ((await (await root()).resolve(handle)) ?? []).join('/');
        window.__observations.push(this.observation);
      }
      disconnect() {
        super.disconnect();
        window.__observations = window.__observations.filter((observation) => observation !== this.observation);
      }
    };
  }
  // Resolves once every observation that ran before `change` has been told of
  // `path` after it.
  async function heardOf(path, change) {
    const asked = window.__observations
      .filter((observation) => path.startsWith(`${observation.path}/`))
      .map((observation) => ({ observation, from: observation.heard.length, relative: path.slice(observation.path.length + 1) }));
    await change();
    const deadline = performance.now() + 10_000;
    for (const { observation, from, relative } of asked) {
      while (!observation.heard.slice(from).includes(relative)) {
        if (performance.now() > deadline) throw new Error(`the page's folder observer was not told of ${path}`);
        await new Promise((resolve) => setTimeout(resolve, 10));
      }
    }
  }
  window.__picks = [];
  window.__pickerOptions = [];
  window.showDirectoryPicker = async (options) => {
    window.__pickerOptions.push(options);
    const next = window.__picks.shift();
    if (!next) throw new DOMException('The user aborted a request.', 'AbortError');
    if (next.dropped) return window.__dropped;
    const dir = await dirAt(next.path);
    return next.caseInsensitive ? ignoringCase(dir) : dir;
  };
  window.__disk = {
    write: (path, content) => heardOf(path, async () => {
      const [folder, name] = split(path);
      const file = await (await dirAt(folder)).getFileHandle(name, { create: true });
      const writable = await file.createWritable();
      await writable.write(typeof content === 'string' ? content : new Uint8Array(content));
      await writable.close();
    }),
    async bytes(path) {
      const [folder, name] = split(path);
      const file = await (await (await dirAt(folder, false)).getFileHandle(name)).getFile();
      return [...new Uint8Array(await file.arrayBuffer())];
    },
    async text(path) {
      const [folder, name] = split(path);
      return (await (await (await dirAt(folder, false)).getFileHandle(name)).getFile()).text();
    },
    async modified(path) {
      const [folder, name] = split(path);
      return (await (await (await dirAt(folder, false)).getFileHandle(name)).getFile()).lastModified;
    },
    remove: (path) => heardOf(path, async () => {
      const [folder, name] = split(path);
      await (await dirAt(folder, false)).removeEntry(name, { recursive: true });
    }),
    // Renames the file at `path` within its folder.
    move: (path, name) => heardOf(path, async () => {
      const [folder, old] = split(path);
      await (await (await dirAt(folder, false)).getFileHandle(old)).move(name);
    }),
    async list(path) {
      const names = [];
      for await (const entry of (await dirAt(path, false)).values()) names.push(entry.kind === 'directory' ? `${entry.name}/` : entry.name);
      return names.sort();
    },
  };
}

export const disk = {
  write: (page, path, content) => page.evaluate(([p, c]) => window.__disk.write(p, c), [path, content]),
  text: (page, path) => page.evaluate((p) => window.__disk.text(p), path),
  bytes: (page, path) => page.evaluate((p) => window.__disk.bytes(p), path),
  list: (page, path) => page.evaluate((p) => window.__disk.list(p), path),
  modified: (page, path) => page.evaluate((p) => window.__disk.modified(p), path),
  remove: (page, path) => page.evaluate((p) => window.__disk.remove(p), path),
  move: (page, path, name) => page.evaluate(([p, n]) => window.__disk.move(p, n), [path, name]),
};

// Drops the folder `path` of this computer on the page, as a pupil drags one
// from the file manager; the next { dropped: true } pick answers with it.
// The browser gives a folder's handle (with leave to read it) to a drop, and to
// nothing else a test can drive.
export async function dropFolder(page, path) {
  await page.evaluate(() => {
    const take = (event) => {
      event.preventDefault();
      event.stopImmediatePropagation();
      if (event.type !== 'drop') return;
      window.__dropped = event.dataTransfer.items[0].getAsFileSystemHandle();
      window.removeEventListener('dragover', take, true);
      window.removeEventListener('drop', take, true);
    };
    window.addEventListener('dragover', take, true);
    window.addEventListener('drop', take, true);
  });
  const session = await page.context().newCDPSession(page);
  const data = { items: [], files: [path], dragOperationsMask: 1 };
  for (const type of ['dragEnter', 'dragOver', 'drop']) await session.send('Input.dispatchDragEvent', { type, x: 10, y: 10, data });
  await page.waitForFunction(() => window.__dropped);
  await session.detach();
}

export function pick(page, path, extra = {}) {
  return page.evaluate((answer) => window.__picks.push(answer), { path, ...extra });
}


// Opens the folder at `path` as an existing project; resolves with the
// folder check that follows.
export async function openExisting(page, path, extra = {}) {
  await pick(page, path, extra);
  await page.click('#web-start');
  await page.click('#modal-confirm');
  return page.waitForSelector('.folder-check-modal');
}
