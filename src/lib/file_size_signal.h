// The kernel's answer to a write past the process's file-size limit (RLIMIT_FSIZE).
#pragma once

// By default that write ends the whole program with SIGXFSZ, taking the pupil's unsaved
// text with it. Ignored, the write fails with EFBIG instead, which the save reports as
// any other failure. Called once at start, before any thread exists.
void ignore_file_size_signal();
