// What a close that the page cannot answer offers to save: the program's drafts
// (drafts.h), of every project, as a pupil may have left unsaved text in one project
// before opening another. UI thread only, like the store.
#pragma once

#include "drafts.h"
#include "window_close.h"

// The store must outlive the answer (the shell's own, alive with the process).
CloseDrafts drafts_for_close(DraftStore& store);
