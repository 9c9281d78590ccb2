#include "big_buffer.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>

namespace {

constexpr size_t kHugePage = size_t{2} << 20;

// Room left in a huge-page multiple for the allocator's own bookkeeping beside the
// buffer (a few bytes before it, the string's terminating zero after it).
constexpr size_t kAllocatorRoom = 64;

// madvise's MADV_COLLAPSE (Linux 6.1), spelled out for older headers; older kernels
// refuse it, which leaves only the speed it would have given.
constexpr int kCollapse = 25;

uintptr_t round_down(uintptr_t at, uintptr_t unit) { return at & ~(unit - 1); }
uintptr_t round_up(uintptr_t at, uintptr_t unit) { return round_down(at + unit - 1, unit); }

}  // namespace

void reserve_big(std::string& s, size_t n) {
  if (n < 2 * kHugePage) {
    s.reserve(n);
    return;
  }
  // A buffer this large gets a mapping of its own, which the kernel places on a
  // huge-page boundary when its length is a whole number of huge pages. Asked for so,
  // the buffer has no edge left to small pages, each of which costs a fault of its own
  // when first touched (on a virtual machine, dearly).
  s.reserve(round_up(n + kAllocatorRoom, kHugePage) - kAllocatorRoom);
  // The string's terminating zero is part of its mapping too.
  hint_huge_pages(s.data() + s.size(), s.capacity() + 1 - s.size());
}

void hint_huge_pages(char* untouched, size_t size) {
  if (size < 2 * kHugePage) return;
  // The hint covers every page the untouched memory lies on; the kernel uses a huge page
  // wherever a whole aligned one is inside.
  const uintptr_t page = static_cast<uintptr_t>(::sysconf(_SC_PAGESIZE));
  const uintptr_t start = reinterpret_cast<uintptr_t>(untouched);
  const uintptr_t begin = round_down(start, page);
  const uintptr_t end = round_up(start + size, page);
  if (madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE) != 0) return;
  // The allocator has written a few bytes at the start before the hint was given, so that
  // first page is a small one already, and the kernel would fill the rest of its huge
  // page with small pages too. Made into a huge page now, it is not.
  if (round_down(start, kHugePage) == begin && begin + kHugePage <= end) {
    (void)madvise(reinterpret_cast<void*>(begin), kHugePage, kCollapse);  // a hint as well
  }
}

void grow_big(std::string& s, size_t n) {
  if (s.capacity() - s.size() >= n) return;
  std::string bigger;
  reserve_big(bigger, std::max(2 * s.capacity(), s.size() + n));
  bigger.append(s);
  s.swap(bigger);
}
