// How many reply files the program and its web processes hold, for tests of leaks.
import { readdirSync, readFileSync, readlinkSync } from 'node:fs';
import { groupMembers, groupOf } from './processes.js';

export const NO_REPLIES = { program: { fds: 0, maps: 0 }, web: { fds: 0, maps: 0 } };

// The reply files (the listings' memory files) the processes hold: descriptors open and
// mappings, in the program and in its web processes together.
export function heldReplies(programPid) {
  const held = structuredClone(NO_REPLIES);
  for (const pid of groupMembers(groupOf(programPid))) {
    let side;
    try {
      side = pid === programPid ? held.program : readFileSync(`/proc/${pid}/comm`, 'utf8').startsWith('WebKitWebProces') ? held.web : null;
      if (!side) continue;
      for (const fd of readdirSync(`/proc/${pid}/fd`)) {
        try {
          if (readlinkSync(`/proc/${pid}/fd/${fd}`).startsWith('/memfd:ovelin-listing')) side.fds++;
        } catch {
          // closed while we looked
        }
      }
      side.maps += readFileSync(`/proc/${pid}/maps`, 'utf8').split('\n').filter((line) => line.includes('/memfd:ovelin-listing')).length;
    } catch {
      // the process ended while we looked
    }
  }
  return held;
}
