#include "big_buffer.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstdint>

namespace {
constexpr size_t kHugePage = size_t{2} << 20;
}

void reserve_big(std::string& s, size_t n) {
  s.reserve(n);
  if (s.capacity() < 2 * kHugePage) return;
  // Only whole huge pages inside the buffer can be backed by one; the edges stay small.
  auto begin = reinterpret_cast<uintptr_t>(s.data()) + s.size();
  auto end = reinterpret_cast<uintptr_t>(s.data()) + s.capacity();
  begin = (begin + kHugePage - 1) & ~(kHugePage - 1);
  end &= ~(kHugePage - 1);
  if (end > begin) madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
}

void grow_big(std::string& s, size_t n) {
  if (s.capacity() - s.size() >= n) return;
  std::string bigger;
  reserve_big(bigger, std::max(2 * s.capacity(), s.size() + n));
  bigger.append(s);
  s.swap(bigger);
}
