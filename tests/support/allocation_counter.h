// Counts heap allocations made on the calling thread while a
// CountAllocations is alive.  It replaces the global operator new and
// delete, so include it from exactly one source file of a test program.
#pragma once

#include <cstdlib>
#include <new>

namespace invitro::testing {

inline thread_local bool countingAllocations = false;
inline thread_local long allocationsCounted = 0;

class CountAllocations {
 public:
  CountAllocations() {
    allocationsCounted = 0;
    countingAllocations = true;
  }
  ~CountAllocations() { countingAllocations = false; }
  CountAllocations(const CountAllocations&) = delete;
  CountAllocations& operator=(const CountAllocations&) = delete;
  long Count() const { return allocationsCounted; }
};

}  // namespace invitro::testing

void* operator new(std::size_t size) {
  if (invitro::testing::countingAllocations) ++invitro::testing::allocationsCounted;
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}
// The replacement new takes its memory from malloc, so free is the matching
// release; the compiler cannot see that pairing through the replacement.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
#pragma GCC diagnostic pop
