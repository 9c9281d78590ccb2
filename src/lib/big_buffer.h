// Large in-memory buffers (listing replies, whole files). Fresh memory costs one page
// fault per 4 KiB page when first touched, which dominates building a reply of tens of
// megabytes; asking for transparent huge pages before the first touch cuts that ~500x.
#pragma once

#include <cstddef>
#include <string>

// Reserves at least n bytes in s and, for large sizes, asks the kernel to back the
// untouched buffer with huge pages, the capacity rounded up so that the buffer's own
// mapping is whole huge pages. Only a hint: nothing changes when it is refused.
void reserve_big(std::string& s, size_t n);

// Asks the kernel to back the memory (fresh memory of a large allocation, not yet
// written) with huge pages wherever whole aligned ones fit, before the first write faults
// it in. Only a hint, and none for sizes too small to hold two huge pages.
void hint_huge_pages(char* untouched, size_t size);

// Makes room for n more bytes at the end of s, growing geometrically into a new buffer
// that gets the same huge-page hint.
void grow_big(std::string& s, size_t n);
